#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace pgn2dots::support {

/// The program's only path to the console: text out through one output channel (UTF-16 converted
/// once, at this edge, to the channel's code page), the banner, one key in, the beep, and the
/// window geometry measured at start-up.
class Console {
 public:
  /// Module start-up: Init, then processed output and processed input on.
  explicit Console(platform::StdConsole& console);

  /// Writes the text without a line end; throws InOutError when standard output fails.
  void Write(std::u16string_view text);
  /// Writes the text followed by CR LF, as one write.
  void WriteLine(std::u16string_view text);
  /// The three banner lines: program name, version and build tag; holder and year; contacts.
  void WriteBanner(std::u16string_view year, std::u16string_view version);
  /// Waits for a key that yields a character; 0 when no console input can be read.
  char16_t ReadKey();
  /// The default system sound.
  void Beep();

  /// Processed output off (raw) or on, on the standard output console.
  void SetRawOutput(bool raw);
  /// Processed input on or off, on the standard input console.
  void SetProcessedInput(bool processed);

  bool NoConsoleWindow() const { return no_console_window_; }
  /// True when the console window was opened for this process alone and closes with it.
  bool HasOwnConsoleWindow() { return std_console_.HasOwnConsoleWindow(); }
  std::int16_t WindowHeight() const { return window_height_; }

  /// The running executable's file name, extension included, without its directories.
  std::u16string ProgramFileName() const;

 private:
  void Init();

  platform::StdConsole& std_console_;
  bool no_console_window_ = true;
  std::int16_t window_height_ = 0;  // rows of the window, which the help screen pages by
  bool code_page_chosen_ = false;
  std::uint32_t code_page_ = 0;
  std::string bytes_;  // the latest write in the channel's code page, built anew by each write
};

/// Banner settings of this build.
inline constexpr std::u16string_view kBannerHolder = u"(c) Pgn2Dots-Projekt ";
inline constexpr std::u16string_view kBannerEMail = u"pgn2dots@example.org";
inline constexpr std::u16string_view kBannerInternet = u"https://pgn2dots.example.org";
/// The build tag, shown behind the version: "Build " and the build date.
std::u16string_view BannerBuildTag();

}  // namespace pgn2dots::support
