#include <algorithm>

#include "platform/platform.h"
#include "platform/win32/win_text.h"
#include "support/errors.h"

namespace pgn2dots::platform {

namespace {

// ReadFile and WriteFile take a DWORD count.
constexpr std::size_t kTransferChunk = std::size_t{1} << 30;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::intptr_t OpenOrThrow(std::u16string_view name, DWORD access, DWORD share, DWORD creation,
                          DWORD flags, const char* what) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  if (!wide || wide->empty()) {
    throw support::InOutError(win32::SystemErrorText(what, ERROR_INVALID_NAME));
  }
  const HANDLE handle =
      CreateFileW(wide->c_str(), access, share, nullptr, creation, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    throw support::InOutError(win32::SystemErrorText(what, GetLastError()));
  }
  return reinterpret_cast<std::intptr_t>(handle);
}

struct FileIdentity {
  DWORD volume_serial;
  DWORD index_high;
  DWORD index_low;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(std::u16string_view name) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  if (!wide || wide->empty()) return std::nullopt;
  const HANDLE handle =
      CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

std::optional<std::u16string> FullPathName(std::u16string_view name) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  if (!wide || wide->empty()) return std::nullopt;
  const DWORD size = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  return win32::FromWide(full);
}

std::int64_t FindFirstEntrySize(std::u16string_view name) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  if (!wide || wide->empty()) return -1;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(wide->c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return -1;
  FindClose(search);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) |
                                   entry.nFileSizeLow);
}

bool IsExistingFile(std::u16string_view name) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  if (!wide || wide->empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsSameExistingFile(std::u16string_view a, std::u16string_view b) {
  const std::optional<FileIdentity> first = IdentityOf(a);
  const std::optional<FileIdentity> second = IdentityOf(b);
  return first && second && *first == *second;
}

void ClearFileAttributes(std::u16string_view name) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  if (wide && !wide->empty()) SetFileAttributesW(wide->c_str(), 0);
}

InputFile::InputFile(std::u16string_view name)
    : handle_(OpenOrThrow(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                          "Datei nicht lesbar")) {}

InputFile::~InputFile() { CloseHandle(AsHandle(handle_)); }

std::size_t InputFile::Read(std::span<char> buffer) {
  const DWORD chunk = static_cast<DWORD>(std::min(buffer.size(), kTransferChunk));
  DWORD count = 0;
  if (!ReadFile(AsHandle(handle_), buffer.data(), chunk, &count, nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return 0;
    throw support::InOutError(win32::SystemErrorText("Lesefehler", error));
  }
  return count;
}

void InputFile::Rewind() {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(AsHandle(handle_), start, nullptr, FILE_BEGIN)) {
    throw support::InOutError(win32::SystemErrorText("Lesefehler", GetLastError()));
  }
}

// No sharing: an output file that another program holds open, even only for reading, cannot be
// replaced, and nobody reads it half-written.
OutputFile::OutputFile(std::u16string_view name)
    : handle_(OpenOrThrow(name, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          "Datei nicht schreibbar")) {}

OutputFile::~OutputFile() {
  if (open_) CloseHandle(AsHandle(handle_));
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), kTransferChunk));
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), bytes.data(), chunk, &written, nullptr) || written == 0) {
      const DWORD error = GetLastError();
      throw support::InOutError(
          win32::SystemErrorText("Schreibfehler", error != 0 ? error : ERROR_WRITE_FAULT));
    }
    bytes.remove_prefix(written);
  }
}

void OutputFile::Close() {
  if (!open_) return;
  open_ = false;
  if (!CloseHandle(AsHandle(handle_))) {
    throw support::InOutError(win32::SystemErrorText("Schreibfehler", GetLastError()));
  }
}

}  // namespace pgn2dots::platform
