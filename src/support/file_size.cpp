/*
 * Resolves the name to a full path, then gives the size of the first directory entry matching it.
 */
#include "support/file_size.h"

#include "platform/platform.h"

namespace pgn2dots::support {

std::int64_t GetFileSize(std::u16string_view file_name) {
  const std::optional<std::u16string> full_path = platform::FullPathName(file_name);
  // An unresolvable or empty path gives -1 without searching.
  if (!full_path || full_path->empty()) return -1;
  return platform::FindFirstEntrySize(*full_path);
}

}  // namespace pgn2dots::support
