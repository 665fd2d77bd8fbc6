#pragma once

// Text helpers shared by the files of the Win32 backend.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"

namespace pgn2dots::platform::win32 {

/// A text as a null-terminated name for the wide API; none when it holds U+0000, which no name
/// can contain.
std::optional<std::wstring> WideName(std::u16string_view text);

/// Wide characters of the API as text.
std::u16string FromWide(std::wstring_view wide);

/// The error "<what>: <reason>", the reason being the system's message for the error code in the
/// user's language.
base::InOutError SystemError(std::string_view what, DWORD error);

}  // namespace pgn2dots::platform::win32
