#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/kv_const.h"

namespace pgn2dots::support {

/// Splits a whole command-line text into words by the Windows rule (quoted stretches, "" alone
/// is no word, no escapes); the first word is the program's name.
std::vector<std::u16string> SplitCommandLine(std::u16string_view command_line);

/// The arguments of this process, without the program's name: the system's command-line text split
/// by SplitCommandLine where there is one, otherwise the words the system handed over.
std::vector<std::u16string> ProcessArguments();

/// The arguments trimmed of blanks and joined with "|"; a blank argument leaves no field.
std::u16string JoinArguments(const std::vector<std::u16string>& arguments);

/// `text` when not empty; otherwise the process arguments, trimmed and joined with "|".
std::u16string GetCommandLineText(std::u16string_view text);

/// The "|"-separated fields of `text`, or of GetCommandLineText("") when `text` is empty.
std::vector<std::u16string> SplitParameterText(std::u16string_view text);

/// The arguments of a call as file entries and switch entries.
class TParamClass {
 public:
  /// Builds both lists. An empty `parameters` means the process arguments. With
  /// `whole_arguments` (the POSIX command line, where the shell hands over each name as it is and
  /// "/" separates directories) every argument is one entry: a switch when its first character
  /// is a switch character and more follows, otherwise a file name exactly as given, blanks and
  /// "|" included ("-" alone names standard input or output); an empty argument gives nothing. The
  /// process arguments are then taken as they are, unjoined. A switch of `value_switches` (as
  /// the switch entry spells it, "-W") takes the argument behind it as its value: "-w" "40"
  /// gives the switch entry "-W:40", as a Windows command line writes it.
  TParamClass(const std::vector<std::u16string>& parameters, const TCharSet& parameterzeichen,
              bool parameter_in_gbs, bool whole_arguments = false,
              const std::vector<std::u16string_view>& value_switches = {});

  /// The index-th file entry (1-based); empty outside 1..DateienCount().
  std::u16string GetDateien(std::int32_t index) const;
  /// The index-th switch entry (1-based); empty outside 1..ParameterCount().
  std::u16string GetParameter(std::int32_t index) const;
  /// All file entries in their order.
  const std::vector<std::u16string>& Dateien() const { return FDateien; }
  /// The number of file entries.
  std::int32_t DateienCount() const { return static_cast<std::int32_t>(FDateien.size()); }
  /// The number of switch entries.
  std::int32_t ParameterCount() const { return static_cast<std::int32_t>(FParameter.size()); }

 private:
  void ParseParameter(const std::vector<std::u16string>& parameters, const TCharSet& zeichen,
                      bool parameter_in_gbs, bool whole_arguments,
                      const std::vector<std::u16string_view>& value_switches);
  void AddEintrag(std::u16string& eintrag, bool is_switch, bool parameter_in_gbs);

  std::vector<std::u16string> FDateien;
  std::vector<std::u16string> FParameter;
};

}  // namespace pgn2dots::support
