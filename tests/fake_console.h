#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "platform/platform.h"

namespace pgn2dots::fakes {

/// A standard console for tests: a window of the given geometry or none (redirected output), and
/// a record of everything written, every key read and every beep, in order.
class FakeConsole final : public platform::StdConsole {
 public:
  static constexpr std::string_view kKey = "<key>";
  static constexpr std::string_view kBeep = "<beep>";

  /// A console window that shows `rows` rows of a taller screen buffer; none for 0 or less.
  static std::optional<platform::ScreenBufferInfo> Window(int rows) {
    if (rows <= 0) return std::nullopt;
    platform::ScreenBufferInfo window;
    window.buffer_width = 80;
    window.buffer_height = 9001;
    window.left = 0;
    window.right = 79;
    window.top = 300;
    window.bottom = static_cast<std::int16_t>(300 + rows - 1);
    window.max_width = 80;
    window.max_height = static_cast<std::int16_t>(rows);
    return window;
  }

  std::optional<platform::ScreenBufferInfo> info;  // none: standard output is redirected
  std::uint32_t code_page = platform::kCodePage1252;
  bool fail_writes = false;  // every write fails, as on a closed pipe
  char16_t key = u'x';
  bool own_window = false;  // the console was opened for the process alone

  int code_page_queries = 0;
  int beeps = 0;
  std::optional<bool> processed_output;
  std::optional<bool> processed_input;
  std::vector<std::string> writes;  // the bytes of each write
  std::string transcript;           // all writes, with kKey and kBeep where they came

  std::optional<platform::ScreenBufferInfo> ReadScreenBufferInfo() override { return info; }
  void SetProcessedOutput(bool on) override { processed_output = on; }
  void SetProcessedInput(bool on) override { processed_input = on; }
  std::uint32_t OutputCodePage() override {
    ++code_page_queries;
    return code_page;
  }
  void WriteOutput(std::string_view bytes) override {
    if (fail_writes) throw base::InOutError("Schreibfehler auf der Standardausgabe: Broken pipe");
    writes.emplace_back(bytes);
    transcript.append(bytes);
  }
  char16_t ReadKey() override {
    transcript.append(kKey);
    return key;
  }
  void Beep() override {
    ++beeps;
    transcript.append(kBeep);
  }
  bool HasOwnConsoleWindow() override { return own_window; }
};

}  // namespace pgn2dots::fakes
