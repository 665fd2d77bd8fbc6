#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/byte_source.h"

namespace pgn2dots::fakes {

/// A source of bytes in memory whose reads give fewer bytes than asked for, as a pipe may; how
/// many is up to the kind of source below.
class ShortReads : public base::ByteSource {
 public:
  explicit ShortReads(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(std::span<char> buffer) override {
    const std::size_t count =
        std::min({buffer.size(), bytes_.size() - position_, NextPiece(position_)});
    std::copy_n(bytes_.data() + position_, count, buffer.data());
    position_ += count;
    return count;
  }
  void Rewind() override {
    position_ = 0;
    Restart();
  }

 private:
  /// The most the next read at `position` may give.
  virtual std::size_t NextPiece(std::size_t position) = 0;
  /// Called at every rewind.
  virtual void Restart() {}

  std::string_view bytes_;
  std::size_t position_ = 0;
};

/// Reads of the given sizes, in turn, starting anew at every rewind.
class PieceSource final : public ShortReads {
 public:
  PieceSource(std::string_view bytes, std::vector<std::size_t> pieces)
      : ShortReads(bytes), pieces_(std::move(pieces)) {}

 private:
  std::size_t NextPiece(std::size_t) override { return pieces_[next_++ % pieces_.size()]; }
  void Restart() override { next_ = 0; }

  std::vector<std::size_t> pieces_;
  std::size_t next_ = 0;
};

/// Reads that end at each of the given offsets, and nowhere else before the end of the caller's
/// buffer.
class CutSource final : public ShortReads {
 public:
  CutSource(std::string_view bytes, std::vector<std::size_t> cuts)
      : ShortReads(bytes), cuts_(std::move(cuts)) {
    std::sort(cuts_.begin(), cuts_.end());
  }

 private:
  std::size_t NextPiece(std::size_t position) override {
    const auto cut = std::upper_bound(cuts_.begin(), cuts_.end(), position);
    return cut == cuts_.end() ? SIZE_MAX : *cut - position;
  }

  std::vector<std::size_t> cuts_;
};

/// Reads of 1 to `longest` bytes, drawn from a generator seeded with `seed`: the same for the
/// same seed, other ones in every pass over the source.
class ShortReadSource final : public ShortReads {
 public:
  ShortReadSource(std::string_view bytes, std::uint64_t seed, std::size_t longest)
      : ShortReads(bytes), state_(seed | 1), longest_(longest) {}

 private:
  std::size_t NextPiece(std::size_t) override {
    state_ ^= state_ << 13;  // xorshift64
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return 1 + static_cast<std::size_t>(state_ % longest_);
  }

  std::uint64_t state_;
  std::size_t longest_;
};

}  // namespace pgn2dots::fakes
