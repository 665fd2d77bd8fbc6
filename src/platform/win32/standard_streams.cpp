#include <algorithm>
#include <string>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/win32/win_text.h"

namespace pgn2dots::platform {

namespace {

constexpr DWORD kCopyBlock = DWORD{1} << 16;

/// Writes all bytes to a handle; false with the error left for GetLastError on failure.
bool WriteAll(HANDLE handle, const char* bytes, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
    DWORD written = 0;
    if (!WriteFile(handle, bytes, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

}  // namespace

void StandardOutput::Write(std::string_view bytes) {
  // WriteFile writes the bytes as they are: no text mode turns "\n" into "\r\n".
  if (!WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), bytes.size())) {
    throw win32::SystemError("Schreibfehler auf der Standardausgabe", GetLastError());
  }
}

SpooledInput::SpooledInput() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH)
    throw win32::SystemError("Datei nicht schreibbar", GetLastError());
  // Creates an empty file of a new name: "p2d1A2B.tmp".
  if (GetTempFileNameW(folder, L"p2d", 0, name) == 0) {
    throw win32::SystemError("Datei nicht schreibbar", GetLastError());
  }
  name_ = win32::FromWide(name);
  const HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                  FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    DeleteFileW(name);
    throw win32::SystemError("Datei nicht schreibbar", error);
  }
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  std::string block(kCopyBlock, '\0');
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(input, block.data(), kCopyBlock, &count, nullptr)) {
      // The writing end of a pipe closed: the end of the input.
      if (GetLastError() == ERROR_BROKEN_PIPE) break;
      const DWORD error = GetLastError();
      CloseHandle(file);
      DeleteFileW(name);
      throw win32::SystemError("Lesefehler", error);
    }
    if (count == 0) break;
    if (!WriteAll(file, block.data(), count)) {
      const DWORD error = GetLastError();
      CloseHandle(file);
      DeleteFileW(name);
      throw win32::SystemError("Schreibfehler", error);
    }
  }
  CloseHandle(file);
}

SpooledInput::~SpooledInput() {
  if (const std::optional<std::wstring> wide = win32::WideName(name_)) DeleteFileW(wide->c_str());
}

}  // namespace pgn2dots::platform
