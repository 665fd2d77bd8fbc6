#include "writer/outdatei_writer.h"

#include "platform/platform.h"

namespace pgn2dots::writer {

namespace {

/// Small runs are gathered to this size before they are written.
constexpr std::size_t kWriteBlock = 1 << 20;

}  // namespace

OutdateiWriter::OutdateiWriter(base::ByteSink& file, std::uint32_t code_page) : file_(file) {
  platform::AppendEncodedText(code_page, u"\r\n", line_end_);
  if (code_page == platform::kCodePageUtf8) buffered_ = "\xEF\xBB\xBF";
}

void OutdateiWriter::Write(std::string_view bytes, bool has_games) {
  if (!has_games) return;
  if (has_games_) buffered_.append(line_end_);
  has_games_ = true;
  if (buffered_.size() + bytes.size() < kWriteBlock) {
    buffered_.append(bytes);
    return;
  }
  Flush();
  file_.Write(bytes);
}

void OutdateiWriter::Flush() {
  if (buffered_.empty()) return;
  file_.Write(buffered_);
  buffered_.clear();
}

}  // namespace pgn2dots::writer
