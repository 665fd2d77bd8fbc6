/*
 * Owns a malloc'd block of UTF-16 units that Grow enlarges with realloc, by half again at the
 * least; a copy takes exactly the source's room.
 */
#include "base/unit_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pgn2dots::base {

UnitBuffer::UnitBuffer(const UnitBuffer& other) {
  if (other.size_ == 0) return;
  Grow(other.size_);
  std::memcpy(units_, other.units_, other.size_ * sizeof(char16_t));
}

UnitBuffer& UnitBuffer::operator=(const UnitBuffer& other) {
  // Copy and swap: a failed allocation leaves this buffer as it was.
  if (this != &other) UnitBuffer(other).swap(*this);
  return *this;
}

UnitBuffer::~UnitBuffer() { std::free(units_); }

void UnitBuffer::Grow(std::size_t units) {
  if (units <= size_) return;
  // From 100 units, Grow(101) makes 150, so a series of small Grow calls stays linear in total.
  const std::size_t new_size = std::max(units, size_ + size_ / 2);
  if (new_size > static_cast<std::size_t>(-1) / sizeof(char16_t)) throw std::bad_alloc();
  // realloc moves a large block's pages where the system can, instead of copying them.
  void* const grown = std::realloc(units_, new_size * sizeof(char16_t));
  if (grown == nullptr) throw std::bad_alloc();
  units_ = static_cast<char16_t*>(grown);
  size_ = new_size;
}

void UnitBuffer::Release() {
  std::free(units_);
  units_ = nullptr;
  size_ = 0;
}

}  // namespace pgn2dots::base
