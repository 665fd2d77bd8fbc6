#include "writer/save_output.h"

#include <new>
#include <string>
#include <system_error>

#include "base/code_page.h"
#include "base/errors.h"
#include "platform/platform.h"
#include "support/text_helpers.h"

namespace pgn2dots::writer {

namespace {

/// The output name that stands for standard output.
constexpr std::u16string_view kStandardOutputName = u"-";

/// Completes the progress line with "Fehler!" and says that the output could not be saved and
/// why, after a beep.
void ReportSaveFailure(support::Console& console, std::u16string_view output_name,
                       std::string_view reason) {
  console.Beep();
  console.WriteLine(u"Fehler!");
  console.WriteLine(
      support::FormatText(u"Die Outdatei \"%s\" konnte nicht gespeichert werden!", {output_name}));
  console.WriteLine(u"Grund: " + base::DecodeUtf8(reason));
}

}  // namespace

bool SaveOutput(support::Console& console, std::u16string_view output_name,
                const base::ByteSource& input,
                const std::function<void(base::ByteSink&)>& write_games) {
  console.Write(support::FormatText(u"Speichere \"%s\"...", {output_name}));
  try {
    if (output_name == kStandardOutputName || platform::NamesStandardOutput(output_name)) {
      platform::StandardOutput out;
      write_games(out);
      input.CheckUnchanged();
    } else {
      // The output takes its new content only once all of it is written: a failure on the way
      // (a full disk, the input unreadable or changed) leaves an existing output as it was.
      platform::OutputFile file(output_name);
      write_games(file);
      file.Commit(input);
    }
  } catch (const base::OutputClosedError&) {
    // The reader of standard output has gone (a pager quit early): that was the user's wish, not
    // a failure to report. The progress line is only ended.
    console.WriteLine(u"");
    return false;
  } catch (const base::InOutError& error) {
    ReportSaveFailure(console, output_name, error.Reason());
    return false;
  } catch (const std::bad_alloc&) {
    ReportSaveFailure(console, output_name, "Zu wenig Arbeitsspeicher.");
    return false;
  } catch (const std::system_error& error) {
    // A thread or another resource of the system that could not be had, in the system's words.
    ReportSaveFailure(console, output_name, error.code().message());
    return false;
  }
  console.WriteLine(u"OK.");
  return true;
}

}  // namespace pgn2dots::writer
