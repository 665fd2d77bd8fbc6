#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "reader/text_decoder.h"
#include "writer/output_form.h"

namespace pgn2dots::pipeline {

/// The games go to the converting threads in batches of about this many units of text (tests
/// make them small, so that every game is a batch of its own).
inline constexpr std::size_t kBatchUnits = 1 << 15;

/// The number of threads a run uses: the environment variable PGN2DOTS_THREADS when it holds a
/// whole number from 1 on, otherwise the machine's hardware threads; at most 64.
std::size_t ThreadCount();

/// What the output pass did with the entries of the text.
struct GameCounts {
  std::uint64_t converted = 0;  // games written
  std::uint64_t skipped = 0;    // entries with tags left out: no move and no position
};

/// The output pass: reads every game of the source (decoding, clean-up, segmentation), converts
/// its moves, formats it and encodes it in the output form (ASCII Braille in the code page,
/// Unicode Braille or BRF of the given size), and writes the output text to `out` in input order.
/// With one thread everything runs on the calling thread. With more, the calling thread reads the
/// games and hands them on in batches of whole games (about `batch_units` units of text each),
/// `threads` converting threads convert and encode the batches, and one writing thread writes
/// them in input order. The bytes are the same whatever the number of threads and the size of the
/// batches. Returns how many games were written and how many left out.
GameCounts ConvertGames(base::ByteSource& source, const reader::AnsiDecoding& ansi,
                        base::ByteSink& out, std::uint32_t code_page, std::size_t threads,
                        const writer::OutputSettings& output = {},
                        std::size_t batch_units = kBatchUnits);

}  // namespace pgn2dots::pipeline
