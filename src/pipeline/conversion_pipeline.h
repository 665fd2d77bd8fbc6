#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "reader/text_decoder.h"
#include "writer/output_form.h"

namespace pgn2dots::pipeline {

/// The decoded text goes to the threads in chunks of about this many units (tests make them
/// small, so that a short text is cut often).
inline constexpr std::size_t kChunkUnits = 1 << 15;

/// The number of threads a run uses: the environment variable PGN2DOTS_THREADS when it holds a
/// whole number from 1 on, otherwise the machine's hardware threads; at most 64.
std::size_t ThreadCount();

/// The output pass: reads every game of the source (decoding, clean-up, segmentation), converts
/// its moves, formats it and encodes it in the output form (ASCII Braille in the code page,
/// Unicode Braille or BRF of the given size), and writes the output text to `out` in input order.
/// With one thread everything runs on the calling thread. With more, the calling thread decodes the
/// text and cuts it into chunks at lines that begin with "[" (about `chunk_units` units each);
/// `threads` converting threads read and convert the chunks ahead, each as if it began a text, and
/// one writing thread keeps the reading in order: it takes a reading ahead where the text before it
/// ended between games and reads the chunk itself where not (inside a comment, a group or a
/// header). The bytes are the same whatever the number of threads and the size of the chunks.
void ConvertGames(base::ByteSource& source, const reader::AnsiDecoding& ansi, base::ByteSink& out,
                  std::uint32_t code_page, std::size_t threads,
                  const writer::OutputSettings& output = {}, std::size_t chunk_units = kChunkUnits);

}  // namespace pgn2dots::pipeline
