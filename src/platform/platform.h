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

#include "base/byte_sink.h"
#include "base/byte_source.h"

namespace pgn2dots::platform {

inline constexpr std::uint32_t kCodePage1252 = 1252;
inline constexpr std::uint32_t kCodePageUtf8 = 65001;
/// SEM_FAILCRITICALERRORS: a critical device error fails the operation instead of a dialog.
inline constexpr std::uint32_t kFailCriticalErrors = 1;

/// Platform start-up; main calls it first with its own arguments (POSIX takes argv from here).
void InitProcess(int argc, char** argv);

/// Sets the process error mode and returns the previous one (SetErrorMode). On POSIX mode 1
/// ignores SIGPIPE and SIGXFSZ, so that a closed pipe and a file-size limit become write errors;
/// mode 0 restores what they were.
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

/// Whether a character of the code page may take more than one byte (CPINFO MaxCharSize > 1: the
/// Japanese, Chinese and Korean code pages 932, 936, 949, 950). False for 65001, which the reader
/// decodes itself, and always on POSIX, where input is never read in such a code page.
bool IsMultiByteCodePage(std::uint32_t code_page);

/// What DecodeMultiByteText made of a block of bytes.
struct DecodedBytes {
  std::size_t units = 0;  // UTF-16 units written
  std::size_t held = 0;   // bytes at the end not decoded: a lead byte whose trail byte is to come
};

/// Decodes a block of bytes of a code page with multi-byte characters (MultiByteToWideChar
/// without flags: what the code page lacks becomes its default character) into `out`, which has
/// room for one unit per byte. Unless `last`, a lead byte that ends the block (IsDBCSLeadByteEx)
/// is held back, to be decoded with the next block. Throws base::InOutError when the system
/// cannot decode the code page. POSIX, which never reads input in such a code page, decodes the
/// bytes one by one as Windows-1252.
DecodedBytes DecodeMultiByteText(std::uint32_t code_page, std::string_view bytes, bool last,
                                 std::span<char16_t> out);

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
  /// Writes all bytes to standard output (WriteFile); throws base::InOutError on failure.
  virtual void WriteOutput(std::string_view bytes) = 0;
  /// Waits for a key that yields a character and returns it; returns 0 at once when standard
  /// input is not a console.
  virtual char16_t ReadKey() = 0;
  /// The default system sound (MessageBeep(MB_OK)); POSIX: BEL on standard error when it is a
  /// terminal, never into redirected output.
  virtual void Beep() = 0;
  /// True when the console window was opened for this process alone (a program started from
  /// Explorer, not from a console) and standard input and output are that console, so that the
  /// window closes as soon as the process ends (GetConsoleProcessList, GetConsoleMode). Never on
  /// POSIX, where a terminal outlives the process.
  virtual bool HasOwnConsoleWindow() = 0;
};

/// Where the console's texts go.
enum class ConsoleStream : std::uint8_t {
  kStandardOutput,
  kStandardError,  // standard output carries the converted text alone
};

/// The standard console of this process, its texts written to `stream` (the window size and the
/// processed-output mode are those of that stream).
std::unique_ptr<StdConsole> OpenStdConsole(ConsoleStream stream = ConsoleStream::kStandardOutput);

/// Standard output as the output file of a run: the bytes as they are (binary on Windows).
class StandardOutput final : public base::ByteSink {
 public:
  /// Writes all bytes; throws base::OutputClosedError when the reader of the pipe has gone, and
  /// base::InOutError on any other failure (a full disk, ...).
  void Write(std::string_view bytes) override;
};

/// Standard input, or a device or pipe given by name, read to its end into a new file in the
/// system's temporary folder, so that it can be read again and again like any input file. The
/// file goes however the process ends, SIGKILL and the task manager included: on Linux it has no
/// name (O_TMPFILE) and is opened again through /proc/self/fd; on Windows it is opened with
/// FILE_FLAG_DELETE_ON_CLOSE, so that the system removes it with the last handle. Where neither
/// works (a POSIX system without O_TMPFILE or /proc) it is a named file that the ending signals
/// remove.
class SpooledInput {
 public:
  /// Creates the file and copies standard input (`source` empty) or the named device or pipe into
  /// it; throws base::InOutError when the source cannot be read or the file cannot be written.
  explicit SpooledInput(std::u16string_view source = {});
  ~SpooledInput();
  SpooledInput(const SpooledInput&) = delete;
  SpooledInput& operator=(const SpooledInput&) = delete;
  /// The name under which the copy is opened for reading.
  const std::u16string& Name() const { return name_; }

 private:
  /// Closes the copy and, where it has a name, removes it.
  void Release();

  std::u16string name_;
  std::intptr_t handle_ = -1;  // the copy, held open while the run reads it: it keeps it alive
  bool named_ = false;         // POSIX: a named file, removed by name at the end
};

/// Writes a last-resort report to standard error (the unhandled-error path of the entry point).
void WriteStdErr(std::string_view bytes);

/// Full path of the running executable (GetModuleFileNameW; POSIX /proc/self/exe, else argv[0]).
std::u16string ModuleFileName();

/// The whole command-line text where the system keeps one (Windows: GetCommandLineW), to be split
/// by the command-line rule; empty where the system hands over split words (POSIX).
std::optional<std::u16string> CommandLineText();

/// The process arguments as the system split them, without the program name (POSIX argv[1..]);
/// empty where the system keeps only the command-line text (Windows).
std::vector<std::u16string> ArgumentWords();

/// The characters that end a directory or drive part of a name: "\\" and ":" on Windows, "/" on
/// POSIX. A file name's extension and the program's own name are looked for behind the last one.
std::u16string_view PathSeparators();

/// True when the file system takes names without regard to case, so that two full paths name the
/// same file when they are equal upper-cased (Windows); false where case counts (POSIX).
bool FileNamesIgnoreCase();

/// The full-path form of a name (GetFullPathNameW; POSIX: absolute, "." and ".." removed
/// lexically, links not resolved); empty when it cannot be formed.
std::optional<std::u16string> FullPathName(std::u16string_view name);

/// Size of the first directory entry matching the name (FindFirstFileW), -1 when none.
std::int64_t FindFirstEntrySize(std::u16string_view name);

/// True when the name denotes an existing file that is not a directory.
bool IsExistingFile(std::u16string_view name);

/// True when the name denotes something that exists and is neither a regular file nor a
/// directory: a device (/dev/null, NUL, a terminal) or a pipe (a FIFO). Such a name is taken as it
/// is: it gets no extension, and it is read or written as it comes, never replaced.
bool IsSpecialFile(std::u16string_view name);

/// True when the name is the system's name of this process's standard input (/dev/stdin,
/// /dev/fd/0 on POSIX), which then stands for it like "-"; never on Windows.
bool NamesStandardInput(std::u16string_view name);

/// True when the name is the system's name of this process's standard output (/dev/stdout,
/// /dev/fd/1 on POSIX), which then stands for it like "-"; never on Windows.
bool NamesStandardOutput(std::u16string_view name);

/// True when both names lead to the same existing file (volume serial and file index; device
/// and inode on POSIX).
bool IsSameExistingFile(std::u16string_view a, std::u16string_view b);

/// What tells one existing file from every other: volume serial and file index on Windows,
/// device and inode on POSIX. Two names with the same identity lead to the same file.
struct FileId {
  /// The device of an identity whose volume the system did not tell (a standard handle under
  /// Wine): it is told by its index alone.
  static constexpr std::uint64_t kAnyDevice = ~std::uint64_t{0};
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  auto operator<=>(const FileId&) const = default;
  /// True when both identities are one file: the same index on the same device (or on any, for
  /// kAnyDevice).
  bool IsSameFile(const FileId& other) const {
    return index == other.index &&
           (device == other.device || device == kAnyDevice || other.device == kAnyDevice);
  }
};

/// The identity of the existing file or folder that the name leads to (links followed); none when
/// there is none or it cannot be read.
std::optional<FileId> IdentityOfFile(std::u16string_view name);

/// What a name itself stands for, a symbolic link not followed.
enum class NameKind : std::uint8_t {
  kNone,    // nothing of that name
  kFile,    // a regular file
  kFolder,  // a folder
  kLink,    // a symbolic link (on Windows any reparse point: a symbolic link, a junction)
  kOther,   // a device, a pipe (FIFO), a socket
};

/// What the name itself is (lstat; on Windows its attributes and, for a device such as "NUL.txt",
/// GetFileType).
NameKind KindOfName(std::u16string_view name);

/// The standard handles of this process.
enum class StandardHandle : std::uint8_t { kInput, kOutput, kError };

/// The identity of the file a standard handle is open on (a redirection such as ">> a.pgn" or
/// "1<> a.pgn"): device and inode of the open descriptor, volume serial and file index of the open
/// handle (where the system does not tell the volume of the handle, as Wine, the file index
/// alone, with FileId::kAnyDevice); none for a terminal, a console, a pipe, a device or a closed
/// handle. Compare it with FileId::IsSameFile.
std::optional<FileId> IdentityOfStandardHandle(StandardHandle handle);

/// The name under which an output of this name is written: on POSIX the name with the symbolic
/// links it ends in followed, as OutputFile follows them; on Windows its full path, which drops
/// the full stops and blanks that the system drops at a name's end ("x.pgn." is "x.pgn"), without
/// the name of a stream ("x.pgn::$DATA" and "x.pgn:s" are written into "x.pgn"). The name itself
/// when that cannot be told.
std::u16string OutputTargetName(std::u16string_view name);

// --- Many files at once: folders and wildcards ------------------------------------------------

#if defined(_WIN32)
/// Whether the command line is Windows's: one text that the program splits itself, where every
/// "/" starts a switch. On POSIX the shell hands over split words, and "/" separates folders.
inline constexpr bool kWindowsCommandLine = true;
/// The character that starts a switch on this platform's command line: "/" on Windows, "-" on
/// POSIX, where "/" separates folders.
inline constexpr char16_t kSwitchCharacter = u'/';
/// Whether switches are written in capitals ("/U") or in small letters ("-u").
inline constexpr bool kCapitalSwitches = true;
/// What stands between a switch and its value: "/W:32" on Windows, "-w 32" on POSIX.
inline constexpr std::u16string_view kSwitchValueSeparator = u":";
/// Whether the program expands "*" and "?" in names itself: Windows hands them over as they were
/// typed, while a POSIX shell has expanded them before the program starts.
inline constexpr bool kProgramExpandsWildcards = true;
#else
inline constexpr bool kWindowsCommandLine = false;
inline constexpr char16_t kSwitchCharacter = u'-';
inline constexpr bool kCapitalSwitches = false;
inline constexpr std::u16string_view kSwitchValueSeparator = u" ";
inline constexpr bool kProgramExpandsWildcards = false;
#endif

/// True when the name denotes an existing folder (a link to one counts).
bool IsFolder(std::u16string_view name);

/// What an entry of a folder is (links followed).
enum class EntryKind : std::uint8_t {
  kFile,    // a file with content
  kFolder,  // a folder
  kOther,   // a device, a pipe, a socket, a link that leads nowhere
};

/// One entry of a folder: its name alone, without the folder's.
struct FolderEntry {
  std::u16string name;
  EntryKind kind = EntryKind::kOther;
};

/// The entries directly in a folder ("" is the current folder), "." and ".." left out, in name
/// order: on Windows by FindFirstFileW and FindNextFileW, ordered as the names compare without
/// regard to case; on POSIX by readdir, ordered by the bytes of the names. Empty when there is no
/// such folder; throws base::InOutError ("Ordner nicht lesbar", with the system's reason) when it
/// is there and cannot be read.
std::vector<FolderEntry> ListFolder(std::u16string_view folder);

/// An input file opened for reading. It must not change while it is read, pass after pass: on
/// Windows the sharing mode shuts other writers out while it is open; on POSIX, where nothing
/// shuts them out, its identity and state (device, inode, size, modification and change time)
/// are taken when it is opened and compared at every Rewind and whenever a read reaches its end;
/// a change raises base::InOutError("Die Indatei wurde während des Lesens verändert.").
class InputFile final : public base::ByteSource {
 public:
  /// Opens the file; throws base::InOutError when it cannot be opened.
  explicit InputFile(std::u16string_view name);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  std::size_t Read(std::span<char> buffer) override;
  void Rewind() override;
  void CheckUnchanged() const override;
  bool IsSameFile(std::u16string_view name) const override;

 private:
  /// What identifies the open file and tells whether it changed.
  struct State {
    std::uint64_t device = 0;  // volume serial on Windows
    std::uint64_t index = 0;   // inode; file index on Windows
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const State&) const = default;
  };

  std::intptr_t handle_;
  std::u16string name_;
  State opened_;
};

/// Why an output is not replaced when its name leads to the input at the last moment.
inline constexpr const char* kOutputLeadsToInput = "Der Name der Outdatei führt zur Indatei.";

/// Why an output that the program named is not written: something else than a file has its name.
inline constexpr const char* kOutputNotRegular =
    "Die Outdatei ist ein symbolischer Link, ein Gerät oder eine Pipe.";

/// An output file that takes its new content in one step. The bytes go to a new file in the
/// output's folder, and Commit puts that in the output's place once all of them are written and
/// flushed; until then an existing output stays exactly as it is, and a file that is never
/// committed is removed again, also when the process is ended from outside (the signals and
/// console events of SpooledInput). On Linux the new file has no name until the commit
/// (O_TMPFILE), so that nothing of it can be left behind; where the system or the file system
/// refuses that, and on Windows, it is a hidden temporary file ".<name>.<random>.tmp". On POSIX an
/// output name that is a symbolic link is followed, so the link keeps pointing to the new content.
/// A device or a pipe (NUL, /dev/null) is written directly.
class OutputFile final : public base::ByteSink {
 public:
  /// Who named the output.
  enum class Naming : std::uint8_t {
    kTyped,    // the user: a link is followed, a device or a pipe is written directly
    kDerived,  // the program (beside the input): only ever a regular file of that very name
  };
  /// Creates the temporary file; throws base::InOutError when it cannot, or when the output's
  /// name is a directory. A derived name that is a symbolic link, a device or a pipe is refused
  /// (kOutputNotRegular); a link put there later is replaced at the commit, never followed.
  explicit OutputFile(std::u16string_view name, Naming naming = Naming::kTyped);
  /// Removes the temporary file unless Commit renamed it.
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Writes all bytes; throws base::InOutError on failure (a full disk, ...).
  void Write(std::string_view bytes) override;
  /// Flushes the file to the disk and puts it in the output's place (on Windows after clearing
  /// the attributes of an existing output). Throws base::InOutError, and removes the file,
  /// when that fails, when `input` changed since it was opened, or when the output's final name
  /// now leads to `input` (kOutputLeadsToInput). Once done, further calls do nothing.
  void Commit(const base::ByteSource& input);

 private:
  struct Names;  // the output's final name and the temporary file's, as the system takes them

  std::intptr_t handle_ = -1;
  std::unique_ptr<Names> names_;
  bool open_ = true;
  bool committed_ = false;
};

}  // namespace pgn2dots::platform
