#include "writer/outdatei_writer.h"

#include "platform/platform.h"

namespace pgn2dots::writer {

namespace {

/// Small runs are gathered to this size before they are written.
constexpr std::size_t kWriteBlock = 1 << 20;

}  // namespace

OutdateiWriter::OutdateiWriter(base::ByteSink& file, OutputForm form, std::uint32_t code_page)
    : file_(file), form_(form) {
  if (form == OutputForm::kAsciiBraille) {
    platform::AppendEncodedText(code_page, u"\r\n", line_end_);
  } else {
    line_end_ = "\r\n";
  }
  if (form == OutputForm::kUnicodeBraille ||
      (form == OutputForm::kAsciiBraille && code_page == platform::kCodePageUtf8)) {
    buffered_ = "\xEF\xBB\xBF";
  }
}

void OutdateiWriter::Write(std::string_view bytes, bool has_games) {
  if (!has_games) return;
  if (has_games_) Buffer(line_end_);
  has_games_ = true;
  if (form_ != OutputForm::kBrf && buffered_.size() + bytes.size() >= kWriteBlock) {
    // A large run goes to the file as it is, without a copy.
    Flush();
    file_.Write(bytes);
    return;
  }
  Buffer(bytes);
  if (buffered_.size() >= kWriteBlock) Flush();
}

void OutdateiWriter::Buffer(std::string_view bytes) {
  if (form_ == OutputForm::kBrf) {
    pager_.Add(bytes, buffered_);
  } else {
    buffered_.append(bytes);
  }
}

void OutdateiWriter::Flush() {
  if (buffered_.empty()) return;
  file_.Write(buffered_);
  buffered_.clear();
}

}  // namespace pgn2dots::writer
