#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "reader/text_decoder.h"
#include "writer/output_form.h"

namespace pgn2dots::pipeline {

/// The number of threads a run uses: the environment variable PGN2DOTS_THREADS when it holds a
/// whole number from 1 on, otherwise the machine's hardware threads; at most 64.
std::size_t ThreadCount();

/// The output pass: reads every game of the source (decoding, clean-up, segmentation), converts
/// its moves, formats it and encodes it in the output form (ASCII Braille in the code page,
/// Unicode Braille or BRF), and writes the output text to `out` in input order. With one thread
/// everything runs on the calling thread; with more, the reader stays on it and hands batches of
/// games to `threads` converting threads and one writing thread. The bytes are the same whatever
/// the number of threads.
void ConvertGames(base::ByteSource& source, const reader::AnsiDecoding& ansi, base::ByteSink& out,
                  std::uint32_t code_page, std::size_t threads,
                  writer::OutputForm form = writer::OutputForm::kAsciiBraille);

}  // namespace pgn2dots::pipeline
