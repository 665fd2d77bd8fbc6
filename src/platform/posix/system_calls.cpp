#include "platform/posix/system_calls.h"

#include <unistd.h>

#include <cerrno>

namespace pgn2dots::platform::posix {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<std::string> ReadLink(const char* path) {
  // readlink cuts a long target off without a word: a buffer it fills is read again, larger.
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlink(path, target.data(), target.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace pgn2dots::platform::posix
