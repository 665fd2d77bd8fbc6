#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/char_set.h"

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
class CommandLine {
 public:
  /// Builds both lists. An empty `parameters` means the process arguments. With
  /// `whole_arguments` (the POSIX command line, where the shell hands over each name as it is and
  /// "/" separates directories) every argument is one entry: a switch when its first character
  /// is a switch character and more follows, otherwise a file name exactly as given, blanks and
  /// "|" included ("-" alone names standard input or output); an empty argument gives nothing. The
  /// process arguments are then taken as they are, unjoined. A switch of `value_switches` (as
  /// the switch entry spells it, "-W") takes the argument behind it as its value: "-w" "40"
  /// gives the switch entry "-W:40", as a Windows command line writes it.
  CommandLine(const std::vector<std::u16string>& parameters, const CharSet& switch_characters,
              bool upper_case_switches, bool whole_arguments = false,
              const std::vector<std::u16string_view>& value_switches = {});

  /// The index-th file entry (1-based); empty outside 1..NameCount().
  std::u16string NameAt(std::int32_t index) const;
  /// The index-th switch entry (1-based); empty outside 1..SwitchCount().
  std::u16string SwitchAt(std::int32_t index) const;
  /// All file entries in their order.
  const std::vector<std::u16string>& Names() const { return names_; }
  /// The number of file entries.
  std::int32_t NameCount() const { return static_cast<std::int32_t>(names_.size()); }
  /// The number of switch entries.
  std::int32_t SwitchCount() const { return static_cast<std::int32_t>(switches_.size()); }

 private:
  void Parse(const std::vector<std::u16string>& parameters, const CharSet& switch_characters,
             bool upper_case_switches, bool whole_arguments,
             const std::vector<std::u16string_view>& value_switches);
  void AddEntry(std::u16string& entry, bool is_switch, bool upper_case_switches);

  std::vector<std::u16string> names_;
  std::vector<std::u16string> switches_;
};

}  // namespace pgn2dots::support
