#include "app/batch_names.h"

#include <cstdint>
#include <optional>
#include <string>

#include "app/file_names.h"
#include "base/errors.h"
#include "platform/platform.h"

namespace pgn2dots::app {

namespace {

bool SameLetter(char16_t a, char16_t b) {
  return a == b || platform::UpperCaseChar(a) == platform::UpperCaseChar(b);
}

/// "*" and "?" alone, without the rules for a pattern's end.
bool MatchesPlainly(std::u16string_view name, std::u16string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t star = std::u16string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || SameLetter(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (star != std::u16string_view::npos) {
      // The last "*" takes one character more.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

/// Collects what the names stand for, each file once.
class Expansion {
 public:
  explicit Expansion(bool expand_wildcards) : expand_wildcards_(expand_wildcards) {}

  void AddName(const std::u16string& name) {
    if (expand_wildcards_ && HasWildcards(name)) {
      AddPattern(name);
    } else if (platform::IsFolder(name)) {
      AddFolder(name);
    } else {
      const std::u16string completed = WithDefaultExtension(name, kInputExtension);
      if (platform::IsExistingFile(completed)) {
        AddFile(completed);
      } else {
        Add(BatchInput::Kind::kMissing, completed);
      }
    }
  }

  std::vector<BatchInput> Take() { return std::move(inputs_); }

 private:
  void Add(BatchInput::Kind kind, std::u16string name) {
    if (!seen_.Add(name)) inputs_.push_back({kind, std::move(name)});
  }

  void AddFile(std::u16string name) { Add(BatchInput::Kind::kFile, std::move(name)); }

  /// The entries of a folder; a folder that cannot be read is reported with the system's reason.
  std::optional<std::vector<platform::FolderEntry>> Entries(const std::u16string& folder) {
    try {
      return platform::ListFolder(folder);
    } catch (const base::InOutError& error) {
      inputs_.push_back({BatchInput::Kind::kUnreadableFolder, folder, error.Reason()});
      return std::nullopt;
    }
  }

  // The files directly in it whose names end with ".pgn"; its subfolders and other files stay.
  void AddFolder(const std::u16string& folder) {
    const std::optional<std::vector<platform::FolderEntry>> entries = Entries(folder);
    if (!entries) return;
    bool found = false;
    for (const platform::FolderEntry& entry : *entries) {
      if (entry.kind != platform::EntryKind::kFile || !IsChessFileName(entry.name)) continue;
      found = true;
      AddFile(InFolder(folder, entry.name));
    }
    if (!found) inputs_.push_back({BatchInput::Kind::kEmptyFolder, folder});
  }

  // The wildcards of the last part: the files and folders of its folder that match, as if each
  // had been named.
  void AddPattern(const std::u16string& pattern) {
    const std::size_t start = LastPartStart(pattern);
    const std::u16string_view folder = std::u16string_view(pattern).substr(0, start);
    const std::u16string_view last = std::u16string_view(pattern).substr(start);
    // "x/*.pgn" looks into x; "*.pgn" into the current folder ("").
    const std::optional<std::vector<platform::FolderEntry>> entries =
        Entries(std::u16string(folder));
    if (!entries) return;
    bool matched = false;
    for (const platform::FolderEntry& entry : *entries) {
      if (entry.kind == platform::EntryKind::kOther || !MatchesWildcards(entry.name, last)) {
        continue;
      }
      matched = true;
      std::u16string name(folder);
      name.append(entry.name);
      if (entry.kind == platform::EntryKind::kFolder) {
        AddFolder(name);
      } else {
        AddFile(std::move(name));
      }
    }
    if (!matched) Add(BatchInput::Kind::kMissing, pattern);
  }

  bool expand_wildcards_;
  FileSet seen_;
  std::vector<BatchInput> inputs_;
};

}  // namespace

bool HasWildcards(std::u16string_view name) {
  return name.find_first_of(u"*?", LastPartStart(name)) != std::u16string_view::npos;
}

bool MatchesWildcards(std::u16string_view name, std::u16string_view pattern) {
  if (MatchesPlainly(name, pattern)) return true;
  if (name.find(u'.') != std::u16string_view::npos) return false;
  // A name without a full stop has an empty extension, which ".*" and "." match.
  if (pattern.ends_with(u".*")) return MatchesPlainly(name, pattern.substr(0, pattern.size() - 2));
  if (pattern.ends_with(u'.')) return MatchesPlainly(name, pattern.substr(0, pattern.size() - 1));
  return false;
}

bool IsBatchForm(const support::CommandLine& params, bool own_window) {
  const std::int32_t count = params.NameCount();
  if (count >= 3 || (own_window && count == 2)) return true;
  if (platform::kProgramExpandsWildcards) {
    for (std::int32_t i = 1; i <= count; ++i) {
      if (HasWildcards(params.NameAt(i))) return true;
    }
  }
  const std::u16string first = params.NameAt(1);
  if (count == 2) {
    // "a b.pgn" reads a.pgn as "a.pgn b.pgn" does; "- b.pgn" is refused as the two-name form.
    return first != kStandardStream &&
           IsChessFileName(WithDefaultExtension(first, kInputExtension)) &&
           IsChessFileName(params.NameAt(2));
  }
  return count == 1 && first != kStandardStream && platform::IsFolder(first);
}

std::vector<BatchInput> ExpandBatchNames(const std::vector<std::u16string>& names,
                                         bool expand_wildcards) {
  Expansion expansion(expand_wildcards);
  for (const std::u16string& name : names) expansion.AddName(name);
  return expansion.Take();
}

}  // namespace pgn2dots::app
