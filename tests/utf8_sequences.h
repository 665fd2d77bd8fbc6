#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace pgn2dots::fakes {

/// Every lead byte with every second byte, and continuation bytes behind them up to the length
/// the lead asks for: each sequence of two to four bytes that the UTF-8 rule must judge, valid or
/// not.
inline std::vector<std::string> EveryLeadAndSecondByte() {
  std::vector<std::string> sequences;
  for (unsigned lead = 0; lead < 256; ++lead) {
    for (unsigned second = 0; second < 256; ++second) {
      const std::size_t longest = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      for (std::size_t length = 2; length <= longest; ++length) {
        std::string bytes{static_cast<char>(lead), static_cast<char>(second)};
        bytes.resize(length, '\x80');
        sequences.push_back(std::move(bytes));
      }
    }
  }
  return sequences;
}

}  // namespace pgn2dots::fakes
