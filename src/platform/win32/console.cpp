#include <algorithm>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/win32/win_text.h"

namespace pgn2dots::platform {

namespace {

// Older consoles refuse a single WriteFile of more than about 64 KiB.
constexpr std::size_t kWriteChunk = std::size_t{1} << 15;

/// The mode of one console handle as the process found it, put back when the console goes: the
/// console window is shared with the shell that started the process.
struct FoundMode {
  HANDLE handle = nullptr;
  DWORD mode = 0;
  bool changed = false;
};

/// Sets or clears one flag of a console handle's mode, noting first the mode as it was found.
void ChangeConsoleMode(FoundMode& found, HANDLE handle, DWORD flag, bool on) {
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) return;
  const DWORD changed = on ? (mode | flag) : (mode & ~flag);
  if (changed == mode) return;
  if (!found.changed) found = {handle, mode, true};
  SetConsoleMode(handle, changed);
}

class Win32Console final : public StdConsole {
 public:
  explicit Win32Console(ConsoleStream stream)
      : std_in_(GetStdHandle(STD_INPUT_HANDLE)),
        out_(GetStdHandle(stream == ConsoleStream::kStandardError ? STD_ERROR_HANDLE
                                                                  : STD_OUTPUT_HANDLE)) {}
  ~Win32Console() override {
    // In the opposite order of the changes, so that one handle ends as it was.
    for (FoundMode* found : {&found_input_, &found_output_}) {
      if (found->changed) SetConsoleMode(found->handle, found->mode);
    }
  }
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  std::optional<ScreenBufferInfo> ReadScreenBufferInfo() override {
    CONSOLE_SCREEN_BUFFER_INFO console{};
    if (!GetConsoleScreenBufferInfo(out_, &console)) return std::nullopt;
    ScreenBufferInfo info;
    info.buffer_width = console.dwSize.X;
    info.buffer_height = console.dwSize.Y;
    info.left = console.srWindow.Left;
    info.top = console.srWindow.Top;
    info.right = console.srWindow.Right;
    info.bottom = console.srWindow.Bottom;
    info.max_width = console.dwMaximumWindowSize.X;
    info.max_height = console.dwMaximumWindowSize.Y;
    return info;
  }

  void SetProcessedOutput(bool on) override {
    ChangeConsoleMode(found_output_, out_, ENABLE_PROCESSED_OUTPUT, on);
  }

  void SetProcessedInput(bool on) override {
    ChangeConsoleMode(found_input_, std_in_, ENABLE_PROCESSED_INPUT, on);
  }

  // A character device without a console behind it (NUL) has no output code page: it gets the
  // ANSI code page like a file.
  std::uint32_t OutputCodePage() override {
    if (GetFileType(out_) == FILE_TYPE_CHAR) {
      const UINT console_code_page = GetConsoleOutputCP();
      if (console_code_page != 0) return console_code_page;
    }
    return GetACP();
  }

  void WriteOutput(std::string_view bytes) override {
    while (!bytes.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), kWriteChunk));
      DWORD written = 0;
      if (!WriteFile(out_, bytes.data(), chunk, &written, nullptr) || written == 0) {
        const DWORD error = GetLastError();
        throw win32::SystemError("Schreibfehler auf der Standardausgabe",
                                 error != 0 ? error : ERROR_WRITE_FAULT);
      }
      bytes.remove_prefix(written);
    }
  }

  char16_t ReadKey() override {
    DWORD mode = 0;
    if (!GetConsoleMode(std_in_, &mode)) return 0;
    for (;;) {
      INPUT_RECORD record{};
      DWORD count = 0;
      if (!ReadConsoleInputW(std_in_, &record, 1, &count)) return 0;
      if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
          record.Event.KeyEvent.uChar.UnicodeChar != 0) {
        return static_cast<char16_t>(record.Event.KeyEvent.uChar.UnicodeChar);
      }
    }
  }

  void Beep() override { MessageBeep(MB_OK); }

  // Started from Explorer, the process is the only one on a console made for it, which closes
  // with it; started from a console window, the shell shares it.
  bool HasOwnConsoleWindow() override {
    DWORD processes[2];
    DWORD mode = 0;
    return GetConsoleProcessList(processes, 2) == 1 && GetConsoleMode(std_in_, &mode) &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
  }

 private:
  HANDLE std_in_;
  HANDLE out_;  // where the texts go: standard output, or standard error
  FoundMode found_output_;
  FoundMode found_input_;
};

}  // namespace

std::unique_ptr<StdConsole> OpenStdConsole(ConsoleStream stream) {
  return std::make_unique<Win32Console>(stream);
}

}  // namespace pgn2dots::platform
