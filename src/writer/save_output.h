#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "platform/platform.h"

namespace pgn2dots::writer {

/// Where the output goes. The output "-" (or the system's name of it, /dev/stdout) is standard
/// output, written as the text comes; any other name gets a new file that takes the output's
/// place in one step on Commit, so that on any failure an existing output stays as it was.
class OutputTarget {
 public:
  /// Opens the output; throws base::InOutError when it cannot. `naming` says who named an output
  /// file (platform::OutputFile::Naming).
  explicit OutputTarget(std::u16string_view output_name,
                        platform::OutputFile::Naming naming = platform::OutputFile::Naming::kTyped);
  /// Where the output text is written.
  base::ByteSink& Sink();
  /// Completes the output once all of it is written, when the input is unchanged; throws
  /// base::InOutError otherwise.
  void Commit(const base::ByteSource& input);

 private:
  std::optional<platform::StandardOutput> standard_output_;
  std::optional<platform::OutputFile> file_;
};

/// How a save ended.
struct SaveResult {
  enum class Outcome : std::uint8_t {
    kSaved,
    kFailed,      // `reason` (UTF-8) says why
    kReaderGone,  // the reader of standard output has gone (a closed pipe): no failure to report
  };
  Outcome outcome = Outcome::kSaved;
  std::string reason;
};

/// Runs `save` (open an OutputTarget, write into it, commit it) and says how it ended: a failure
/// to read, write or commit, running out of memory ("Zu wenig Arbeitsspeicher.") and a resource
/// the system refuses (a thread) are failures with their reason.
SaveResult SaveOutput(const std::function<void()>& save);

}  // namespace pgn2dots::writer
