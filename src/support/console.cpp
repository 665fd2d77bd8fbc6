/*
 * Wraps a platform console so that the rest of the program writes UTF-16 text, reads keys and
 * beeps through one object. The constructor measures the window once and sets the console modes.
 * Writes convert text to the output code page, which is read on the first non-empty write and kept
 * from then on. The banner is built with FormatText from the banner constants and the program's
 * file name, which is cut from the module path.
 */
#include "support/console.h"

#include <string>

#include "base/line_end.h"
#include "support/text_helpers.h"

// The build writes the date of the build, YYYYMMDD, into PGN2DOTS_BUILD_DATE.
#ifndef PGN2DOTS_BUILD_DATE
#define PGN2DOTS_BUILD_DATE "00000000"
#endif

namespace pgn2dots::support {

std::u16string_view BannerBuildTag() { return u"Build " PGN2DOTS_BUILD_DATE; }

Console::Console(platform::StdConsole& console) : std_console_(console) {
  // Init reads the screen buffer before the modes are set. SetRawOutput(false) turns processed
  // output on, since it passes the negation.
  Init();
  SetRawOutput(false);
  SetProcessedInput(true);
}

void Console::Init() {
  const std::optional<platform::ScreenBufferInfo> info = std_console_.ReadScreenBufferInfo();
  // The window counts as absent when the buffer info can't be read or reports a maximum size of
  // zero or less.
  no_console_window_ = !info || info->max_width <= 0 || info->max_height <= 0;
  // Top and bottom are inclusive rows, so top 0 and bottom 24 give 25 rows. Without a window the
  // height is 0.
  window_height_ = no_console_window_ ? 0 : static_cast<std::int16_t>(info->bottom - info->top + 1);
}

void Console::SetRawOutput(bool raw) { std_console_.SetProcessedOutput(!raw); }

void Console::SetProcessedInput(bool processed) { std_console_.SetProcessedInput(processed); }

void Console::Write(std::u16string_view text) {
  // Empty text returns before the code page is queried, so nothing is written.
  if (text.empty()) return;
  if (!code_page_chosen_) {
    code_page_ = std_console_.OutputCodePage();
    code_page_chosen_ = true;
  }
  // bytes_ is overwritten by each write.
  bytes_ = platform::EncodeText(code_page_, text);
  std_console_.WriteOutput(bytes_);
}

void Console::WriteLine(std::u16string_view text) {
  std::u16string line;
  line.reserve(text.size() + base::kLineEnd.size());
  line.append(text);
  // The line end goes into the same buffer, so the text and its line end leave in one write.
  line.append(base::kLineEnd);
  Write(line);
}

void Console::WriteBanner(std::u16string_view year, std::u16string_view version) {
  // The three placeholders take the program name, the version and the build tag, in that order.
  WriteLine(FormatText(u"%s %s (%s)", {ProgramFileName(), version, BannerBuildTag()}));
  std::u16string holder_line(kBannerHolder);
  holder_line.append(year);
  WriteLine(holder_line);
  WriteLine(FormatText(u"    E-Mail: %s, Internet: %s", {kBannerEMail, kBannerInternet}));
}

char16_t Console::ReadKey() { return std_console_.ReadKey(); }

void Console::Beep() { std_console_.Beep(); }

std::u16string Console::ProgramFileName() const {
  const std::u16string path = platform::ModuleFileName();
  const std::size_t separator = path.find_last_of(platform::PathSeparators());
  // With no separator the whole path is returned. A path that ends in a separator gives an empty
  // name.
  return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

}  // namespace pgn2dots::support
