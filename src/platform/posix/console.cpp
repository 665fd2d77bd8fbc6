#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/posix/posix_text.h"

namespace pgn2dots::platform {

namespace {

constexpr char kEscape = '\x1b';
constexpr int kKeySignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

std::int16_t ToCells(unsigned short count) {
  return static_cast<std::int16_t>(
      std::min<unsigned>(count, std::numeric_limits<std::int16_t>::max()));
}

// Sets or clears one flag of a terminal's modes; writes the modes back only when they change, so
// that a process in the background is not stopped for touching its terminal.
void ChangeTerminalFlag(int fd, tcflag_t termios::*flags, tcflag_t flag, bool on) {
  termios modes{};
  if (!isatty(fd) || tcgetattr(fd, &modes) != 0) return;
  const tcflag_t changed = on ? (modes.*flags | flag) : (modes.*flags & ~flag);
  if (changed == modes.*flags) return;
  modes.*flags = changed;
  tcsetattr(fd, TCSANOW, &modes);
}

// The terminal modes to restore when a signal ends the process while ReadKey waits.
termios key_saved_modes{};

void RestoreTerminalAndRaise(int signal_number) {
  tcsetattr(STDIN_FILENO, TCSANOW, &key_saved_modes);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// While ReadKey waits, a signal that would end the process restores the terminal first; signals
// that the process ignores or handles itself are left alone.
class RestoreTerminalOnSignals {
 public:
  RestoreTerminalOnSignals() {
    struct sigaction restore {};
    restore.sa_handler = RestoreTerminalAndRaise;
    sigemptyset(&restore.sa_mask);
    for (std::size_t i = 0; i < std::size(kKeySignals); ++i) {
      replaced_[i] = sigaction(kKeySignals[i], nullptr, &previous_[i]) == 0 &&
                     previous_[i].sa_handler == SIG_DFL &&
                     sigaction(kKeySignals[i], &restore, nullptr) == 0;
    }
  }
  ~RestoreTerminalOnSignals() {
    for (std::size_t i = 0; i < std::size(kKeySignals); ++i) {
      if (replaced_[i]) sigaction(kKeySignals[i], &previous_[i], nullptr);
    }
  }
  RestoreTerminalOnSignals(const RestoreTerminalOnSignals&) = delete;
  RestoreTerminalOnSignals& operator=(const RestoreTerminalOnSignals&) = delete;

 private:
  struct sigaction previous_[std::size(kKeySignals)] = {};
  bool replaced_[std::size(kKeySignals)] = {};
};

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
    ChangeTerminalFlag(out_, &termios::c_oflag, OPOST, on);
  }

  void SetProcessedInput(bool on) override {
    ChangeTerminalFlag(STDIN_FILENO, &termios::c_lflag, ISIG, on);
  }

  std::uint32_t OutputCodePage() override { return AnsiCodePage(); }

  void WriteOutput(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = write(out_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        throw posix::SystemError(out_ == STDERR_FILENO
                                     ? "Schreibfehler auf der Standardfehlerausgabe"
                                     : "Schreibfehler auf der Standardausgabe",
                                 written < 0 ? errno : EIO);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // One key, unechoed and without waiting for Enter; Enter gives U+000D as on a console. Keys
  // that send an escape sequence (arrows, function keys) yield no character and are skipped.
  char16_t ReadKey() override {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &key_saved_modes) != 0) return 0;
    termios raw = key_saved_modes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    const RestoreTerminalOnSignals guard;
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
      tcsetattr(STDIN_FILENO, TCSANOW, &key_saved_modes);
    }
    return key;
  }

  void Beep() override {
    if (!isatty(STDERR_FILENO)) return;
    ssize_t written;
    do {
      written = write(STDERR_FILENO, "\a", 1);
    } while (written < 0 && errno == EINTR);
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
