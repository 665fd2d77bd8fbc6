#pragma once

// The only interface between the program and its operating system. One backend per OS
// implements it: platform/win32 with the real Win32 services, platform/posix with their POSIX
// counterparts. Nothing outside platform/ includes <windows.h> or POSIX headers.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/byte_sink.h"
#include "support/byte_source.h"

namespace pgn2dots::platform {

inline constexpr std::uint32_t kCodePage1252 = 1252;
inline constexpr std::uint32_t kCodePageUtf8 = 65001;
/// SEM_FAILCRITICALERRORS: a critical device error fails the operation instead of a dialog.
inline constexpr std::uint32_t kFailCriticalErrors = 1;

/// Platform start-up; main calls it first with its own arguments (POSIX takes argv from here).
void InitProcess(int argc, char** argv);

/// Sets the process error mode and returns the previous one (SetErrorMode). On POSIX mode 1
/// ignores SIGPIPE, so that a closed pipe becomes a write error; mode 0 restores the default.
std::uint32_t SetErrorMode(std::uint32_t mode);

/// The system's ANSI code page (GetACP); on POSIX 65001 when the locale's character set is UTF-8,
/// otherwise 1252.
std::uint32_t AnsiCodePage();

/// The code page of an input file that has no byte-order mark and is not valid UTF-8: the ANSI
/// code page on Windows; 1252 on POSIX whatever the locale, as such files are in practice
/// Windows-1252 archives.
std::uint32_t InputCodePage();

/// Appends UTF-16 text as bytes of a code page, no byte-order mark; characters the code page lacks
/// become its best-fit or default character (WideCharToMultiByte without flags).
void AppendEncodedText(std::uint32_t code_page, std::u16string_view text, std::string& bytes);

/// UTF-16 text as bytes of a code page, as AppendEncodedText writes them.
inline std::string EncodeText(std::uint32_t code_page, std::u16string_view text) {
  std::string bytes;
  AppendEncodedText(code_page, text, bytes);
  return bytes;
}

/// The UTF-16 code unit of each byte of a single-byte code page (1252 on POSIX; on Windows the
/// table of any single-byte ANSI code page). Not used for 65001, which the reader decodes itself.
std::array<char16_t, 256> SingleByteTable(std::uint32_t code_page);

/// Upper-cases one character by the user's locale; a character without a one-character upper-case
/// form (such as "ß") stays as it is (CharUpperBuffW).
char16_t UpperCaseChar(char16_t c);

/// The value of an environment variable, if set.
std::optional<std::u16string> GetEnvironment(std::u16string_view name);

/// Screen-buffer information of standard output, 0-based as the system reports it.
struct ScreenBufferInfo {
  std::int16_t buffer_width = 0, buffer_height = 0;
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
  std::int16_t max_width = 0, max_height = 0;
};

/// The process's standard handles as the console module uses them.
class StdConsole {
 public:
  virtual ~StdConsole() = default;
  /// GetConsoleScreenBufferInfo of standard output; empty when it is not a console (POSIX: not
  /// a terminal, or its size cannot be read).
  virtual std::optional<ScreenBufferInfo> ReadScreenBufferInfo() = 0;
  /// Sets or clears ENABLE_PROCESSED_OUTPUT of standard output; harmless on a non-console.
  virtual void SetProcessedOutput(bool on) = 0;
  /// Sets or clears ENABLE_PROCESSED_INPUT of standard input; harmless on a non-console.
  virtual void SetProcessedInput(bool on) = 0;
  /// The code page of standard output: the console's output code page for a character device,
  /// otherwise the ANSI code page (GetFileType, GetConsoleOutputCP, GetACP).
  virtual std::uint32_t OutputCodePage() = 0;
  /// Writes all bytes to standard output (WriteFile); throws support::InOutError on failure.
  virtual void WriteOutput(std::string_view bytes) = 0;
  /// Waits for a key that yields a character and returns it; returns 0 at once when standard
  /// input is not a console.
  virtual char16_t ReadKey() = 0;
  /// The default system sound (MessageBeep(MB_OK)); POSIX: BEL on standard error when it is a
  /// terminal, never into redirected output.
  virtual void Beep() = 0;
};

/// The standard console of this process.
std::unique_ptr<StdConsole> OpenStdConsole();

/// Writes a last-resort report to standard error (the unhandled-error path of the entry point).
void WriteStdErr(std::string_view bytes);

/// Full path of the running executable (GetModuleFileNameW; POSIX /proc/self/exe, else argv[0]).
std::u16string ModuleFileName();

/// The whole command-line text where the system keeps one (Windows: GetCommandLineW), to be split
/// by the command-line rule; empty where the system hands over split words (POSIX).
std::optional<std::u16string> CommandLineText();

/// The process arguments as the system split them, without the program name (POSIX argv[1..]).
std::vector<std::u16string> ArgumentWords();

/// The characters that end a directory or drive part of a name: "\\" and ":" on Windows, "/" on
/// POSIX. A file name's extension and the program's own name are looked for behind the last one.
std::u16string_view PathSeparators();

/// The full-path form of a name (GetFullPathNameW; POSIX: absolute, "." and ".." removed
/// lexically, links not resolved); empty when it cannot be formed.
std::optional<std::u16string> FullPathName(std::u16string_view name);

/// Size of the first directory entry matching the name (FindFirstFileW), -1 when none.
std::int64_t FindFirstEntrySize(std::u16string_view name);

/// True when the name denotes an existing file that is not a directory.
bool IsExistingFile(std::u16string_view name);

/// True when both names lead to the same existing file (volume serial and file index; device
/// and inode on POSIX).
bool IsSameExistingFile(std::u16string_view a, std::u16string_view b);

/// Clears the attributes of a file so that it can be replaced (SetFileAttributesW(0); POSIX:
/// adds owner write permission). Failures are ignored.
void ClearFileAttributes(std::u16string_view name);

/// An input file opened for reading with other writers shut out.
class InputFile final : public support::ByteSource {
 public:
  /// Opens the file; throws support::InOutError when it cannot be opened.
  explicit InputFile(std::u16string_view name);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  std::size_t Read(std::span<char> buffer) override;
  void Rewind() override;

 private:
  std::intptr_t handle_;
};

/// An output file, created or replaced when opened.
class OutputFile final : public support::ByteSink {
 public:
  /// Creates or replaces the file; throws support::InOutError when it cannot.
  explicit OutputFile(std::u16string_view name);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Writes all bytes; throws support::InOutError on failure (a full disk, ...).
  void Write(std::string_view bytes) override;
  /// Flushes and closes; throws support::InOutError when that fails.
  void Close();

 private:
  std::intptr_t handle_;
  bool open_ = true;
};

}  // namespace pgn2dots::platform
