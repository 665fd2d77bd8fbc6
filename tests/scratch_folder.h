#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace pgn2dots::test_support {

/// A fresh folder in the system's temporary folder that is the current directory while it lives;
/// the directory before it comes back, and the folder goes with all in it.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view prefix)
      : path_(std::filesystem::temp_directory_path() /
              (std::string(prefix) + std::to_string(std::random_device{}()))),
        saved_cwd_(std::filesystem::current_path()) {
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(saved_cwd_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path saved_cwd_;
};

}  // namespace pgn2dots::test_support
