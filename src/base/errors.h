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

/// A failed file or console operation; the message names the system's error.
class InOutError : public Error {
 public:
  using Error::Error;
  const char* TypeName() const noexcept override { return "InOutError"; }
};

}  // namespace pgn2dots::base
