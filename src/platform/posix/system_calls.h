#pragma once

// The system calls of the POSIX backend that need a loop around them, each looped in one place.

#include <optional>
#include <string>
#include <string_view>

namespace pgn2dots::platform::posix {

/// Writes all bytes to a file descriptor, again after an interruption (EINTR) and a short write;
/// false with errno set on failure (EIO when the system took no byte and said no error).
bool WriteAll(int fd, std::string_view bytes);

/// The target of the symbolic link `path`, however long; none with errno set on failure.
std::optional<std::string> ReadLink(const char* path);

}  // namespace pgn2dots::platform::posix
