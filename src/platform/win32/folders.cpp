#include <algorithm>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/win32/win_text.h"

namespace pgn2dots::platform {

namespace {

/// Ends the search however the listing ends.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

EntryKind KindOf(const WIN32_FIND_DATAW& data) {
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::kFolder;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::kOther;
  return EntryKind::kFile;
}

/// The name upper-cased by the user's locale, as the file system compares names.
std::u16string UpperCased(std::u16string_view name) {
  std::u16string upper(name);
  for (char16_t& c : upper) c = UpperCaseChar(c);
  return upper;
}

}  // namespace

bool IsFolder(std::u16string_view name) {
  const std::optional<std::wstring> wide = win32::WideName(name);
  if (!wide || wide->empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<FolderEntry> ListFolder(std::u16string_view folder) {
  // "daten" and "daten\" list "daten\*", "C:" lists "C:*" (the current folder of drive C), ""
  // the current folder.
  std::u16string pattern(folder);
  if (!pattern.empty() && pattern.back() != u'\\' && pattern.back() != u'/' &&
      pattern.back() != u':') {
    pattern.push_back(u'\\');
  }
  pattern.push_back(u'*');
  const std::optional<std::wstring> wide = win32::WideName(pattern);
  if (!wide) return {};
  WIN32_FIND_DATAW data{};
  const FindHandle search(
      FindFirstFileExW(wide->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
  if (search.get() == INVALID_HANDLE_VALUE) {
    // A folder that is not there holds nothing; one that is there and cannot be read says why.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME) {
      return {};
    }
    throw win32::SystemError("Ordner nicht lesbar", error);
  }
  std::vector<std::pair<std::u16string, FolderEntry>> found;
  do {
    const std::u16string name = win32::FromWide(data.cFileName);
    if (name == u"." || name == u"..") continue;
    found.push_back({UpperCased(name), FolderEntry{name, KindOf(data)}});
  } while (FindNextFileW(search.get(), &data));
  // Without regard to case first, as the names compare on the disk; the exact names after that.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
  });
  std::vector<FolderEntry> entries;
  entries.reserve(found.size());
  for (auto& item : found) entries.push_back(std::move(item.second));
  return entries;
}

}  // namespace pgn2dots::platform
