/*
 * Opens an unnamed file through O_TMPFILE and gives the /proc name of a descriptor; where
 * O_TMPFILE is not defined, CreateUnnamed always returns -1.
 */
#include "platform/posix/unnamed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pgn2dots::platform::posix {

std::string ProcName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int CreateUnnamed(const std::string& folder, int access, unsigned mode) {
#ifdef O_TMPFILE
  int fd = -1;
  do {
    fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | access | O_CLOEXEC,
              static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat status {};
  // The file is reached again only through its /proc name, so a name that stat cannot use closes
  // it and returns -1.
  if (stat(ProcName(fd).c_str(), &status) != 0) {
    close(fd);
    return -1;
  }
  return fd;
#else
  static_cast<void>(folder);
  static_cast<void>(access);
  static_cast<void>(mode);
  return -1;
#endif
}

}  // namespace pgn2dots::platform::posix
