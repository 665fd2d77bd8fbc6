#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/platform.h"
#include "platform/posix/posix_text.h"
#include "support/errors.h"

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
  if (!native || native->empty()) throw support::InOutError(posix::SystemErrorText(what, ENOENT));
  const int fd = OpenRetrying(*native, flags | O_CLOEXEC);
  if (fd < 0) throw support::InOutError(posix::SystemErrorText(what, errno));
  return fd;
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

bool IsSameExistingFile(std::u16string_view a, std::u16string_view b) {
  const std::optional<struct stat> first = StatOf(a);
  const std::optional<struct stat> second = StatOf(b);
  return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

void ClearFileAttributes(std::u16string_view name) {
  const std::optional<std::string> native = posix::NativeName(name);
  struct stat status {};
  if (!native || native->empty() || stat(native->c_str(), &status) != 0) return;
  if ((status.st_mode & S_IWUSR) != 0) return;
  chmod(native->c_str(), (status.st_mode & 07777) | S_IWUSR);
}

InputFile::InputFile(std::u16string_view name)
    : handle_(OpenOrThrow(name, O_RDONLY, "Datei nicht lesbar")) {
  struct stat status {};
  if (fstat(static_cast<int>(handle_), &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(static_cast<int>(handle_));
    throw support::InOutError(posix::SystemErrorText("Datei nicht lesbar", error));
  }
}

InputFile::~InputFile() { close(static_cast<int>(handle_)); }

std::size_t InputFile::Read(std::span<char> buffer) {
  const std::size_t size =
      std::min<std::size_t>(buffer.size(), std::numeric_limits<ssize_t>::max());
  for (;;) {
    const ssize_t count = read(static_cast<int>(handle_), buffer.data(), size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) throw support::InOutError(posix::SystemErrorText("Lesefehler", errno));
  }
}

void InputFile::Rewind() {
  if (lseek(static_cast<int>(handle_), 0, SEEK_SET) < 0) {
    throw support::InOutError(posix::SystemErrorText("Lesefehler", errno));
  }
}

OutputFile::OutputFile(std::u16string_view name)
    : handle_(OpenOrThrow(name, O_WRONLY | O_CREAT | O_TRUNC, "Datei nicht schreibbar")) {}

OutputFile::~OutputFile() {
  if (open_) close(static_cast<int>(handle_));
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      throw support::InOutError(posix::SystemErrorText("Schreibfehler", written < 0 ? errno : EIO));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void OutputFile::Close() {
  if (!open_) return;
  open_ = false;
  if (close(static_cast<int>(handle_)) != 0 && errno != EINTR) {
    throw support::InOutError(posix::SystemErrorText("Schreibfehler", errno));
  }
}

}  // namespace pgn2dots::platform
