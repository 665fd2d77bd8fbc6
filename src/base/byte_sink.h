#pragma once

#include <string_view>

namespace pgn2dots::base {

/// Where the bytes of an output go: a file, or memory in tests and fuzzing.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Writes all bytes; throws InOutError when they cannot be written.
  virtual void Write(std::string_view bytes) = 0;
};

}  // namespace pgn2dots::base
