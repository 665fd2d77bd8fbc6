/*
 * Hands out bytes held in memory, copying from a position that each Read advances; at the end it
 * returns 0.
 */
#include "base/byte_source.h"

#include <algorithm>

namespace pgn2dots::base {

std::size_t MemorySource::Read(std::span<char> buffer) {
  const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
  std::copy_n(bytes_.data() + position_, count, buffer.data());
  position_ += count;
  return count;
}

}  // namespace pgn2dots::base
