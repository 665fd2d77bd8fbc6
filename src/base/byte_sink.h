#pragma once

#include <string>
#include <string_view>

namespace pgn2dots::base {

/// Where the bytes of an output go: a file, or memory in tests and fuzzing.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Writes all bytes; throws InOutError when they cannot be written.
  virtual void Write(std::string_view bytes) = 0;
};

/// A ByteSink that keeps the bytes in memory.
class StringSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace pgn2dots::base
