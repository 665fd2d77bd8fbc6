/*
 * Forms file names as plain text. It finds where a name's last part and its extension begin, using
 * the platform's path separators. It joins a folder and a name, replaces or supplies extensions,
 * and recognizes chess files by their extension, ignoring case for ASCII letters.
 */
#include "app/file_names.h"

#include <string>

#include "platform/platform.h"

namespace pgn2dots::app {

namespace {

// The extension of the text outputs; OutputExtension chooses it for every form except BRF.
constexpr std::u16string_view kOutExtension = u".txt";
constexpr std::u16string_view kBrfExtension = u".brf";

/// Where the extension of a name begins: its last "." behind every path separator; npos when it
/// has none ("daten.alt\partie").
std::size_t ExtensionStart(std::u16string_view name) {
  // Searching for the dot and every separator together finds the last of either; the name has an
  // extension only when that last character is the dot.
  std::u16string stops(u".");
  stops.append(platform::PathSeparators());
  const std::size_t last = name.find_last_of(stops);
  return last != std::u16string_view::npos && name[last] == u'.' ? last : std::u16string_view::npos;
}

}  // namespace

std::size_t LastPartStart(std::u16string_view name) {
  const std::size_t last = name.find_last_of(platform::PathSeparators());
  // With no separator the whole name is its last part, so the start is 0; a separator at index 5
  // gives 6.
  return last == std::u16string_view::npos ? 0 : last + 1;
}

std::u16string InFolder(std::u16string_view folder, std::u16string_view name) {
  std::u16string joined(folder);
  const std::u16string_view separators = platform::PathSeparators();
  // An empty folder gives the name alone; otherwise the platform's first separator is added only
  // when the folder does not already end in one, so no separator is doubled.
  if (!joined.empty() && separators.find(joined.back()) == std::u16string_view::npos) {
    joined.push_back(separators.front());
  }
  joined.append(name);
  return joined;
}

std::u16string_view OutputExtension(writer::OutputForm form) {
  return form == writer::OutputForm::kBrf ? kBrfExtension : kOutExtension;
}

bool IsChessFileName(std::u16string_view name) {
  // A name shorter than the extension cannot end with it.
  if (name.size() < kInputExtension.size()) return false;
  const std::u16string_view end = name.substr(name.size() - kInputExtension.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char16_t c = end[i];
    // Only A to Z are lowered before comparing, so "X.PGN" matches, while every other character is
    // compared as it is against kInputExtension as stored.
    if ((c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c) !=
        kInputExtension[i]) {
      return false;
    }
  }
  return true;
}

std::u16string WithDefaultExtension(std::u16string_view name,
                                    std::u16string_view default_extension) {
  // "partie." has the extension "."; in "daten.alt\partie" the last "." stands before a
  // separator, so the name has none.
  std::u16string result(name);
  if (ExtensionStart(name) == std::u16string_view::npos) result.append(default_extension);
  return result;
}

std::u16string WithExtension(std::u16string_view name, std::u16string_view extension) {
  // With no extension, ExtensionStart gives npos and substr keeps the whole name, so "partie" and
  // "partie.pgn" both become "partie.brf".
  std::u16string result(name.substr(0, ExtensionStart(name)));
  result.append(extension);
  return result;
}

}  // namespace pgn2dots::app
