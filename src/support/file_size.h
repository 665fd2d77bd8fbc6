#pragma once

#include <cstdint>
#include <string_view>

namespace pgn2dots::support {

/// Size in bytes of the file the name denotes (relative names against the current directory);
/// -1 when no directory entry matches.
std::int64_t GetFileSize(std::u16string_view file_name);

}  // namespace pgn2dots::support
