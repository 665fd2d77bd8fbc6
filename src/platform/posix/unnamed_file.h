#pragma once

// Files without a name (O_TMPFILE): the system removes them however the process ends, SIGKILL
// included, so that nothing of them can be left behind.

#include <string>

namespace pgn2dots::platform::posix {

/// The name under which a file descriptor of this process can be opened or linked.
std::string ProcName(int fd);

/// A new file without a name in `folder` ("" is the current folder), open for `access` (O_WRONLY
/// or O_RDWR), with `mode` less the umask once it is linked; -1 where the system or its file system
/// has none, or where its name in /proc, through which it is opened again or linked, cannot be
/// used.
int CreateUnnamed(const std::string& folder, int access, unsigned mode);

}  // namespace pgn2dots::platform::posix
