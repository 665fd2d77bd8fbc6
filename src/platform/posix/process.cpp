#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>

#if __has_include(<malloc.h>)
#include <malloc.h>  // mallopt, where the C library has it (glibc)
#endif

#include "platform/platform.h"
#include "platform/posix/posix_text.h"
#include "platform/posix/system_calls.h"

namespace pgn2dots::platform {

namespace {

struct ProcessArguments {
  int argc = 0;
  char** argv = nullptr;
};

ProcessArguments& Arguments() {
  static ProcessArguments arguments;
  return arguments;
}

// A closed pipe and a file-size limit end a write with an error (EPIPE, EFBIG) instead of the
// process.
constexpr int kWriteSignals[] = {SIGPIPE, SIGXFSZ};

struct ErrorModeState {
  std::uint32_t mode = 0;
  struct sigaction saved[std::size(kWriteSignals)]{};
};

ErrorModeState& ErrorMode() {
  static ErrorModeState state;
  return state;
}

}  // namespace

void InitProcess(int argc, char** argv) {
  Arguments() = {argc, argv};
  AnsiCodePage();
#if defined(M_ARENA_MAX)
  // One heap for all threads. A giant game's memory is taken on the reading and the converting
  // threads and given back on the writing thread; with an arena per thread, each converting
  // thread's arena would keep the memory of the giant games it converted, and the peak would
  // grow with the thread count (565 MB at 8 threads for 48 games of 10 MB, against 121 MB on one
  // thread; 177 MB with one arena, and no slower). Small blocks still come from each thread's
  // own cache.
  mallopt(M_ARENA_MAX, 1);
#endif
}

std::uint32_t SetErrorMode(std::uint32_t mode) {
  ErrorModeState& state = ErrorMode();
  const std::uint32_t previous = state.mode;
  const bool was_failing = (previous & kFailCriticalErrors) != 0;
  const bool fail = (mode & kFailCriticalErrors) != 0;
  for (std::size_t i = 0; i < std::size(kWriteSignals); ++i) {
    if (fail && !was_failing) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(kWriteSignals[i], &ignore, &state.saved[i]);
    } else if (!fail && was_failing) {
      sigaction(kWriteSignals[i], &state.saved[i], nullptr);
    }
  }
  state.mode = mode;
  return previous;
}

std::optional<std::u16string> GetEnvironment(std::u16string_view name) {
  const std::optional<std::string> native = posix::NativeName(name);
  if (!native) return std::nullopt;
  const char* value = std::getenv(native->c_str());
  if (value == nullptr) return std::nullopt;
  return posix::DecodeNative(value);
}

void WriteStdErr(std::string_view bytes) {
  // The last resort: what cannot be written there cannot be reported anywhere.
  posix::WriteAll(STDERR_FILENO, bytes);
}

std::u16string ModuleFileName() {
  if (const std::optional<std::string> path = posix::ReadLink("/proc/self/exe")) {
    return posix::DecodeNative(*path);
  }
  const ProcessArguments& arguments = Arguments();
  if (arguments.argc > 0 && arguments.argv[0] != nullptr) {
    return posix::DecodeNative(arguments.argv[0]);
  }
  return {};
}

std::optional<std::u16string> CommandLineText() { return std::nullopt; }

std::vector<std::u16string> ArgumentWords() {
  const ProcessArguments& arguments = Arguments();
  std::vector<std::u16string> words;
  for (int i = 1; i < arguments.argc; ++i) words.push_back(posix::DecodeNative(arguments.argv[i]));
  return words;
}

std::u16string_view PathSeparators() { return u"/"; }

bool FileNamesIgnoreCase() { return false; }

}  // namespace pgn2dots::platform
