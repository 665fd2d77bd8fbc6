// The program as the end-to-end tests run it (pgn2dots_traced): the program's own entry point and
// core, with a console that also writes each beep into the stream of the messages as a BEL
// character, at the point where it sounds, so that the tests see where beeps come. The build links
// every call of platform::OpenStdConsole to the function here (ld's --wrap), which wraps the
// platform's own console; the program itself knows nothing of it.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace {

using pgn2dots::platform::ConsoleStream;
using pgn2dots::platform::ScreenBufferInfo;
using pgn2dots::platform::StdConsole;

class BeepTracingConsole final : public StdConsole {
 public:
  explicit BeepTracingConsole(std::unique_ptr<StdConsole> console) : console_(std::move(console)) {}
  std::optional<ScreenBufferInfo> ReadScreenBufferInfo() override {
    return console_->ReadScreenBufferInfo();
  }
  void SetProcessedOutput(bool on) override { console_->SetProcessedOutput(on); }
  void SetProcessedInput(bool on) override { console_->SetProcessedInput(on); }
  std::uint32_t OutputCodePage() override { return console_->OutputCodePage(); }
  void WriteOutput(std::string_view bytes) override { console_->WriteOutput(bytes); }
  char16_t ReadKey() override { return console_->ReadKey(); }
  void Beep() override {
    console_->Beep();
    console_->WriteOutput("\a");  // BEL is the same byte in every code page
  }
  bool HasOwnConsoleWindow() override { return console_->HasOwnConsoleWindow(); }

 private:
  std::unique_ptr<StdConsole> console_;
};

}  // namespace

// pgn2dots::platform::OpenStdConsole(ConsoleStream) by its linker name: the platform's own
// (__real_) and the one every caller gets (__wrap_).
extern "C" std::unique_ptr<StdConsole>
__real__ZN8pgn2dots8platform14OpenStdConsoleENS0_13ConsoleStreamE(ConsoleStream stream);

extern "C" std::unique_ptr<StdConsole>
__wrap__ZN8pgn2dots8platform14OpenStdConsoleENS0_13ConsoleStreamE(ConsoleStream stream) {
  return std::make_unique<BeepTracingConsole>(
      __real__ZN8pgn2dots8platform14OpenStdConsoleENS0_13ConsoleStreamE(stream));
}
