#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pgn2dots::bench {

/// The shapes of PGN file the generator writes.
enum class CorpusKind {
  kDatabase,  // annotated games: comments, variations, NAGs, CR LF lines of about 80 columns
  kOnline,    // online-server export: a clock comment after every half-move, LF
  kArchive,   // plain games, tags and moves only, LF
  kOneLine,   // a database corpus with every line break replaced by a space
  kParens,    // a tag block, then nothing but "("
  kBraces,    // nothing but "{"
  kClosers,   // nothing but "}"
  // Added after the others, so that their seeds and bytes stay as they were.
  kCollection,  // a player or opening collection: glued move numbers, NAGs, signs, 1252, CR LF
  kExport,      // online-server export in UTF-8 with clock comments, some signs and NAGs, LF
  kBlanks,      // games with runs of a space and a tab in turn inside a tag and at a line's end
};

/// Sizes are counted in units of 2^20 bytes.
inline constexpr std::uint64_t kMegabyte = 1 << 20;

/// The kind of a name ("database", "collection", ...); false for an unknown name.
bool ParseCorpusKind(std::string_view name, CorpusKind& kind);

/// Receives the corpus in blocks as it is generated.
class CorpusSink {
 public:
  virtual ~CorpusSink() = default;
  /// Takes the next bytes of the corpus.
  virtual void Write(std::string_view bytes) = 0;
};

/// Writes a corpus of the kind: whole games until at least `bytes` are written, or exactly
/// `bytes` for the hostile shapes. The same arguments always give the same bytes.
void GenerateCorpus(CorpusKind kind, std::uint64_t bytes, CorpusSink& sink);

/// Generates a corpus into memory.
std::string GenerateCorpus(CorpusKind kind, std::uint64_t bytes);

/// SAN half-moves of the corpora's games as they stand in movetext ("Nxf3+", "exd8=Q", "O-O").
std::vector<std::string> GenerateSanWords(std::size_t count);

}  // namespace pgn2dots::bench
