#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace pgn2dots::base {

/// A stream of bytes that can be read again from its start: the input of a conversion, a file (or
/// bytes in memory in the tests). The reader never needs more than this, so its tests never touch
/// the disk.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to buffer.size() bytes; returns how many were read, 0 only at the end.
  /// Throws InOutError when the source cannot be read.
  virtual std::size_t Read(std::span<char> buffer) = 0;
  /// Goes back to the first byte.
  virtual void Rewind() = 0;
  /// Throws InOutError when the source is no longer what it was when it was opened (a file that
  /// another program changed meanwhile), so that no result mixes two texts. Bytes in memory stay.
  virtual void CheckUnchanged() const {}
  /// True when the name leads to the file this source reads; never for bytes in memory.
  virtual bool IsSameFile(std::u16string_view /*name*/) const { return false; }
};

}  // namespace pgn2dots::base
