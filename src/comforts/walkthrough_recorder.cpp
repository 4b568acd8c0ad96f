#include "comforts/walkthrough_recorder.h"

#include "comforts/text_stream.h"

namespace korv {

namespace {

// A row that would read as something else than a text to find: a typed
// line, a comment, a state check, a negated text or a pattern. The reader
// passes over the blanks a check begins with, so the sign is looked for
// after them.
bool NeedsEscape(std::string_view row) {
  const std::size_t first = row.find_first_not_of(" \t\r");
  return first != std::string_view::npos &&
         std::string_view(">#@!/\\").find(row[first]) != std::string_view::npos;
}

bool Blank(std::string_view row) {
  return row.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::string WalkthroughStep(const std::string* typed, const std::vector<std::string>& rows) {
  std::string out;
  if (typed) out += "> " + *typed + "\n";
  for (const std::string& row : rows) {
    if (Blank(row)) continue;
    if (!typed) {
      out += "# " + row + "\n";
    } else {
      if (NeedsEscape(row)) out += '\\';
      out += row + "\n";
    }
  }
  return out;
}

WalkthroughRecorder::WalkthroughRecorder(const CellConsole& console, std::FILE* file,
                                         const std::vector<std::string>& settings)
    : file_(file) {
  memory_ = OpenTextStream(text_);
  transcript_ = std::make_unique<Transcript>(console, memory_, Transcript::Form::kText);
  std::fputs("# Recorded with korv --record: the typed lines and what the game answered.\n", file_);
  for (const std::string& setting : settings) std::fprintf(file_, "%s\n", setting.c_str());
  std::fputc('\n', file_);
  failure_.Flush(file_);
}

WalkthroughRecorder::~WalkthroughRecorder() {
  // The transcript writes into the stream to its end.
  transcript_.reset();
  if (memory_) std::fclose(memory_);
}

void WalkthroughRecorder::RowsLeaving(const CellConsole& console, int first_row, int last_row,
                                      RowExit how) {
  transcript_->RowsLeaving(console, first_row, last_row, how);
}

void WalkthroughRecorder::ScreenRestored(const CellConsole& console) {
  transcript_->ScreenRestored(console);
}

void WalkthroughRecorder::NoticeShown(std::string_view) {
  // The notice is the front-end's, not the game's: no check looks for it.
}

void WalkthroughRecorder::LineRead(InputKind, std::string_view line) {
  // The answer so far belongs to the line before; this line's answer
  // starts after the row its echo ends.
  WriteStep();
  have_line_ = true;
  line_.assign(line);
}

void WalkthroughRecorder::WriteStep() {
  std::fflush(memory_);
  const std::string_view text(text_);
  std::string_view answer = text;
  // The first line is the end of the row the line was typed on; the last,
  // unless the run has ended, is the next prompt.
  if (have_line_) {
    const std::size_t end = answer.find('\n');
    answer.remove_prefix(end == std::string_view::npos ? answer.size() : end + 1);
  }
  {
    const std::size_t last = answer.rfind('\n');
    answer = last == std::string_view::npos ? std::string_view() : answer.substr(0, last);
  }
  rows_.clear();
  for (std::size_t at = 0; at < answer.size();) {
    std::size_t end = answer.find('\n', at);
    if (end == std::string_view::npos) end = answer.size();
    rows_.emplace_back(answer.substr(at, end - at));
    at = end + 1;
  }
  const std::string step = WalkthroughStep(have_line_ ? &line_ : nullptr, rows_);
  std::fwrite(step.data(), 1, step.size(), file_);
  failure_.Flush(file_);
  // The row the answer began on stays with the next step's prompt; what
  // is before it is written and let go.
  const std::size_t last = text_.rfind('\n');
  text_.erase(0, last == std::string::npos ? 0 : last + 1);
}

void WalkthroughRecorder::BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) {
  transcript_->BeforeInput(kind, colour_mode, pictures_shown);
}

void WalkthroughRecorder::Finish() {
  // The text after the last line read; a prompt left waiting is no answer.
  transcript_->BeforeInput(InputKind::kLine, false, false);
  WriteStep();
}

}  // namespace korv
