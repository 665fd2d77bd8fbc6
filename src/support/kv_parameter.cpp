#include "support/kv_parameter.h"

#include <cstddef>
#include <optional>

#include "platform/platform.h"
#include "support/kv_utils.h"

namespace pgn2dots::support {

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kFieldDelimiter = u'|';
constexpr char16_t kValueSeparator = u':';

std::u16string EntryAt(const std::vector<std::u16string>& list, std::int32_t index) {
  if (index < 1 || static_cast<std::size_t>(index) > list.size()) return {};
  return list[static_cast<std::size_t>(index) - 1];
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view command_line) {
  // The system's text ends at its first NUL.
  const std::size_t end = command_line.find(u'\0');
  const std::u16string_view text = command_line.substr(0, end);
  std::vector<std::u16string> words;
  std::size_t i = 0;
  while (true) {
    // Blanks and "" pairs in front of a word: "a "" b" gives the words a and b.
    while (true) {
      while (i < text.size() && IsBlank(text[i])) ++i;
      if (i + 1 < text.size() && text[i] == kQuote && text[i + 1] == kQuote) {
        i += 2;
      } else {
        break;
      }
    }
    std::u16string word;
    while (i < text.size() && !IsBlank(text[i])) {
      if (text[i] == kQuote) {
        // A quoted stretch runs to the next quote or to the end: a"b c"d gives "ab cd".
        ++i;
        while (i < text.size() && text[i] != kQuote) word.push_back(text[i++]);
        if (i < text.size()) ++i;
      } else {
        word.push_back(text[i++]);
      }
    }
    // Only a lone quote at the very end yields an empty word; it ends the list like the text does.
    if (word.empty()) break;
    words.push_back(std::move(word));
  }
  return words;
}

std::vector<std::u16string> ProcessArguments() {
  if (std::optional<std::u16string> command_line = platform::CommandLineText()) {
    std::vector<std::u16string> words = SplitCommandLine(*command_line);
    if (!words.empty()) words.erase(words.begin());
    return words;
  }
  return platform::ArgumentWords();
}

std::u16string JoinArguments(const std::vector<std::u16string>& arguments) {
  std::u16string result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string_view rest = TrimBlanks(arguments[i]);
    if (rest.empty()) continue;
    result.append(rest);
    // The "|" goes behind every non-blank argument but the last, even when only blank
    // arguments follow: "a", " " gives "a|".
    if (i + 1 < arguments.size()) result.push_back(kFieldDelimiter);
  }
  return result;
}

std::u16string GetCommandLineText(std::u16string_view text) {
  if (!text.empty()) return std::u16string(text);
  return JoinArguments(ProcessArguments());
}

std::vector<std::u16string> SplitParameterText(std::u16string_view text) {
  const std::u16string joined = GetCommandLineText(text);
  // The fields that GetField gives for every index up to FieldCount, read in one pass.
  std::vector<std::u16string> fields;
  FieldReader reader(joined, kFieldDelimiter);
  for (std::u16string_view field; reader.Next(field);) fields.emplace_back(field);
  return fields;
}

TParamClass::TParamClass(const std::vector<std::u16string>& parameters,
                         const TCharSet& parameterzeichen, bool parameter_in_gbs,
                         bool whole_arguments,
                         const std::vector<std::u16string_view>& value_switches) {
  if (!parameters.empty()) {
    ParseParameter(parameters, parameterzeichen, parameter_in_gbs, whole_arguments, value_switches);
  } else if (whole_arguments) {
    ParseParameter(ProcessArguments(), parameterzeichen, parameter_in_gbs, whole_arguments,
                   value_switches);
  } else {
    ParseParameter(SplitParameterText(u""), parameterzeichen, parameter_in_gbs, whole_arguments,
                   value_switches);
  }
}

std::u16string TParamClass::GetDateien(std::int32_t index) const {
  return EntryAt(FDateien, index);
}

std::u16string TParamClass::GetParameter(std::int32_t index) const {
  return EntryAt(FParameter, index);
}

void TParamClass::ParseParameter(const std::vector<std::u16string>& parameters,
                                 const TCharSet& zeichen, bool parameter_in_gbs,
                                 bool whole_arguments,
                                 const std::vector<std::u16string_view>& value_switches) {
  FDateien.clear();
  FParameter.clear();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::u16string& argument = parameters[i];
    if (whole_arguments) {
      // "my-games.pgn", "a|b.pgn" and " x.pgn" are names of files as they stand; only a switch
      // loses the blanks behind it, as a switch is no name. A switch character alone ("-") is
      // no switch either: it names standard input or output.
      if (argument.empty()) continue;
      if (zeichen.Contains(argument.front()) && argument.size() > 1) {
        std::u16string eintrag = argument;
        AddEintrag(eintrag, true, parameter_in_gbs);
        std::u16string& entry = FParameter.back();
        bool takes_value = false;
        for (const std::u16string_view name : value_switches) takes_value |= entry == name;
        if (takes_value && i + 1 < parameters.size()) {
          entry.push_back(kValueSeparator);
          entry.append(TrimBlanks(parameters[++i]));
        }
      } else {
        FDateien.push_back(argument);
      }
      continue;
    }
    std::u16string eintrag;
    bool is_switch = false;
    for (const char16_t c : argument) {
      // Each switch character cuts the argument: "file/x" gives the file "file" and the switch
      // "/x".
      if (zeichen.Contains(c)) {
        AddEintrag(eintrag, is_switch, parameter_in_gbs);
        is_switch = true;
      }
      eintrag.push_back(c);
    }
    AddEintrag(eintrag, is_switch, parameter_in_gbs);
  }
}

void TParamClass::AddEintrag(std::u16string& eintrag, bool is_switch, bool parameter_in_gbs) {
  std::u16string trimmed(TrimBlanks(eintrag));
  eintrag.clear();
  if (trimmed.empty()) return;
  if (is_switch) {
    if (parameter_in_gbs && trimmed.size() >= 2) trimmed[1] = platform::UpperCaseChar(trimmed[1]);
    FParameter.push_back(std::move(trimmed));
  } else {
    FDateien.push_back(std::move(trimmed));
  }
}

}  // namespace pgn2dots::support
