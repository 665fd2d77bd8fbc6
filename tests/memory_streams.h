#pragma once

// Bytes in memory as the input and the output of a conversion, so that the reader's and the
// writer's tests (and the fuzzers and micro-benchmarks) never touch the disk.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/byte_sink.h"
#include "base/byte_source.h"

namespace pgn2dots::fakes {

/// A ByteSource over bytes held in memory.
class MemorySource final : public base::ByteSource {
 public:
  explicit MemorySource(std::span<const char> bytes) : bytes_(bytes) {}
  std::size_t Read(std::span<char> buffer) override {
    const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
    std::copy_n(bytes_.data() + position_, count, buffer.data());
    position_ += count;
    return count;
  }
  void Rewind() override { position_ = 0; }

 private:
  std::span<const char> bytes_;
  std::size_t position_ = 0;
};

/// A ByteSink that keeps the bytes in memory.
class StringSink final : public base::ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace pgn2dots::fakes
