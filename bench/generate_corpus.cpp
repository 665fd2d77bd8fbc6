// Writes a deterministic PGN corpus for the benchmark:
//   pgn2dots_generate <kind> <megabytes> <out.pgn>
// Kinds: database, online, archive, collection, export (games), oneline, parens, braces, closers,
// blanks (hostile shapes).
// A megabyte is 2^20 bytes; game corpora end with the game that reaches the size.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "corpus_generator.h"

namespace {

using pgn2dots::bench::CorpusKind;

constexpr const char* kUsage =
    "usage: pgn2dots_generate <kind> <megabytes> <out.pgn>\n"
    "kinds: database online archive collection export oneline parens braces closers blanks\n";

/// Writes the corpus into a file, remembering the first write error.
class FileSink final : public pgn2dots::bench::CorpusSink {
 public:
  explicit FileSink(std::FILE* file) : file_(file) {}
  void Write(std::string_view bytes) override {
    if (failed_) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  }
  bool Failed() const { return failed_; }

 private:
  std::FILE* file_;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  CorpusKind kind;
  if (!pgn2dots::bench::ParseCorpusKind(argv[1], kind)) {
    std::fprintf(stderr, "pgn2dots_generate: unknown kind \"%s\"\n%s", argv[1], kUsage);
    return 2;
  }
  char* end = nullptr;
  const double megabytes = std::strtod(argv[2], &end);
  if (end == argv[2] || *end != '\0' || !(megabytes > 0) || megabytes > 1e7) {
    std::fprintf(stderr, "pgn2dots_generate: bad size \"%s\"\n%s", argv[2], kUsage);
    return 2;
  }
  const auto bytes =
      static_cast<std::uint64_t>(std::llround(megabytes * pgn2dots::bench::kMegabyte));

  std::FILE* file = std::fopen(argv[3], "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "pgn2dots_generate: cannot create %s: %s\n", argv[3],
                 std::strerror(errno));
    return 1;
  }
  FileSink sink(file);
  pgn2dots::bench::GenerateCorpus(kind, bytes, sink);
  const bool closed = std::fclose(file) == 0;
  if (sink.Failed() || !closed) {
    std::fprintf(stderr, "pgn2dots_generate: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
