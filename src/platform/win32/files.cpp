#include <algorithm>
#include <random>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/win32/console_events.h"
#include "platform/win32/win_text.h"

namespace pgn2dots::platform {

namespace {

// ReadFile and WriteFile take a DWORD count.
constexpr std::size_t kTransferChunk = std::size_t{1} << 30;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::intptr_t OpenOrThrow(std::u16string_view name, DWORD access, DWORD share, DWORD creation,
                          DWORD flags, const char* what) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  if (!wide || wide->empty()) {
    throw win32::SystemError(what, ERROR_INVALID_NAME);
  }
  const HANDLE handle =
      CreateFileW(wide->c_str(), access, share, nullptr, creation, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    throw win32::SystemError(what, GetLastError());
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

base::InOutError WriteError(DWORD error) {
  return win32::SystemError("Datei nicht schreibbar", error);
}

std::u16string UpperCased(std::u16string text) {
  for (char16_t& c : text) c = UpperCaseChar(c);
  return text;
}

/// What an output's name stands for now.
enum class Kind { kFileOrNone, kDirectory, kDevice };

Kind KindOf(const std::wstring& name) {
  // No access asked: this open sees the file even where another program holds it open.
  const HANDLE handle =
      CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Kind::kFileOrNone;
  Kind kind = Kind::kDevice;
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info{};
    const bool folder = GetFileInformationByHandle(handle, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    kind = folder ? Kind::kDirectory : Kind::kFileOrNone;
  }
  CloseHandle(handle);
  return kind;
}

std::uint64_t RandomNumber() {
  static std::uint64_t counter = 0;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  std::uint64_t value = (++counter * 0x9E3779B97F4A7C15u) ^ GetCurrentProcessId() ^
                        static_cast<std::uint64_t>(now.QuadPart);
  try {
    std::random_device device;
    value ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
  } catch (const std::exception&) {
    // The clock and the counter alone still give a name that the exclusive creation checks.
  }
  return value;
}

/// Creates a new file beside the output, named ".<name>.<random>.tmp", hidden and temporary,
/// shared with nobody and never over a file that exists; a console event that ends the process
/// removes it.
std::intptr_t CreateTemporary(const std::wstring& target, std::wstring& temporary) {
  const DWORD size = GetFullPathNameW(target.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetFullPathNameW(target.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) throw WriteError(GetLastError());
  full.resize(length);
  const std::size_t slash = full.find_last_of(L"\\/");
  const std::wstring base = slash == std::wstring::npos ? full : full.substr(slash + 1);
  if (base.empty()) throw WriteError(ERROR_INVALID_NAME);
  // A long name is shortened, so that the temporary name stays within the system's limit.
  const std::wstring stem = full.substr(0, full.size() - base.size()) + L"." + base.substr(0, 64);
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    std::wstring number(16, L'0');
    std::uint64_t value = RandomNumber();
    for (wchar_t& digit : number) {
      digit = L"0123456789abcdef"[value & 0xF];
      value >>= 4;
    }
    temporary = stem + L"." + number + L".tmp";
    const HANDLE handle =
        CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      win32::RemoveOnConsoleEvent(win32::RemovalSlot::kOutput, handle, temporary);
      return reinterpret_cast<std::intptr_t>(handle);
    }
    error = GetLastError();
  }
  temporary.clear();
  throw WriteError(error);
}

/// Renames the new file over the output. An output that another program has open, even only for
/// reading, is left alone: an open that shares nothing fails on it first, also where the other
/// program shares deleting and a rename over the file might succeed.
void ReplaceOrThrow(const std::wstring& temporary, const std::wstring& target) {
  const HANDLE probe = CreateFileW(target.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
  } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
    throw WriteError(ERROR_SHARING_VIOLATION);
  }
  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    throw WriteError(GetLastError());
  }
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

bool IsSpecialFile(std::u16string_view name) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  return wide && !wide->empty() && KindOf(*wide) == Kind::kDevice;
}

bool NamesStandardInput(std::u16string_view /*name*/) { return false; }

bool NamesStandardOutput(std::u16string_view /*name*/) { return false; }

bool IsSameExistingFile(std::u16string_view a, std::u16string_view b) {
  const std::optional<FileIdentity> first = IdentityOf(a);
  const std::optional<FileIdentity> second = IdentityOf(b);
  return first && second && *first == *second;
}

std::optional<FileId> IdentityOfFile(std::u16string_view name) {
  const std::optional<FileIdentity> identity = IdentityOf(name);
  if (!identity) return std::nullopt;
  return FileId{identity->volume_serial,
                (static_cast<std::uint64_t>(identity->index_high) << 32) | identity->index_low};
}

NameKind KindOfName(std::u16string_view name) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  if (!wide || wide->empty()) return NameKind::kNone;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return NameKind::kLink;
  }
  switch (KindOf(*wide)) {
    case Kind::kDevice:
      return NameKind::kOther;  // "NUL.txt", "CON.txt", a pipe
    case Kind::kDirectory:
      return NameKind::kFolder;
    case Kind::kFileOrNone:
      break;
  }
  return attributes == INVALID_FILE_ATTRIBUTES ? NameKind::kNone : NameKind::kFile;
}

// The system writes "x.pgn." and "x.pgn " as "x.pgn": the full path drops what it drops.
std::u16string OutputTargetName(std::u16string_view name) {
  std::u16string target = FullPathName(name).value_or(std::u16string(name));
  // "x.pgn:braille.txt" and "x.pgn::$DATA" write into x.pgn: a stream belongs to its file.
  const std::size_t last_part = target.find_last_of(u"\\/") + 1;  // 0 when there is none
  const std::size_t stream = target.find(u':', std::max<std::size_t>(last_part, 2));
  if (stream != std::u16string::npos) target.resize(stream);
  return target;
}

InputFile::InputFile(std::u16string_view name)
    : handle_(OpenOrThrow(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, "Datei nicht lesbar")),
      name_(name) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(AsHandle(handle_), &info)) {
    opened_.device = info.dwVolumeSerialNumber;
    opened_.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    opened_.size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  }
}

InputFile::~InputFile() { CloseHandle(AsHandle(handle_)); }

std::size_t InputFile::Read(std::span<char> buffer) {
  const DWORD chunk = static_cast<DWORD>(std::min(buffer.size(), kTransferChunk));
  DWORD count = 0;
  if (!ReadFile(AsHandle(handle_), buffer.data(), chunk, &count, nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return 0;
    throw win32::SystemError("Lesefehler", error);
  }
  return count;
}

void InputFile::Rewind() {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(AsHandle(handle_), start, nullptr, FILE_BEGIN)) {
    throw win32::SystemError("Lesefehler", GetLastError());
  }
}

// The sharing mode of the open file shuts every other writer out: it cannot change.
void InputFile::CheckUnchanged() const {}

// The same full path (case does not count), the file this one has open, or the file that its
// name leads to now.
bool InputFile::IsSameFile(std::u16string_view name) const {
  const std::optional<std::u16string> path = FullPathName(name);
  const std::optional<std::u16string> own = FullPathName(name_);
  if (path && own && UpperCased(*path) == UpperCased(*own)) return true;
  const std::optional<FileIdentity> identity = IdentityOf(name);
  if (identity && identity->volume_serial == opened_.device &&
      ((static_cast<std::uint64_t>(identity->index_high) << 32) | identity->index_low) ==
          opened_.index) {
    return true;
  }
  return IsSameExistingFile(name_, name);
}

struct OutputFile::Names {
  std::wstring target;     // the output's name
  std::wstring temporary;  // the new file until it is renamed; empty when writing a device
};

OutputFile::OutputFile(std::u16string_view name, Naming naming)
    : names_(std::make_unique<Names>()) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  if (!wide || wide->empty()) throw WriteError(ERROR_INVALID_NAME);
  names_->target = *wide;
  // A name the program made is only ever a file: the rename at the commit replaces a link put
  // there later, it never writes through it.
  if (naming == Naming::kDerived &&
      (KindOfName(name) == NameKind::kLink || KindOfName(name) == NameKind::kOther)) {
    throw base::InOutError(kOutputNotRegular);
  }
  switch (KindOf(*wide)) {
    case Kind::kDirectory:
      throw WriteError(ERROR_ACCESS_DENIED);
    case Kind::kDevice:
      // A device (NUL, a pipe) cannot be replaced, and need not be: it is written as it is.
      handle_ = OpenOrThrow(name, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            "Datei nicht schreibbar");
      return;
    case Kind::kFileOrNone:
      break;
  }
  handle_ = CreateTemporary(*wide, names_->temporary);
}

OutputFile::~OutputFile() {
  if (!names_->temporary.empty()) win32::ForgetRemoval(win32::RemovalSlot::kOutput);
  if (open_) CloseHandle(AsHandle(handle_));
  if (!committed_ && !names_->temporary.empty()) DeleteFileW(names_->temporary.c_str());
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), kTransferChunk));
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), bytes.data(), chunk, &written, nullptr) || written == 0) {
      const DWORD error = GetLastError();
      throw win32::SystemError("Schreibfehler", error != 0 ? error : ERROR_WRITE_FAULT);
    }
    bytes.remove_prefix(written);
  }
}

void OutputFile::Commit(const base::ByteSource& input) {
  if (committed_) return;
  if (!open_) throw WriteError(ERROR_INVALID_HANDLE);  // a failed commit
  const bool device = names_->temporary.empty();
  const wchar_t* const target = names_->target.c_str();
  try {
    if (!device) {
      // The new output is neither hidden nor temporary.
      FILE_BASIC_INFO basic{};
      basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
      SetFileInformationByHandle(AsHandle(handle_), FileBasicInfo, &basic, sizeof basic);
      if (!FlushFileBuffers(AsHandle(handle_))) {
        throw win32::SystemError("Schreibfehler", GetLastError());
      }
    }
    // From here on a console event removes the file by its name, until it is the output.
    const win32::ConsoleEventsHeld held;
    if (!device)
      win32::RemoveOnConsoleEvent(win32::RemovalSlot::kOutput, nullptr, names_->temporary);
    open_ = false;
    if (!CloseHandle(AsHandle(handle_))) {
      throw win32::SystemError("Schreibfehler", GetLastError());
    }
    if (!device) {
      // The last look before the output is replaced: its name must not lead to the input.
      input.CheckUnchanged();
      if (input.IsSameFile(win32::FromWide(names_->target))) {
        throw base::InOutError(kOutputLeadsToInput);
      }
      // A read-only, hidden or system file can be replaced once its attributes are cleared;
      // they come back when it is not.
      const DWORD attributes = GetFileAttributesW(target);
      if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(target, 0);
      try {
        ReplaceOrThrow(names_->temporary, names_->target);
        win32::ForgetRemoval(win32::RemovalSlot::kOutput);
      } catch (const base::InOutError&) {
        if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(target, attributes);
        throw;
      }
    }
  } catch (const base::InOutError&) {
    if (!device) {
      win32::ForgetRemoval(win32::RemovalSlot::kOutput);
      DeleteFileW(names_->temporary.c_str());
    }
    names_->temporary.clear();
    throw;
  }
  committed_ = true;
}

}  // namespace pgn2dots::platform
