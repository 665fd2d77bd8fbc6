#pragma once

#include <stdexcept>
#include <string>

namespace pgn2dots::base {

/// Base of every error the program raises. The entry point reports it as "<TypeName>: <what>".
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  /// Short readable name of the error's type, shown in the entry point's report.
  virtual const char* TypeName() const noexcept { return "Error"; }
};

/// A failed file or console operation. The message says what failed and why ("Lesefehler: Input/
/// output error"); the reason is why alone, in the system's own words where it has them, else
/// in the program's. Both are UTF-8.
class InOutError : public Error {
 public:
  /// An error whose message is its whole reason ("Die Indatei wurde während des Lesens
  /// verändert.").
  explicit InOutError(const std::string& message) : Error(message), reason_(message) {}
  InOutError(const std::string& message, const std::string& reason)
      : Error(message), reason_(reason) {}
  const char* TypeName() const noexcept override { return "InOutError"; }
  const char* Reason() const noexcept { return reason_.what(); }

 private:
  // A runtime_error holds its text so that copying the error cannot throw.
  std::runtime_error reason_;
};

/// A write to standard output whose reader has gone (a pipe closed behind a pager the user quit):
/// the run ends there, and nothing is reported, as the user ended it on purpose.
class OutputClosedError : public InOutError {
 public:
  using InOutError::InOutError;
  const char* TypeName() const noexcept override { return "OutputClosedError"; }
};

}  // namespace pgn2dots::base
