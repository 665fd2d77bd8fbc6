/*
 * Lists a folder's entries sorted by their names' native bytes, each with its kind as stat sees it
 * through links, and tells whether a name is a folder. FolderStream closes the open listing on
 * every way out of ListFolder, thrown errors included.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/posix/posix_text.h"

namespace pgn2dots::platform {

namespace {

// Callers pass a stat that followed links, so a link is classed by its target; devices, pipes and
// sockets are kOther.
EntryKind KindOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(status.st_mode)) return EntryKind::kFile;
  return EntryKind::kOther;
}

/// Closes the folder however the listing ends.
class FolderStream {
 public:
  explicit FolderStream(DIR* stream) : stream_(stream) {}
  ~FolderStream() {
    if (stream_ != nullptr) closedir(stream_);
  }
  FolderStream(const FolderStream&) = delete;
  FolderStream& operator=(const FolderStream&) = delete;
  DIR* get() const { return stream_; }

 private:
  DIR* stream_;
};

}  // namespace

bool IsFolder(std::u16string_view name) {
  const std::optional<std::string> native = posix::NativeName(name);
  struct stat status {};
  return native && !native->empty() && stat(native->c_str(), &status) == 0 &&
         S_ISDIR(status.st_mode);
}

std::vector<FolderEntry> ListFolder(std::u16string_view folder) {
  // An empty name lists the current folder.
  const std::optional<std::string> native =
      folder.empty() ? std::optional<std::string>(".") : posix::NativeName(folder);
  if (!native || native->empty()) return {};
  const FolderStream stream(opendir(native->c_str()));
  if (stream.get() == nullptr) {
    // A folder that is not there holds nothing; one that is there and cannot be read says why.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    throw posix::SystemError("Ordner nicht lesbar", errno);
  }
  const int folder_fd = dirfd(stream.get());
  // The names as the system's bytes first: they give the order.
  std::vector<std::pair<std::string, EntryKind>> found;
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* const entry = readdir(stream.get());
    if (entry == nullptr) {
      if (errno != 0) throw posix::SystemError("Ordner nicht lesbar", errno);
      break;
    }
    const std::string name(entry->d_name);
    if (name == "." || name == "..") continue;
    struct stat status {};
    // Flags 0 follows links, and the name is looked up relative to the open folder, so it need not
    // be joined to the folder's path.
    const EntryKind kind = fstatat(folder_fd, name.c_str(), &status, 0) == 0
                               ? KindOf(status)
                               : EntryKind::kOther;  // a link that leads nowhere
    found.emplace_back(name, kind);
  }
  // Entry names are unique, so only the bytes decide: "Zug" sorts before "alt", since 'Z' is 0x5A
  // and 'a' is 0x61.
  std::sort(found.begin(), found.end());
  std::vector<FolderEntry> entries;
  entries.reserve(found.size());
  for (const auto& [name, kind] : found) entries.push_back({posix::DecodeNative(name), kind});
  return entries;
}

}  // namespace pgn2dots::platform
