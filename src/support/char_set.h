#pragma once

#include <bitset>

namespace pgn2dots::support {

/// A set of 8-bit character codes; a character above 255 is never a member.
class CharSet {
 public:
  CharSet() = default;
  CharSet(std::initializer_list<char16_t> members) {
    for (char16_t c : members) Include(c);
  }
  void Include(char16_t c) {
    if (c <= 255) bits_.set(c);
  }
  bool Contains(char16_t c) const { return c <= 255 && bits_.test(c); }

 private:
  std::bitset<256> bits_;
};

}  // namespace pgn2dots::support
