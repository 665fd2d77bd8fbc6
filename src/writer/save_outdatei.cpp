#include "writer/save_outdatei.h"

#include <new>
#include <string>
#include <system_error>

#include "base/code_page.h"
#include "base/errors.h"
#include "platform/platform.h"
#include "support/kv_utils.h"

namespace pgn2dots::writer {

namespace {

/// The output name that stands for standard output.
constexpr std::u16string_view kStandardOutputName = u"-";

/// Completes the progress line with "Fehler!" and says that the output could not be saved and
/// why, after a beep.
void ReportSaveFailure(support::KvKonsole& konsole, std::u16string_view outdatei,
                       std::string_view reason) {
  konsole.Beep();
  konsole.WriteLnKonsole(u"Fehler!");
  konsole.WriteLnKonsole(
      support::FormatText(u"Die Outdatei \"%s\" konnte nicht gespeichert werden!", {outdatei}));
  konsole.WriteLnKonsole(u"Grund: " + base::DecodeUtf8(reason));
}

}  // namespace

bool SaveOutdatei(support::KvKonsole& konsole, std::u16string_view outdatei,
                  const base::ByteSource& input,
                  const std::function<void(base::ByteSink&)>& write_games) {
  konsole.WriteKonsole(support::FormatText(u"Speichere \"%s\"...", {outdatei}));
  try {
    if (outdatei == kStandardOutputName || platform::NamesStandardOutput(outdatei)) {
      platform::StandardOutput out;
      write_games(out);
      input.CheckUnchanged();
    } else {
      // The output takes its new content only once all of it is written: a failure on the way
      // (a full disk, the input unreadable or changed) leaves an existing output as it was.
      platform::OutputFile file(outdatei);
      write_games(file);
      file.Commit(input);
    }
  } catch (const base::OutputClosedError&) {
    // The reader of standard output has gone (a pager quit early): that was the user's wish, not
    // a failure to report. The progress line is only ended.
    konsole.WriteLnKonsole(u"");
    return false;
  } catch (const base::InOutError& error) {
    ReportSaveFailure(konsole, outdatei, error.Reason());
    return false;
  } catch (const std::bad_alloc&) {
    ReportSaveFailure(konsole, outdatei, "Zu wenig Arbeitsspeicher.");
    return false;
  } catch (const std::system_error& error) {
    // A thread or another resource of the system that could not be had, in the system's words.
    ReportSaveFailure(konsole, outdatei, error.code().message());
    return false;
  }
  konsole.WriteLnKonsole(u"OK.");
  return true;
}

}  // namespace pgn2dots::writer
