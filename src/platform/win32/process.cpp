#include <algorithm>

#include "platform/platform.h"
#include "platform/win32/win_text.h"

namespace pgn2dots::platform {

namespace {

// The longest path the system gives out, with its terminating null.
constexpr std::size_t kLongestPath = 32768;

}  // namespace

void InitProcess(int /*argc*/, char** /*argv*/) {}

std::uint32_t SetErrorMode(std::uint32_t mode) { return ::SetErrorMode(mode); }

std::optional<std::u16string> GetEnvironment(std::u16string_view name) {
  const std::optional<std::wstring> wide_name = win32::WideName(name);
  if (!wide_name) return std::nullopt;
  const DWORD size = GetEnvironmentVariableW(wide_name->c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wide_name->c_str(), value.data(), size);
  if (length >= size) return std::nullopt;
  value.resize(length);
  return win32::FromWide(value);
}

void WriteStdErr(std::string_view bytes) {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 15));
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

std::u16string ModuleFileName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size() || path.size() >= kLongestPath) {
      path.resize(length);
      return win32::FromWide(path);
    }
    path.resize(path.size() * 2);
  }
}

std::optional<std::u16string> CommandLineText() { return win32::FromWide(GetCommandLineW()); }

// Windows hands a process its command line as one text (CommandLineText), which the support
// layer splits by the Windows rule; there are no words apart from it.
std::vector<std::u16string> ArgumentWords() { return {}; }

std::u16string_view PathSeparators() { return u"\\:"; }

bool FileNamesIgnoreCase() { return true; }

}  // namespace pgn2dots::platform
