#include "app/error_report.h"

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include "base/code_page.h"
#include "base/errors.h"
#include "platform/platform.h"

namespace pgn2dots::app {

namespace {

/// The last-resort report: "<type name>: <message>" after a beep and an empty line, which
/// completes a progress text left without a line end.
void ReportError(support::Console& console, const char* type_name, const char* message) {
  console.Beep();
  console.WriteLine(u"");
  // Error messages of the program and the platform are UTF-8.
  console.WriteLine(base::DecodeUtf8(type_name) + u": " + base::DecodeUtf8(message));
}

/// The readable name of an error's type, as the compiler spells it in the source.
std::string TypeNameOf(const std::exception& error) {
  const char* const mangled = typeid(error).name();
#if __has_include(<cxxabi.h>)
  int status = 0;
  char* const demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  if (status == 0 && demangled != nullptr) {
    std::string name(demangled);
    std::free(demangled);
    return name;
  }
#endif
  return mangled;
}

}  // namespace

int RunReportingErrors(support::Console& console, const std::function<void()>& body) {
  try {
    try {
      body();
    } catch (const base::Error& error) {
      ReportError(console, error.TypeName(), error.what());
    } catch (const std::bad_alloc&) {
      ReportError(console, "OutOfMemoryError", "Zu wenig Arbeitsspeicher");
    } catch (const std::exception& error) {
      // Any other error is reported the same way, under the name of its type
      // ("std::length_error: basic_string::_M_create").
      ReportError(console, TypeNameOf(error).c_str(), error.what());
    }
  } catch (const std::exception& error) {
    // Even the report could not be written: standard output is gone.
    platform::WriteStdErr(std::string("pgn2dots: ") + error.what() + "\n");
    return 1;
  }
  return 0;
}

}  // namespace pgn2dots::app
