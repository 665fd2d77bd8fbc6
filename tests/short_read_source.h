#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "support/byte_source.h"

namespace pgn2dots::fakes {

/// A source that gives its bytes in reads of 1 to `longest` bytes, as a pipe may, drawn from a
/// generator seeded with `seed`: the same for the same seed, other ones in every pass over it.
class ShortReadSource final : public support::ByteSource {
 public:
  ShortReadSource(std::string_view bytes, std::uint64_t seed, std::size_t longest)
      : bytes_(bytes), state_(seed | 1), longest_(longest) {}
  std::size_t Read(std::span<char> buffer) override {
    state_ ^= state_ << 13;  // xorshift64
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    const std::size_t piece = 1 + static_cast<std::size_t>(state_ % longest_);
    const std::size_t count = std::min({buffer.size(), bytes_.size() - position_, piece});
    std::copy_n(bytes_.data() + position_, count, buffer.data());
    position_ += count;
    return count;
  }
  void Rewind() override { position_ = 0; }

 private:
  std::string_view bytes_;
  std::uint64_t state_;
  std::size_t longest_;
  std::size_t position_ = 0;
};

}  // namespace pgn2dots::fakes
