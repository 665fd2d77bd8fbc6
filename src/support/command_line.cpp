#include "support/command_line.h"

#include <cstddef>
#include <optional>

#include "platform/platform.h"
#include "support/text_helpers.h"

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
  std::vector<std::u16string> fields;
  FieldReader reader(joined, kFieldDelimiter);
  for (std::u16string_view field; reader.Next(field);) fields.emplace_back(field);
  return fields;
}

CommandLine::CommandLine(const std::vector<std::u16string>& parameters,
                         const CharSet& switch_characters, bool upper_case_switches,
                         bool whole_arguments,
                         const std::vector<std::u16string_view>& value_switches) {
  if (!parameters.empty()) {
    Parse(parameters, switch_characters, upper_case_switches, whole_arguments, value_switches);
  } else if (whole_arguments) {
    Parse(ProcessArguments(), switch_characters, upper_case_switches, whole_arguments,
          value_switches);
  } else {
    Parse(SplitParameterText(u""), switch_characters, upper_case_switches, whole_arguments,
          value_switches);
  }
}

std::u16string CommandLine::NameAt(std::int32_t index) const { return EntryAt(names_, index); }

std::u16string CommandLine::SwitchAt(std::int32_t index) const { return EntryAt(switches_, index); }

void CommandLine::Parse(const std::vector<std::u16string>& parameters,
                        const CharSet& switch_characters, bool upper_case_switches,
                        bool whole_arguments,
                        const std::vector<std::u16string_view>& value_switches) {
  names_.clear();
  switches_.clear();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::u16string& argument = parameters[i];
    if (whole_arguments) {
      // "my-games.pgn", "a|b.pgn" and " x.pgn" are names of files as they stand; only a switch
      // loses the blanks behind it, as a switch is no name. A switch character alone ("-") is
      // no switch either: it names standard input or output.
      if (argument.empty()) continue;
      if (switch_characters.Contains(argument.front()) && argument.size() > 1) {
        std::u16string entry = argument;
        AddEntry(entry, true, upper_case_switches);
        std::u16string& added = switches_.back();
        bool takes_value = false;
        for (const std::u16string_view name : value_switches) takes_value |= added == name;
        if (takes_value && i + 1 < parameters.size()) {
          added.push_back(kValueSeparator);
          added.append(TrimBlanks(parameters[++i]));
        }
      } else {
        names_.push_back(argument);
      }
      continue;
    }
    std::u16string entry;
    bool is_switch = false;
    for (const char16_t c : argument) {
      // Each switch character cuts the argument: "file/x" gives the file "file" and the switch
      // "/x".
      if (switch_characters.Contains(c)) {
        AddEntry(entry, is_switch, upper_case_switches);
        is_switch = true;
      }
      entry.push_back(c);
    }
    AddEntry(entry, is_switch, upper_case_switches);
  }
}

void CommandLine::AddEntry(std::u16string& entry, bool is_switch, bool upper_case_switches) {
  std::u16string trimmed(TrimBlanks(entry));
  entry.clear();
  if (trimmed.empty()) return;
  if (is_switch) {
    if (upper_case_switches && trimmed.size() >= 2)
      trimmed[1] = platform::UpperCaseChar(trimmed[1]);
    switches_.push_back(std::move(trimmed));
  } else {
    names_.push_back(std::move(trimmed));
  }
}

}  // namespace pgn2dots::support
