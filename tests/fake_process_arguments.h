#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace pgn2dots::fakes {

/// Hands the given words to the platform as this process's arguments, until destroyed.
class FakeProcessArguments {
 public:
  explicit FakeProcessArguments(std::vector<std::string> words) : words_(std::move(words)) {
    for (std::string& word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
    platform::InitProcess(static_cast<int>(words_.size()), argv_.data());
  }
  ~FakeProcessArguments() { platform::InitProcess(0, nullptr); }
  FakeProcessArguments(const FakeProcessArguments&) = delete;
  FakeProcessArguments& operator=(const FakeProcessArguments&) = delete;

 private:
  std::vector<std::string> words_;
  std::vector<char*> argv_;
};

}  // namespace pgn2dots::fakes
