#include "writer/save_output.h"

#include <new>
#include <string>
#include <system_error>

#include "base/errors.h"

namespace pgn2dots::writer {

namespace {

/// The output name that stands for standard output.
constexpr std::u16string_view kStandardOutputName = u"-";

}  // namespace

OutputTarget::OutputTarget(std::u16string_view output_name, platform::OutputFile::Naming naming) {
  if (output_name == kStandardOutputName || platform::NamesStandardOutput(output_name)) {
    standard_output_.emplace();
  } else {
    file_.emplace(output_name, naming);
  }
}

base::ByteSink& OutputTarget::Sink() {
  if (file_) return *file_;
  return *standard_output_;
}

void OutputTarget::Commit(const base::ByteSource& input) {
  if (file_) {
    file_->Commit(input);
  } else {
    input.CheckUnchanged();
  }
}

SaveResult SaveOutput(const std::function<void()>& save) {
  using Outcome = SaveResult::Outcome;
  try {
    save();
  } catch (const base::OutputClosedError&) {
    // The reader of standard output has gone (a pager quit early): that was the user's wish.
    return {.outcome = Outcome::kReaderGone, .reason = {}};
  } catch (const base::InOutError& error) {
    return {.outcome = Outcome::kFailed, .reason = error.Reason()};
  } catch (const std::bad_alloc&) {
    return {.outcome = Outcome::kFailed, .reason = "Zu wenig Arbeitsspeicher."};
  } catch (const std::system_error& error) {
    // A thread or another resource of the system that could not be had, in the system's words.
    return {.outcome = Outcome::kFailed, .reason = error.code().message()};
  }
  return {};
}

}  // namespace pgn2dots::writer
