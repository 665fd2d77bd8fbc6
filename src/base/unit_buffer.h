#pragma once

#include <cstddef>
#include <utility>

namespace pgn2dots::base {

/// A block of UTF-16 code units that grows without zero-filling and, where the system allows, in
/// place: a large block is moved page by page instead of being copied, so a text of a gigabyte
/// grows in time and memory proportional to its size. Units not yet written hold no defined value
/// and may only be copied.
class UnitBuffer {
 public:
  UnitBuffer() = default;
  UnitBuffer(const UnitBuffer& other);
  UnitBuffer& operator=(const UnitBuffer& other);
  UnitBuffer(UnitBuffer&& other) noexcept { swap(other); }
  UnitBuffer& operator=(UnitBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      swap(other);
    }
    return *this;
  }
  ~UnitBuffer();

  char16_t* data() { return units_; }
  const char16_t* data() const { return units_; }
  /// Units of room.
  std::size_t size() const { return size_; }
  /// Makes room for at least `units`, keeping the contents; grows by half again at the least.
  /// Throws std::bad_alloc.
  void Grow(std::size_t units);
  /// Gives the memory back.
  void Release();
  void swap(UnitBuffer& other) noexcept {
    std::swap(units_, other.units_);
    std::swap(size_, other.size_);
  }

 private:
  char16_t* units_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace pgn2dots::base
