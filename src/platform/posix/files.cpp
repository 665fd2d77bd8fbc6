#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/posix/ending_signals.h"
#include "platform/posix/posix_text.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/unnamed_file.h"

namespace pgn2dots::platform {

namespace {

std::optional<std::string> CurrentDirectory() {
  std::string directory(256, '\0');
  for (;;) {
    if (getcwd(directory.data(), directory.size()) != nullptr) {
      directory.resize(directory.find('\0'));
      return directory;
    }
    if (errno != ERANGE) return std::nullopt;
    directory.resize(directory.size() * 2);
  }
}

std::optional<struct stat> StatOf(std::u16string_view name) {
  const std::optional<std::string> native = posix::NativeName(name);
  struct stat status {};
  if (!native || native->empty() || stat(native->c_str(), &status) != 0) return std::nullopt;
  return status;
}

int OpenRetrying(const std::string& name, int flags) {
  for (;;) {
    const int fd = open(name.c_str(), flags, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int OpenOrThrow(std::u16string_view name, int flags, const char* what) {
  const std::optional<std::string> native = posix::NativeName(name);
  if (!native || native->empty()) throw posix::SystemError(what, ENOENT);
  const int fd = OpenRetrying(*native, flags | O_CLOEXEC);
  if (fd < 0) throw posix::SystemError(what, errno);
  return fd;
}

base::InOutError WriteError(int error) {
  return posix::SystemError("Datei nicht schreibbar", error);
}

constexpr const char* kInputChanged = "Die Indatei wurde während des Lesens verändert.";

// Links followed at most, as the kernel's own limit (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

template <typename State>
State StateOf(const struct stat& status) {
  State state;
  state.device = static_cast<std::uint64_t>(status.st_dev);
  state.index = static_cast<std::uint64_t>(status.st_ino);
  state.size = static_cast<std::int64_t>(status.st_size);
  state.modified_ns = Nanoseconds(status.st_mtim);
  state.changed_ns = Nanoseconds(status.st_ctim);
  return state;
}

/// The folder part of a name with its last "/" ("a/b/" of "a/b/c.txt"); empty for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// Where a name leads once the symbolic links it ends in are followed, a relative target taken
/// from the folder of its link. A link that leads nowhere gives the name it points to, so that the
/// file is made there and the link keeps pointing to it.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    const std::optional<std::string> read = posix::ReadLink(path.c_str());
    if (!read) throw WriteError(errno);
    const std::string& target = *read;
    if (target.empty()) throw WriteError(ENOENT);
    path = target.front() == '/' ? target : FolderOf(path) + target;
  }
  throw WriteError(ELOOP);
}

std::uint64_t RandomNumber() {
  static std::uint64_t counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t value = (++counter * 0x9E3779B97F4A7C15u) ^ static_cast<std::uint64_t>(getpid()) ^
                        static_cast<std::uint64_t>(Nanoseconds(now));
  try {
    std::random_device device;
    value ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
  } catch (const std::exception&) {
    // The clock and the counter alone still give a name that the exclusive creation checks.
  }
  return value;
}

/// Gives `create` new names beside `target`, ".<name>.<random>.tmp", until it creates a file
/// under one that did not exist yet, and returns that name. `create` returns false with errno set
/// when it fails; any failure but an existing name ends the tries with a write error.
template <typename Create>
std::string CreateUnderNewName(const std::string& target, Create create) {
  const std::string folder = FolderOf(target);
  // A long name is shortened, so that the temporary name stays within the system's limit.
  const std::string stem = folder + "." + target.substr(folder.size(), 64) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char number[17];
    std::snprintf(number, sizeof number, "%016llx",
                  static_cast<unsigned long long>(RandomNumber()));
    std::string name = stem + number + ".tmp";
    if (create(name)) return name;
    if (errno != EEXIST) break;
  }
  throw WriteError(errno);
}

/// Creates a new named file beside `target`, never through a link and never over a file that
/// exists, which an ending signal removes; its mode is 0666 less the umask, as for any new file.
int CreateTemporary(const std::string& target, std::string& temporary) {
  int fd = -1;
  const posix::EndingSignalsHeld held;
  temporary = CreateUnderNewName(target, [&fd](const std::string& name) {
    fd = OpenRetrying(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
    return fd >= 0;
  });
  posix::RemoveOnEndingSignal(posix::RemovalSlot::kOutput, temporary);
  return fd;
}

/// The bytes after which the output's new pages are handed to the disk while it is written.
constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;

/// Hands the pages of [start, start + length) to the disk without waiting for them, and waits for
/// the step before it, which had a whole step's time to be written: so the flush at the commit
/// finds at most two steps left instead of the whole output, and the dirty pages stay few. Where
/// the system cannot do this (no sync_file_range), the commit's flush writes everything; a failure
/// here is left to that flush, which reports it.
void WriteBackStep([[maybe_unused]] int fd, [[maybe_unused]] std::uint64_t start,
                   [[maybe_unused]] std::uint64_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
  sync_file_range(fd, static_cast<off_t>(start), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
  if (start >= length) {
    sync_file_range(
        fd, static_cast<off_t>(start - length), static_cast<off_t>(length),
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  }
#endif
}

void SyncOrThrow(int fd) {
  while (fsync(fd) != 0) {
    if (errno != EINTR) throw posix::SystemError("Schreibfehler", errno);
  }
}

/// Makes the new name last on the disk; a folder that cannot be opened or synced is no failure,
/// as the content is safe already.
void SyncFolderOf(const std::string& target) {
  const std::string folder = FolderOf(target);
  const int fd = OpenRetrying(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

// "." and ".." steps are removed by the text alone, links are not followed:
// "/home/a/../b/./c.pgn" becomes "/home/b/c.pgn", and "/.." stays "/".
std::optional<std::u16string> FullPathName(std::u16string_view name) {
  const std::optional<std::string> native = posix::NativeName(name);
  if (!native || native->empty()) return std::nullopt;
  std::string absolute;
  if (native->front() != '/') {
    std::optional<std::string> directory = CurrentDirectory();
    if (!directory) return std::nullopt;
    absolute = std::move(*directory);
    absolute.push_back('/');
  }
  absolute.append(*native);

  std::string full;
  std::size_t start = 0;
  while (start < absolute.size()) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string_view step(absolute.data() + start, end - start);
    if (step == "..") {
      full.resize(full.empty() ? 0 : full.rfind('/'));
    } else if (!step.empty() && step != ".") {
      full.push_back('/');
      full.append(step);
    }
    start = end + 1;
  }
  if (full.empty()) full.push_back('/');
  if (native->back() == '/' && full != "/") full.push_back('/');
  return posix::DecodeNative(full);
}

std::int64_t FindFirstEntrySize(std::u16string_view name) {
  const std::optional<struct stat> status = StatOf(name);
  if (!status) return -1;
  if (S_ISDIR(status->st_mode)) return 0;
  return static_cast<std::int64_t>(status->st_size);
}

bool IsExistingFile(std::u16string_view name) {
  const std::optional<struct stat> status = StatOf(name);
  return status && !S_ISDIR(status->st_mode);
}

bool IsSpecialFile(std::u16string_view name) {
  const std::optional<struct stat> status = StatOf(name);
  return status && !S_ISDIR(status->st_mode) && !S_ISREG(status->st_mode);
}

bool NamesStandardInput(std::u16string_view name) {
  return name == u"/dev/stdin" || name == u"/dev/fd/0" || name == u"/proc/self/fd/0";
}

bool NamesStandardOutput(std::u16string_view name) {
  return name == u"/dev/stdout" || name == u"/dev/fd/1" || name == u"/proc/self/fd/1";
}

bool IsSameExistingFile(std::u16string_view a, std::u16string_view b) {
  const std::optional<struct stat> first = StatOf(a);
  const std::optional<struct stat> second = StatOf(b);
  return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

std::optional<FileId> IdentityOfFile(std::u16string_view name) {
  const std::optional<struct stat> status = StatOf(name);
  if (!status) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(status->st_dev),
                static_cast<std::uint64_t>(status->st_ino)};
}

NameKind KindOfName(std::u16string_view name) {
  const std::optional<std::string> native = posix::NativeName(name);
  struct stat status {};
  if (!native || native->empty() || lstat(native->c_str(), &status) != 0) return NameKind::kNone;
  if (S_ISLNK(status.st_mode)) return NameKind::kLink;
  if (S_ISDIR(status.st_mode)) return NameKind::kFolder;
  return S_ISREG(status.st_mode) ? NameKind::kFile : NameKind::kOther;
}

std::u16string OutputTargetName(std::u16string_view name) {
  const std::optional<std::string> native = posix::NativeName(name);
  if (!native || native->empty()) return std::u16string(name);
  try {
    return posix::DecodeNative(FollowLinks(*native));
  } catch (const base::InOutError&) {
    return std::u16string(name);  // a link that cannot be read; OutputFile reports it
  }
}

InputFile::InputFile(std::u16string_view name)
    : handle_(OpenOrThrow(name, O_RDONLY, "Datei nicht lesbar")), name_(name) {
  struct stat status {};
  if (fstat(static_cast<int>(handle_), &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(static_cast<int>(handle_));
    throw posix::SystemError("Datei nicht lesbar", error);
  }
  opened_ = StateOf<State>(status);
}

InputFile::~InputFile() { close(static_cast<int>(handle_)); }

std::size_t InputFile::Read(std::span<char> buffer) {
  const std::size_t size =
      std::min<std::size_t>(buffer.size(), std::numeric_limits<ssize_t>::max());
  for (;;) {
    const ssize_t count = read(static_cast<int>(handle_), buffer.data(), size);
    if (count > 0) return static_cast<std::size_t>(count);
    if (count == 0) {
      // The end of a pass: what was read must still be the file as it was opened.
      CheckUnchanged();
      return 0;
    }
    if (errno != EINTR) throw posix::SystemError("Lesefehler", errno);
  }
}

void InputFile::Rewind() {
  CheckUnchanged();
  if (lseek(static_cast<int>(handle_), 0, SEEK_SET) < 0) {
    throw posix::SystemError("Lesefehler", errno);
  }
}

void InputFile::CheckUnchanged() const {
  struct stat status {};
  if (fstat(static_cast<int>(handle_), &status) != 0) {
    throw posix::SystemError("Lesefehler", errno);
  }
  if (StateOf<State>(status) != opened_) throw base::InOutError(kInputChanged);
}

// The same full path, the file this one has open, or the file that its name leads to now.
bool InputFile::IsSameFile(std::u16string_view name) const {
  const std::optional<std::u16string> path = FullPathName(name);
  if (path && path == FullPathName(name_)) return true;
  const std::optional<struct stat> status = StatOf(name);
  if (status && static_cast<std::uint64_t>(status->st_dev) == opened_.device &&
      static_cast<std::uint64_t>(status->st_ino) == opened_.index) {
    return true;
  }
  return IsSameExistingFile(name_, name);
}

struct OutputFile::Names {
  std::string target;         // where the content goes: the output's name with its links followed
  std::string temporary;      // the new file's name until it is renamed; empty while it has none
  bool device = false;        // a device or a pipe, written directly
  bool unnamed = false;       // the new file has no name until the commit
  std::uint64_t written = 0;  // bytes written so far
  std::uint64_t written_back = 0;  // bytes handed to the disk so far (a multiple of the step)
};

OutputFile::OutputFile(std::u16string_view name, Naming naming)
    : names_(std::make_unique<Names>()) {
  const std::optional<std::string> native = posix::NativeName(name);
  if (!native || native->empty()) throw WriteError(ENOENT);
  // A name the program made is never followed: the commit renames over the name itself, so that
  // a link planted there is replaced rather than written through.
  const bool derived = naming == Naming::kDerived;
  names_->target = derived ? *native : FollowLinks(*native);
  struct stat existing {};
  const bool exists = (derived ? lstat(names_->target.c_str(), &existing)
                               : stat(names_->target.c_str(), &existing)) == 0;
  if (exists && S_ISDIR(existing.st_mode)) throw WriteError(EISDIR);
  if (exists && derived && !S_ISREG(existing.st_mode)) throw base::InOutError(kOutputNotRegular);
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a pipe cannot be replaced, and need not be: it is written as it is.
    names_->device = true;
    handle_ = OpenRetrying(names_->target, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (handle_ < 0) throw WriteError(errno);
    struct stat opened {};
    if (fstat(static_cast<int>(handle_), &opened) != 0 || S_ISREG(opened.st_mode)) {
      // It became a file meanwhile: writing over it would leave its old end behind.
      close(static_cast<int>(handle_));
      throw WriteError(EAGAIN);
    }
    return;
  }
  const std::string base = names_->target.substr(FolderOf(names_->target).size());
  if (base.empty() || base == "." || base == "..") throw WriteError(EISDIR);
  handle_ = posix::CreateUnnamed(FolderOf(names_->target), O_WRONLY, 0666);
  names_->unnamed = handle_ >= 0;
  if (!names_->unnamed) handle_ = CreateTemporary(names_->target, names_->temporary);
  if (exists) {
    // The new content keeps the old file's permissions, writable for its owner as the read-only
    // attribute is cleared on Windows: 0644 stays 0644, 0600 stays 0600, 0444 becomes 0644. A file
    // system that keeps no permissions (FAT, some network shares) refuses; the new file then has
    // the permissions it was made with, which is no reason to fail the save.
    fchmod(static_cast<int>(handle_), (existing.st_mode & 0777) | S_IWUSR);
  }
}

OutputFile::~OutputFile() {
  if (open_) close(static_cast<int>(handle_));
  if (!committed_ && !names_->temporary.empty()) unlink(names_->temporary.c_str());
  if (!names_->device) posix::ForgetRemoval(posix::RemovalSlot::kOutput);
}

void OutputFile::Write(std::string_view bytes) {
  if (!posix::WriteAll(static_cast<int>(handle_), bytes)) {
    throw posix::SystemError("Schreibfehler", errno);
  }
  names_->written += bytes.size();
  if (names_->device) return;
  while (names_->written - names_->written_back >= kWriteBackStep) {
    WriteBackStep(static_cast<int>(handle_), names_->written_back, kWriteBackStep);
    names_->written_back += kWriteBackStep;
  }
}

void OutputFile::Commit(const base::ByteSource& input) {
  if (committed_) return;
  if (!open_) throw WriteError(EBADF);  // a commit that failed before
  const int fd = static_cast<int>(handle_);
  try {
    if (!names_->device) SyncOrThrow(fd);
    if (!names_->unnamed) {
      open_ = false;
      if (close(fd) != 0 && errno != EINTR) throw posix::SystemError("Schreibfehler", errno);
    }
    if (!names_->device) {
      // The last look before the output is replaced: the content must come from the input as it
      // was opened, and the name must not lead to the input (a link changed since the check of
      // the command line).
      input.CheckUnchanged();
      if (input.IsSameFile(posix::DecodeNative(names_->target))) {
        throw base::InOutError(kOutputLeadsToInput);
      }
      // The new file gets a name of its own first and is then renamed over the output, so that
      // the output is replaced in one step; an ending signal in between removes that name.
      const posix::EndingSignalsHeld held;
      if (names_->unnamed) {
        const std::string proc = posix::ProcName(fd);
        names_->temporary = CreateUnderNewName(names_->target, [&proc](const std::string& name) {
          return linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
        posix::RemoveOnEndingSignal(posix::RemovalSlot::kOutput, names_->temporary);
      }
      if (rename(names_->temporary.c_str(), names_->target.c_str()) != 0) {
        throw WriteError(errno);
      }
      posix::ForgetRemoval(posix::RemovalSlot::kOutput);
    }
  } catch (const base::InOutError&) {
    if (!names_->temporary.empty()) unlink(names_->temporary.c_str());
    names_->temporary.clear();
    if (!names_->device) posix::ForgetRemoval(posix::RemovalSlot::kOutput);
    if (open_) close(fd);
    open_ = false;
    throw;
  }
  committed_ = true;
  if (open_) close(fd);
  open_ = false;
  if (!names_->device) SyncFolderOf(names_->target);
}

}  // namespace pgn2dots::platform
