#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/posix/ending_signals.h"
#include "platform/posix/posix_text.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/unnamed_file.h"

namespace pgn2dots::platform {

namespace {

constexpr std::size_t kCopyBlock = std::size_t{1} << 16;

/// The system's temporary folder: TMPDIR when set, else /tmp.
std::string TemporaryFolder() {
  const char* const folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

/// Opens what is copied: standard input, or the named device or pipe (a FIFO waits here for its
/// writer).
int OpenSource(std::u16string_view source) {
  if (source.empty()) return STDIN_FILENO;
  const std::optional<std::string> native = posix::NativeName(source);
  if (!native || native->empty()) throw posix::SystemError("Datei nicht lesbar", ENOENT);
  for (;;) {
    const int fd = open(native->c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno != EINTR) throw posix::SystemError("Datei nicht lesbar", errno);
  }
}

}  // namespace

void StandardOutput::Write(std::string_view bytes) {
  if (!posix::WriteAll(STDOUT_FILENO, bytes)) {
    const int error = errno;
    const base::InOutError failure =
        posix::SystemError("Schreibfehler auf der Standardausgabe", error);
    if (error == EPIPE) throw base::OutputClosedError(failure.what(), failure.Reason());
    throw failure;
  }
}

std::optional<FileId> IdentityOfStandardHandle(StandardHandle handle) {
  const int fd = handle == StandardHandle::kInput    ? STDIN_FILENO
                 : handle == StandardHandle::kOutput ? STDOUT_FILENO
                                                     : STDERR_FILENO;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino)};
}

SpooledInput::SpooledInput(std::u16string_view source) {
  const std::string folder = TemporaryFolder();
  int fd = posix::CreateUnnamed(folder, O_RDWR, 0600);
  if (fd >= 0) {
    name_ = posix::DecodeNative(posix::ProcName(fd));
  } else {
    // No file without a name here: a named one, which the ending signals remove.
    std::string path = folder;
    if (path.back() != '/') path.push_back('/');
    path.append("pgn2dots-XXXXXX");
    int create_error = 0;
    {
      // A signal that ends the process removes the file; it is held off until the file is known.
      const posix::EndingSignalsHeld held;
      fd = mkstemp(path.data());
      create_error = errno;
      if (fd >= 0 && !posix::RemoveOnEndingSignal(posix::RemovalSlot::kSpooledInput, path)) {
        close(fd);
        unlink(path.c_str());
        fd = -1;
        create_error = ENAMETOOLONG;
      }
    }
    if (fd < 0) throw posix::SystemError("Datei nicht schreibbar", create_error);
    name_ = posix::DecodeNative(path);
    named_ = true;
  }
  handle_ = fd;
  // Until the constructor is done, the destructor does not run: a failure cleans up here.
  int input = -1;
  const auto fail = [&](const char* what, int error) {
    if (input > STDIN_FILENO) close(input);
    Release();
    throw posix::SystemError(what, error);
  };
  try {
    input = OpenSource(source);
  } catch (const base::InOutError&) {
    Release();
    throw;
  }
  std::string block(kCopyBlock, '\0');
  for (;;) {
    const ssize_t count = read(input, block.data(), block.size());
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) break;
    if (count < 0) fail("Lesefehler", errno);
    if (!posix::WriteAll(fd, std::string_view(block.data(), static_cast<std::size_t>(count))))
      fail("Schreibfehler", errno);
  }
  if (input > STDIN_FILENO) close(input);
}

SpooledInput::~SpooledInput() { Release(); }

void SpooledInput::Release() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  if (named_) {
    if (const std::optional<std::string> native = posix::NativeName(name_)) unlink(native->c_str());
    posix::ForgetRemoval(posix::RemovalSlot::kSpooledInput);
  }
  named_ = false;
}

}  // namespace pgn2dots::platform
