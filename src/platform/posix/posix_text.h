#pragma once

// Text helpers shared by the files of the POSIX backend.

#include <optional>
#include <string>
#include <string_view>

namespace pgn2dots::platform::posix {

/// Bytes from the system (arguments, paths, environment, keys) as text, in the ANSI code page.
std::u16string DecodeNative(std::string_view bytes);

/// A name as the bytes the system takes, in the ANSI code page; none when the name holds U+0000,
/// which no system name can contain.
std::optional<std::string> NativeName(std::u16string_view name);

/// "<what>: <the system's text for the error number>".
std::string SystemErrorText(std::string_view what, int error);

}  // namespace pgn2dots::platform::posix
