#include "app/driver.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "app/error_report.h"
#include "base/errors.h"
#include "fake_console.h"
#include "support/console.h"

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
    FakeConsole std_console;
    support::Console console(std_console);
    const int exit_code = RunReportingErrors(console, [&] {
      console.Write(u"Daten bearbeiten...");
      c.fail();
    });
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(std_console.transcript,
              "Daten bearbeiten..." + std::string(FakeConsole::kBeep) + "\r\n" + c.report + "\r\n");
  }
}

TEST(RunReportingErrorsTest, ExitCodeOneOnlyWhenTheReportCannotBeWritten) {
  FakeConsole std_console;
  support::Console console(std_console);
  EXPECT_EQ(RunReportingErrors(console, [&] { console.WriteLine(u"gut"); }), 0);
  EXPECT_EQ(std_console.transcript, "gut\r\n");

  std_console.fail_writes = true;
  EXPECT_EQ(RunReportingErrors(console, [&] { console.WriteLine(u"weg"); }), 1);
  EXPECT_EQ(std_console.beeps, 1);  // the report was begun
}

// A console window opened for the program alone (started from Explorer) closes with it: the
// program asks for a key first. A console it shares, or none, never waits; a window that is gone
// does not stop the end.
TEST(WaitForKeyInOwnWindowTest, WaitsOnlyInAWindowOfItsOwn) {
  for (const bool own_window : {false, true}) {
    FakeConsole std_console;
    std_console.own_window = own_window;
    support::Console console(std_console);
    WaitForKeyInOwnWindow(console);
    EXPECT_EQ(std_console.transcript, own_window ? "Taste dr\xFC"
                                                   "cken zum Beenden...<key>\r\n"
                                                 : "");
  }
  FakeConsole gone;
  gone.own_window = true;
  gone.fail_writes = true;
  support::Console console(gone);
  WaitForKeyInOwnWindow(console);
  EXPECT_EQ(gone.transcript, "");
}

}  // namespace
}  // namespace pgn2dots::app
