#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>

#include "base/code_page.h"
#include "platform/platform.h"
#include "platform/posix/posix_text.h"

namespace pgn2dots::platform {

namespace {

struct LocaleState {
  std::uint32_t ansi_code_page = kCodePage1252;
  locale_t case_locale = static_cast<locale_t>(nullptr);
};

bool IsUtf8CharsetName(const char* name) {
  if (name == nullptr) return false;
  return strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0;
}

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG) decides the ANSI code page.
// Upper-casing uses the same locale, unless its case table covers ASCII only (the C and POSIX
// locales): then the Unicode table of C.UTF-8 takes its place, so that "ä" still becomes "Ä".
LocaleState ReadLocale() {
  LocaleState state;
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user != static_cast<locale_t>(nullptr)) {
    if (IsUtf8CharsetName(nl_langinfo_l(CODESET, user))) state.ansi_code_page = kCodePageUtf8;
    if (towupper_l(0xE4, user) == 0xC4) {
      state.case_locale = user;
      return state;
    }
    freelocale(user);
  }
  state.case_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return state;
}

const LocaleState& Locale() {
  static const LocaleState state = ReadLocale();
  return state;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// A byte that does not fit the locale's encoding stands for itself as a lone low surrogate,
// U+DC80 to U+DCFF: "m\xFCller.pgn" reads as "m" U+DCFC "ller.pgn" under UTF-8 and opens the same
// file again. Valid UTF-8 never decodes to a lone surrogate, so no name is read two ways, and the
// console shows such a character as U+FFFD like any other lone surrogate.
constexpr char16_t kEscapeBase = base::kEscapedByteBase;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

/// The unit at `i` is an escaped byte: U+DC80..U+DCFF, and not the second half of a pair.
bool IsEscapedByte(std::u16string_view text, std::size_t i) {
  return text[i] >= kEscapeBase + 0x80 && text[i] <= kEscapeBase + 0xFF &&
         (i == 0 || !IsHighSurrogate(text[i - 1]));
}

}  // namespace

std::uint32_t AnsiCodePage() { return Locale().ansi_code_page; }

std::uint32_t InputCodePage() { return kCodePage1252; }

void AppendEncodedText(std::uint32_t code_page, std::u16string_view text, std::string& bytes) {
  if (code_page == kCodePageUtf8) {
    base::AppendUtf8(text, bytes);
  } else {
    base::AppendWindows1252(text, bytes);
  }
}

std::array<char16_t, 256> SingleByteTable(std::uint32_t /*code_page*/) {
  return base::Windows1252Table();
}

bool IsMultiByteCodePage(std::uint32_t /*code_page*/) { return false; }

DecodedBytes DecodeMultiByteText(std::uint32_t /*code_page*/, std::string_view bytes, bool /*last*/,
                                 std::span<char16_t> out) {
  const std::array<char16_t, 256>& table = base::Windows1252Table();
  const std::size_t count = std::min(bytes.size(), out.size());
  for (std::size_t i = 0; i < count; ++i) out[i] = table[static_cast<unsigned char>(bytes[i])];
  return {.units = count, .held = 0};
}

char16_t UpperCaseChar(char16_t c) {
  if (IsSurrogate(c)) return c;
  const locale_t locale = Locale().case_locale;
  const wint_t upper =
      locale != static_cast<locale_t>(nullptr) ? towupper_l(c, locale) : towupper(c);
  if (upper > 0xFFFF || IsSurrogate(upper)) return c;
  return static_cast<char16_t>(upper);
}

namespace posix {

std::u16string DecodeNative(std::string_view bytes) {
  if (AnsiCodePage() == kCodePageUtf8) {
    return base::DecodeUtf8(bytes, base::InvalidUtf8::kEscapeBytes);
  }
  const std::array<char16_t, 256>& table = base::Windows1252Table();
  std::u16string text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[i] = table[static_cast<unsigned char>(bytes[i])];
  }
  return text;
}

std::optional<std::string> NativeName(std::u16string_view name) {
  if (name.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  std::string bytes;
  // Runs of text between escaped bytes go through the code page; an escaped byte is the byte.
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!IsEscapedByte(name, i)) continue;
    AppendEncodedText(AnsiCodePage(), name.substr(start, i - start), bytes);
    bytes.push_back(static_cast<char>(name[i] - kEscapeBase));
    start = i + 1;
  }
  AppendEncodedText(AnsiCodePage(), name.substr(start), bytes);
  return bytes;
}

base::InOutError SystemError(std::string_view what, int error) {
  // The C library's text in the language of the user's locale (LC_MESSAGES), in its character
  // set (LC_CTYPE); the C locale's English text where the locale cannot be had.
  static const locale_t messages =
      newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  const char* const text = messages != static_cast<locale_t>(nullptr) ? strerror_l(error, messages)
                                                                      : std::strerror(error);
  std::string reason;
  base::AppendUtf8(DecodeNative(text), reason);
  return base::InOutError(std::string(what) + ": " + reason, reason);
}

}  // namespace posix

}  // namespace pgn2dots::platform
