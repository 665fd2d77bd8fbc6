#include "app/driver.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "base/errors.h"
#include "fake_console.h"
#include "support/kv_konsole.h"

namespace pgn2dots::app {
namespace {

using fakes::FakeConsole;

TEST(RunReportingErrorsTest, ReportsAnEscapingErrorBehindTheOpenProgressLine) {
  const struct {
    const char* name;
    std::function<void()> fail;
    std::string report;
  } cases[] = {
      {"input/output", [] { throw base::InOutError("Lesefehler: Eingabe-/Ausgabefehler"); },
       "InOutError: Lesefehler: Eingabe-/Ausgabefehler"},
      {"memory", [] { throw std::bad_alloc(); }, "OutOfMemoryError: Zu wenig Arbeitsspeicher"},
      // Any other error as well: it is no sign of a lost console.
      {"other", [] { throw std::length_error("zu lang"); }, "std::length_error: zu lang"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    support::KvKonsole konsole(console);
    const int exit_code = RunReportingErrors(konsole, [&] {
      konsole.WriteKonsole(u"Daten bearbeiten...");
      c.fail();
    });
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(console.transcript,
              "Daten bearbeiten..." + std::string(FakeConsole::kBeep) + "\r\n" + c.report + "\r\n");
  }
}

TEST(RunReportingErrorsTest, ExitCodeOneOnlyWhenTheReportCannotBeWritten) {
  FakeConsole console;
  support::KvKonsole konsole(console);
  EXPECT_EQ(RunReportingErrors(konsole, [&] { konsole.WriteLnKonsole(u"gut"); }), 0);
  EXPECT_EQ(console.transcript, "gut\r\n");

  console.fail_writes = true;
  EXPECT_EQ(RunReportingErrors(konsole, [&] { konsole.WriteLnKonsole(u"weg"); }), 1);
  EXPECT_EQ(console.beeps, 1);  // the report was begun
}

// A console window opened for the program alone (started from Explorer) closes with it: the
// program asks for a key first. A console it shares, or none, never waits; a window that is gone
// does not stop the end.
TEST(WaitForKeyInOwnWindowTest, WaitsOnlyInAWindowOfItsOwn) {
  for (const bool own_window : {false, true}) {
    FakeConsole console;
    console.own_window = own_window;
    support::KvKonsole konsole(console);
    WaitForKeyInOwnWindow(konsole);
    EXPECT_EQ(console.transcript, own_window ? "Taste dr\xFC"
                                               "cken zum Beenden...<key>\r\n"
                                             : "");
  }
  FakeConsole gone;
  gone.own_window = true;
  gone.fail_writes = true;
  support::KvKonsole konsole(gone);
  WaitForKeyInOwnWindow(konsole);
  EXPECT_EQ(gone.transcript, "");
}

}  // namespace
}  // namespace pgn2dots::app
