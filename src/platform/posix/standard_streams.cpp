#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/posix/posix_text.h"

namespace pgn2dots::platform {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t kCopyBlock = std::size_t{1} << 16;

// The spooled file to remove when a signal ends the process: a fixed buffer, as a signal handler
// may only read what needs no allocation.
char spooled_path[PATH_MAX];
volatile sig_atomic_t spooled_path_set = 0;

void RemoveSpooledFileAndRaise(int signal_number) {
  if (spooled_path_set) unlink(spooled_path);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

/// Writes all bytes to a file descriptor; false with errno set on failure.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

/// The system's temporary folder: TMPDIR when set, else /tmp.
std::string TemporaryFolder() {
  const char* const folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

}  // namespace

void StandardOutput::Write(std::string_view bytes) {
  if (!WriteAll(STDOUT_FILENO, bytes.data(), bytes.size())) {
    throw posix::SystemError("Schreibfehler auf der Standardausgabe", errno);
  }
}

SpooledInput::SpooledInput() {
  std::string path = TemporaryFolder();
  if (path.back() != '/') path.push_back('/');
  path.append("pgn2dots-XXXXXX");
  if (path.size() >= sizeof spooled_path)
    throw posix::SystemError("Datei nicht schreibbar", ENAMETOOLONG);
  // Signals that end the process remove the file; they are held off until it is known.
  sigset_t ending;
  sigset_t previous;
  sigemptyset(&ending);
  for (const int signal_number : kEndingSignals) sigaddset(&ending, signal_number);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  const int fd = mkstemp(path.data());
  const int create_error = errno;
  if (fd >= 0) {
    std::memcpy(spooled_path, path.c_str(), path.size() + 1);
    spooled_path_set = 1;
    struct sigaction remove {};
    remove.sa_handler = RemoveSpooledFileAndRaise;
    sigemptyset(&remove.sa_mask);
    for (const int signal_number : kEndingSignals) {
      struct sigaction before {};
      // Signals the process ignores stay ignored.
      if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
        sigaction(signal_number, &remove, nullptr);
      }
    }
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) throw posix::SystemError("Datei nicht schreibbar", create_error);
  name_ = posix::DecodeNative(path);

  const auto fail = [&](const char* what, int error) {
    close(fd);
    unlink(path.c_str());
    spooled_path_set = 0;
    throw posix::SystemError(what, error);
  };
  std::string block(kCopyBlock, '\0');
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, block.data(), block.size());
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) break;
    if (count < 0) fail("Lesefehler", errno);
    if (!WriteAll(fd, block.data(), static_cast<std::size_t>(count))) fail("Schreibfehler", errno);
  }
  if (close(fd) != 0) {
    const int error = errno;
    unlink(path.c_str());
    spooled_path_set = 0;
    throw posix::SystemError("Schreibfehler", error);
  }
}

SpooledInput::~SpooledInput() {
  if (spooled_path_set) unlink(spooled_path);
  spooled_path_set = 0;
}

}  // namespace pgn2dots::platform
