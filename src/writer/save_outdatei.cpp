#include "writer/save_outdatei.h"

#include "base/code_page.h"
#include "base/errors.h"
#include "platform/platform.h"
#include "support/kv_utils.h"

namespace pgn2dots::writer {

namespace {

/// The output name that stands for standard output.
constexpr std::u16string_view kStandardOutputName = u"-";

}  // namespace

bool SaveOutdatei(support::KvKonsole& konsole, std::u16string_view outdatei,
                  const base::ByteSource& input,
                  const std::function<void(base::ByteSink&)>& write_games) {
  konsole.WriteKonsole(support::FormatText(u"Speichere \"%s\"...", {outdatei}));
  try {
    if (outdatei == kStandardOutputName) {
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
  } catch (const base::InOutError& error) {
    konsole.Beep();
    konsole.WriteLnKonsole(u"Fehler!");
    konsole.WriteLnKonsole(
        support::FormatText(u"Die Outdatei \"%s\" konnte nicht gespeichert werden!", {outdatei}));
    konsole.WriteLnKonsole(u"Grund: " + base::DecodeUtf8(error.Reason()));
    return false;
  }
  konsole.WriteLnKonsole(u"OK.");
  return true;
}

}  // namespace pgn2dots::writer
