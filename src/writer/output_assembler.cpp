#include "writer/output_assembler.h"

#include "platform/platform.h"

namespace pgn2dots::writer {

namespace {

/// Small runs are gathered to this size before they are written.
constexpr std::size_t kWriteBlock = 1 << 20;

}  // namespace

OutputAssembler::OutputAssembler(base::ByteSink& file, const OutputSettings& settings,
                                 std::uint32_t code_page)
    : file_(file), form_(settings.form), brf_layout_(settings.brf) {
  const OutputForm form = settings.form;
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

void OutputAssembler::Write(std::string_view bytes, bool has_games) {
  if (!has_games) return;
  if (form_ == OutputForm::kBrf) {
    // The empty line between games is the layout's: it drops it at the top of a page.
    brf_layout_.Add(bytes, buffered_);
    if (buffered_.size() >= kWriteBlock) WriteBuffered();
    return;
  }
  if (has_games_) buffered_.append(line_end_);
  has_games_ = true;
  if (buffered_.size() + bytes.size() >= kWriteBlock) {
    // A large run goes to the file as it is, without a copy.
    WriteBuffered();
    file_.Write(bytes);
    return;
  }
  buffered_.append(bytes);
  if (buffered_.size() >= kWriteBlock) WriteBuffered();
}

void OutputAssembler::Flush() {
  if (form_ == OutputForm::kBrf) brf_layout_.Finish(buffered_);
  WriteBuffered();
}

void OutputAssembler::WriteBuffered() {
  if (buffered_.empty()) return;
  file_.Write(buffered_);
  buffered_.clear();
}

}  // namespace pgn2dots::writer
