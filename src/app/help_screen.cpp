/*
 * Writes the paged help text. Each line goes through HelpPager, which counts the rows the line
 * takes and, in a console window, shows a key prompt before the earlier lines would scroll away.
 * The switches in the text are spelled from the platform's switch character and its capital-letter
 * rule. The pager's row count starts at 4.
 */
#include "app/help_screen.h"

#include <string>

#include "base/line_end.h"
#include "platform/platform.h"
#include "support/text_helpers.h"

namespace pgn2dots::app {

namespace {

// Shown when the window is full; the key read after it is not otherwise used.
constexpr std::u16string_view kPrompt = u"Taste drücken zum Fortsetzen...";

/// The number of CR LF pairs in the text, found left to right without overlapping.
std::int32_t CountLineEnds(std::u16string_view text) {
  std::int32_t count = 0;
  // Each search resumes behind the whole match, so two line ends written back to back count 2.
  for (std::size_t pos = text.find(base::kLineEnd); pos != std::u16string_view::npos;
       pos = text.find(base::kLineEnd, pos + base::kLineEnd.size())) {
    ++count;
  }
  return count;
}

/// A switch as this platform's command line writes it: "/U" on Windows, "-u" on POSIX.
std::u16string Switch(char16_t letter) {
  std::u16string text(1, platform::kSwitchCharacter);
  // Only A to Z count as capitals, so "?" stays as it is. A capital is lowered when the platform
  // does not write capital switches, so 'U' becomes "u".
  const bool capital = letter >= u'A' && letter <= u'Z';
  text.push_back(capital && !platform::kCapitalSwitches
                     ? static_cast<char16_t>(letter - u'A' + u'a')
                     : letter);
  return text;
}

}  // namespace

void HelpPager::WriteHelpLine(std::u16string_view text) {
  // A text with one embedded line end fills two rows, so lines is 2.
  const std::int32_t lines = CountLineEnds(text) + 1;
  line_counter_ += lines;
  // The prompt keeps two rows free: in a window of 16 rows the tenth help line (counter 14)
  // waits for a key, so the prompt stays visible on its own line.
  if (!console_.NoConsoleWindow() && line_counter_ >= console_.WindowHeight() - 2) {
    console_.Write(kPrompt);
    console_.ReadKey();
    console_.WriteLine(u"");
    // The count restarts with the rows of the text about to be written, since those are the first
    // rows of the new screen.
    line_counter_ = lines;
  }
  console_.WriteLine(text);
}

void ShowHelp(support::Console& console, bool beep) {
  // Each call makes a fresh pager, so paging starts anew every time the help is shown.
  HelpPager pager(console);
  if (beep) console.Beep();
  const std::u16string program = console.ProgramFileName();
  pager.WriteHelpLine(u"Es wird eine Schachdatei (.PGN) in Braille-Schachschrift umgewandelt.");
  pager.WriteHelpLine(u"");
  const std::u16string help = Switch(u'?'), help_h = Switch(u'H');
  const std::u16string unicode = Switch(u'U'), brf = Switch(u'B');
  const std::u16string width = Switch(u'W'), lines = Switch(u'L');
  // Takes the switch by copy and returns it with the platform's value separator and the example
  // value appended, for example the width switch followed by "32".
  const auto with_value = [](std::u16string size_switch, std::u16string_view value) {
    return size_switch.append(platform::kSwitchValueSeparator).append(value);
  };
  // FormatText fills the %s places in order: the program's name, then the four switches.
  pager.WriteHelpLine(support::FormatText(u"Syntax: %s <Indatei> [<Outdatei>] [%s|%s] [%s|%s]",
                                          {program, unicode, brf, help, help_h}));
  pager.WriteHelpLine(u"");
  pager.WriteHelpLine(
      support::FormatText(u"%s     =  Einzulesende Schachdatei (.PGN).", {u"Indatei"}));
  pager.WriteHelpLine(support::FormatText(
      u"%s    =  Zu erstellender Dateiname (ohne Angabe: Indatei mit .txt).", {u"Outdatei"}));
  pager.WriteHelpLine(u"Mehrere Indateien, Ordner oder *.pgn: jede wird neben sich umgewandelt.");
  pager.WriteHelpLine(support::FormatText(u"%s oder %s  =  Zeigt diese Hilfe.", {help, help_h}));
  pager.WriteHelpLine(support::FormatText(
      u"%s          =  Braille-Zellen als Unicode-Braille (UTF-8).", {unicode}));
  pager.WriteHelpLine(support::FormatText(
      u"%s          =  BRF für Prägedrucker: 40 Zellen, 25 Zeilen (.brf).", {brf}));
  pager.WriteHelpLine(
      support::FormatText(u"%s          =  BRF-Zeilenbreite: %s (20 bis 200 Zellen).",
                          {width, with_value(width, u"32")}));
  pager.WriteHelpLine(
      support::FormatText(u"%s          =  BRF-Seitenlänge: %s (10 bis 200, 0 = ohne Seiten).",
                          {lines, with_value(lines, u"27")}));
  pager.WriteHelpLine(u"");
  pager.WriteHelpLine(
      support::FormatText(u"Beispiel: %s %s %s", {program, u"Test.pgn", u"Test.txt"}));
  pager.WriteHelpLine(u"");
}

}  // namespace pgn2dots::app
