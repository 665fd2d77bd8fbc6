#pragma once

// Text helpers shared by the files of the POSIX backend.

#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"

namespace pgn2dots::platform::posix {

/// Bytes from the system (arguments, paths, environment, keys) as text, in the ANSI code page.
/// Nothing is lost: under UTF-8 each byte of an invalid sequence becomes a lone low surrogate,
/// U+DC80 to U+DCFF, which NativeName turns back into the byte.
std::u16string DecodeNative(std::string_view bytes);

/// A name as the bytes the system takes, in the ANSI code page, with the bytes that DecodeNative
/// escaped restored: NativeName(DecodeNative(b)) is b. None when the name holds U+0000, which no
/// system name can contain.
std::optional<std::string> NativeName(std::u16string_view name);

/// The error "<what>: <reason>", the reason being the system's text for the error number in the
/// language of the user's locale.
base::InOutError SystemError(std::string_view what, int error);

}  // namespace pgn2dots::platform::posix
