#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_names.h"
#include "platform/platform.h"
#include "support/console.h"
#include "writer/output_form.h"

namespace pgn2dots::app {

/// The state of one run: the console and the two file names the command-line check sets.
struct RunContext {
  support::Console& console;
  std::u16string input_name;   // as the messages name it: "-" for standard input
  std::u16string output_name;  // "-" for standard output
  /// The program named the output (beside the input, or in a folder given as the output): it is
  /// written only as a regular file of that name, never through a link, onto a device or a pipe.
  bool output_derived = false;
  writer::OutputForm form = writer::OutputForm::kAsciiBraille;  // set by a switch
  writer::BrfSize brf_size = {};                                // BRF: set by switches
  /// The input is standard input ("-") or a device or pipe: loading reads it into a temporary
  /// file first (spooled_input).
  bool input_is_stream = false;
  /// That temporary file, once loading has read the stream; the file goes with it.
  std::unique_ptr<platform::SpooledInput> spooled_input = nullptr;
  /// The names of the batch form as given (all inputs); empty in the one- and two-name forms.
  std::vector<std::u16string> batch_names = {};
  /// The help screen was asked for (and shown): the run did what it was told without a file.
  bool help_asked = false;

  /// The file the stages read: the input file, or standard input's temporary file.
  std::u16string_view InputPath() const {
    return spooled_input ? std::u16string_view(spooled_input->Name())
                         : std::u16string_view(input_name);
  }
};

}  // namespace pgn2dots::app
