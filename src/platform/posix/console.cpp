#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/posix/ending_signals.h"
#include "platform/posix/posix_text.h"
#include "platform/posix/system_calls.h"

namespace pgn2dots::platform {

namespace {

constexpr char kEscape = '\x1b';

std::int16_t ToCells(unsigned short count) {
  return static_cast<std::int16_t>(
      std::min<unsigned>(count, std::numeric_limits<std::int16_t>::max()));
}

// Sets or clears one flag of a terminal's modes, noting first how the process found it, so that
// the console's end or an ending signal puts it back. The modes are written only when they change,
// and only by the job in the terminal's foreground: a job in the background that set them would be
// stopped ("Stopped (tty output)"), and the modes are the foreground job's.
void ChangeTerminalFlag(posix::TerminalSlot slot, int fd, tcflag_t termios::*field, tcflag_t flag,
                        bool on) {
  termios modes{};
  if (!isatty(fd) || tcgetattr(fd, &modes) != 0) return;
  const tcflag_t changed = on ? (modes.*field | flag) : (modes.*field & ~flag);
  if (changed == modes.*field || tcgetpgrp(fd) != getpgrp()) return;
  posix::RestoreOnEndingSignal(slot, fd, field, flag, (modes.*field & flag) != 0);
  modes.*field = changed;
  tcsetattr(fd, TCSANOW, &modes);
}

ssize_t ReadRetrying(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = read(fd, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

class PosixConsole final : public StdConsole {
 public:
  explicit PosixConsole(ConsoleStream stream)
      : out_(stream == ConsoleStream::kStandardError ? STDERR_FILENO : STDOUT_FILENO) {}
  // The terminal's modes as the process found them.
  ~PosixConsole() override { posix::RestoreTerminal(); }
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  std::optional<ScreenBufferInfo> ReadScreenBufferInfo() override {
    winsize size{};
    if (!isatty(out_) || ioctl(out_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 ||
        size.ws_row == 0) {
      return std::nullopt;
    }
    ScreenBufferInfo info;
    info.buffer_width = info.max_width = ToCells(size.ws_col);
    info.buffer_height = info.max_height = ToCells(size.ws_row);
    info.right = static_cast<std::int16_t>(info.buffer_width - 1);
    info.bottom = static_cast<std::int16_t>(info.buffer_height - 1);
    return info;
  }

  void SetProcessedOutput(bool on) override {
    ChangeTerminalFlag(posix::TerminalSlot::kOutput, out_, &termios::c_oflag, OPOST, on);
  }

  void SetProcessedInput(bool on) override {
    ChangeTerminalFlag(posix::TerminalSlot::kInput, STDIN_FILENO, &termios::c_lflag, ISIG, on);
  }

  std::uint32_t OutputCodePage() override { return AnsiCodePage(); }

  void WriteOutput(std::string_view bytes) override {
    if (!posix::WriteAll(out_, bytes)) {
      throw posix::SystemError(out_ == STDERR_FILENO ? "Schreibfehler auf der Standardfehlerausgabe"
                                                     : "Schreibfehler auf der Standardausgabe",
                               errno);
    }
  }

  // One key, unechoed and without waiting for Enter; Enter gives U+000D as on a console. Keys
  // that send an escape sequence (arrows, function keys) yield no character and are skipped.
  char16_t ReadKey() override {
    termios saved{};
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return 0;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    // A signal that ends the process while it waits puts the modes back first.
    posix::RestoreOnEndingSignal(STDIN_FILENO, saved);
    char16_t key = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
      for (;;) {
        char bytes[16];
        const ssize_t count = ReadRetrying(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) break;
        if (bytes[0] == kEscape && count > 1) continue;
        const std::u16string text =
            posix::DecodeNative(std::string_view(bytes, static_cast<std::size_t>(count)));
        if (text.front() == u'\0') continue;
        key = text.front();
        break;
      }
      tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
    posix::ForgetTerminal(posix::TerminalSlot::kKey);
    return key;
  }

  void Beep() override {
    // A beep that cannot sound is no failure of the run.
    if (isatty(STDERR_FILENO)) posix::WriteAll(STDERR_FILENO, "\a");
  }

  // A terminal outlives the process: its text stays to be read.
  bool HasOwnConsoleWindow() override { return false; }

 private:
  const int out_;  // where the texts go
};

}  // namespace

std::unique_ptr<StdConsole> OpenStdConsole(ConsoleStream stream) {
  return std::make_unique<PosixConsole>(stream);
}

}  // namespace pgn2dots::platform
