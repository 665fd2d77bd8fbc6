#include <algorithm>

#include "base/errors.h"
#include "platform/platform.h"
#include "platform/win32/win_text.h"

namespace pgn2dots::platform {

namespace {

// WideCharToMultiByte takes an int count; longer texts go in pieces that never split a
// surrogate pair.
constexpr std::size_t kEncodeChunk = std::size_t{1} << 24;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

const wchar_t* AsWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

wchar_t* AsWide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }

}  // namespace

std::uint32_t AnsiCodePage() { return GetACP(); }

std::uint32_t InputCodePage() { return GetACP(); }

void AppendEncodedText(std::uint32_t code_page, std::u16string_view text, std::string& bytes) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t count = std::min(text.size() - start, kEncodeChunk);
    if (start + count < text.size() && IsHighSurrogate(text[start + count - 1])) --count;
    const wchar_t* chunk = AsWide(text.data() + start);
    const int chunk_size = static_cast<int>(count);
    const int size =
        WideCharToMultiByte(code_page, 0, chunk, chunk_size, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
      throw win32::SystemError("Textumwandlung", GetLastError());
    }
    const std::size_t offset = bytes.size();
    bytes.resize(offset + static_cast<std::size_t>(size));
    WideCharToMultiByte(code_page, 0, chunk, chunk_size, bytes.data() + offset, size, nullptr,
                        nullptr);
    start += count;
  }
}

std::array<char16_t, 256> SingleByteTable(std::uint32_t code_page) {
  std::array<char16_t, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    const char single = static_cast<char>(byte);
    wchar_t wide = 0;
    if (MultiByteToWideChar(code_page, 0, &single, 1, &wide, 1) == 1) {
      table[byte] = static_cast<char16_t>(wide);
    } else {
      table[byte] = static_cast<char16_t>(byte);
    }
  }
  return table;
}

bool IsMultiByteCodePage(std::uint32_t code_page) {
  if (code_page == kCodePageUtf8) return false;
  CPINFO info{};
  return GetCPInfo(code_page, &info) && info.MaxCharSize > 1;
}

DecodedBytes DecodeMultiByteText(std::uint32_t code_page, std::string_view bytes, bool last,
                                 std::span<char16_t> out) {
  DecodedBytes decoded;
  if (!last) {
    // A lead byte takes the byte behind it as its trail byte, and a trail byte may look like a
    // lead byte; but a byte that is no lead byte always ends a character. So the lead bytes that
    // end the block pair up from the last byte that is none: an odd count ends in a lead byte
    // whose trail byte is still to come ("\x89\x48\x89": the last \x89).
    std::size_t leads = 0;
    while (leads < bytes.size() &&
           IsDBCSLeadByteEx(code_page, static_cast<BYTE>(bytes[bytes.size() - 1 - leads]))) {
      ++leads;
    }
    decoded.held = leads % 2;
  }
  const std::string_view whole = bytes.substr(0, bytes.size() - decoded.held);
  if (whole.empty()) return decoded;
  const int size = MultiByteToWideChar(code_page, 0, whole.data(), static_cast<int>(whole.size()),
                                       AsWide(out.data()), static_cast<int>(out.size()));
  if (size <= 0) {
    throw win32::SystemError("Textumwandlung", GetLastError());
  }
  decoded.units = static_cast<std::size_t>(size);
  return decoded;
}

char16_t UpperCaseChar(char16_t c) {
  wchar_t wide = static_cast<wchar_t>(c);
  CharUpperBuffW(&wide, 1);
  return static_cast<char16_t>(wide);
}

namespace win32 {

std::optional<std::wstring> WideName(std::u16string_view text) {
  if (text.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return std::wstring(text.begin(), text.end());
}

std::u16string FromWide(std::wstring_view wide) { return std::u16string(wide.begin(), wide.end()); }

base::InOutError SystemError(std::string_view what, DWORD error) {
  std::string reason;
  wchar_t message[512];
  // Language 0: the user's language, as the system offers it.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, message, static_cast<DWORD>(std::size(message)), nullptr);
  while (length > 0 && (message[length - 1] == L'\r' || message[length - 1] == L'\n' ||
                        message[length - 1] == L' ')) {
    --length;
  }
  const int size = length == 0 ? 0
                               : WideCharToMultiByte(CP_UTF8, 0, message, static_cast<int>(length),
                                                     nullptr, 0, nullptr, nullptr);
  if (size > 0) {
    reason.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, message, static_cast<int>(length), reason.data(), size, nullptr,
                        nullptr);
  } else {
    reason = "Fehler " + std::to_string(error);
  }
  return base::InOutError(std::string(what) + ": " + reason, reason);
}

}  // namespace win32

}  // namespace pgn2dots::platform
