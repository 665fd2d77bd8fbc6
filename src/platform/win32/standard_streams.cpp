#include <algorithm>
#include <cstring>
#include <string>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/win32/win_text.h"

namespace pgn2dots::platform {

namespace {

constexpr DWORD kCopyBlock = DWORD{1} << 16;

// FILE_ID_INFO and its class FileIdInfo of Windows 8, which the headers for Windows 7 leave out:
// the class is asked for at run time, and a system that lacks it says no.
struct FileIdInformation {
  ULONGLONG volume_serial;
  BYTE file_id[16];
};
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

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
    const DWORD error = GetLastError();
    const base::InOutError failure =
        win32::SystemError("Schreibfehler auf der Standardausgabe", error);
    // The reading end of the pipe is closed (a pager quit early): Windows says that the pipe is
    // being closed, Wine that it is not connected.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED) {
      throw base::OutputClosedError(failure.what(), failure.Reason());
    }
    throw failure;
  }
}

std::optional<FileId> IdentityOfStandardHandle(StandardHandle handle) {
  const HANDLE open = GetStdHandle(handle == StandardHandle::kInput    ? STD_INPUT_HANDLE
                                   : handle == StandardHandle::kOutput ? STD_OUTPUT_HANDLE
                                                                       : STD_ERROR_HANDLE);
  if (open == nullptr || open == INVALID_HANDLE_VALUE || GetFileType(open) != FILE_TYPE_DISK) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(open, &info)) {
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  }
  // A handle that a redirection opened without the right to read its attributes (Wine gives
  // such handles): the file's id alone, where the system gives it (Windows 8 and later, Wine).
  FileIdInformation id{};
  if (!GetFileInformationByHandleEx(open, kFileIdInfo, &id, sizeof id)) return std::nullopt;
  std::uint64_t index = 0;
  std::memcpy(&index, id.file_id, sizeof index);
  return FileId{FileId::kAnyDevice, index};
}

SpooledInput::SpooledInput(std::u16string_view source) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) {
    throw win32::SystemError("Datei nicht schreibbar", GetLastError());
  }
  // A new file "p2d1A2B.tmp" that the system removes when its last handle closes, however the
  // process ends. This handle may read and delete; the copy is written through a second one, so
  // that the input file can open it for reading beside this one, sharing reading and deleting.
  HANDLE keeper = INVALID_HANDLE_VALUE;
  wchar_t name[MAX_PATH];
  DWORD error = ERROR_FILE_EXISTS;
  for (UINT attempt = 1; attempt <= 100 && keeper == INVALID_HANDLE_VALUE; ++attempt) {
    const UINT unique = static_cast<UINT>((GetTickCount() * 7919u + attempt * 104729u) | 1u);
    if (GetTempFileNameW(folder, L"p2d", unique, name) == 0) break;
    keeper = CreateFileW(name, GENERIC_READ | DELETE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    error = GetLastError();
    if (keeper == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) break;
  }
  if (keeper == INVALID_HANDLE_VALUE) throw win32::SystemError("Datei nicht schreibbar", error);
  handle_ = reinterpret_cast<std::intptr_t>(keeper);
  name_ = win32::FromWide(name);
  const HANDLE file =
      CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  // Until the constructor is done, the destructor does not run: a failure cleans up here.
  const auto fail = [&](const char* what, DWORD failure) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    Release();
    throw win32::SystemError(what, failure);
  };
  if (file == INVALID_HANDLE_VALUE) fail("Datei nicht schreibbar", GetLastError());
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!source.empty()) {
    // A device or a pipe given by name.
    const std::optional<std::wstring> wide = win32::WideName(source);
    if (!wide || wide->empty()) fail("Datei nicht lesbar", ERROR_INVALID_NAME);
    input = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (input == INVALID_HANDLE_VALUE) fail("Datei nicht lesbar", GetLastError());
  }
  const auto close_input = [&] {
    if (!source.empty()) CloseHandle(input);
  };
  std::string block(kCopyBlock, '\0');
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(input, block.data(), kCopyBlock, &count, nullptr)) {
      // The writing end of a pipe closed: the end of the input.
      if (GetLastError() == ERROR_BROKEN_PIPE) break;
      const DWORD failure = GetLastError();
      close_input();
      fail("Lesefehler", failure);
    }
    if (count == 0) break;
    if (!WriteAll(file, block.data(), count)) {
      const DWORD failure = GetLastError();
      close_input();
      fail("Schreibfehler", failure);
    }
  }
  close_input();
  if (!CloseHandle(file)) fail("Schreibfehler", GetLastError());
}

SpooledInput::~SpooledInput() { Release(); }

// The last handle goes, and the system removes the file with it.
void SpooledInput::Release() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

}  // namespace pgn2dots::platform
