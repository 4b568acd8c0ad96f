/*
 * Turns console events into a growing text or HTML log. Each event ends in Emit or Text, which
 * convert the cells to UTF-8 in the shared buffer out_ and write them, and then flushes through
 * failure_, which keeps the first error. For each row, written_ and ended_ remember what the file
 * already holds, so the same cells can be looked at again without being repeated. Begin must come
 * first and Finish last: in the HTML form, Begin leaves a pre element open that Finish closes.
 */
#include "comforts/transcript.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "comforts/screen_log.h"
#include "screen/cp437.h"

namespace korv {

namespace {

constexpr std::string_view kHtmlHead =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>korv transcript</title>\n"
    "<style>body{background:#000;color:#ccc;font-family:monospace}"
    "img{image-rendering:pixelated;width:640px;height:384px;display:block;margin:1em 0}"
    "h2{font-size:1em;color:#5ff}.notice{color:#ff5}</style></head><body>\n";

void AppendBase64(std::string_view bytes, std::string& out) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Three bytes become four digits of six bits. A rest of one or two bytes is filled with zero
  // bits and padded: "M" gives "TQ==" and "Ma" gives "TWE=".
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kDigits[(v >> shift) & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

}  // namespace

std::string TranscriptHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[64];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S %z", &local);
  return std::string("korv transcript, ") + date;
}

// Neither the console nor the file is owned: both must outlive the calls made here, and closing
// the file is left to the caller.
Transcript::Transcript(const CellConsole& console, std::FILE* file, Form form,
                       PictureEncoder encoder)
    : console_(console), file_(file), form_(form), encoder_(std::move(encoder)) {}

void Transcript::Begin(std::string_view header) {
  out_.clear();
  if (form_ == Form::kHtml) {
    // A position past zero means the page has its head already, so a further run adds only its
    // heading. A failed ftell gives -1 and writes the head.
    if (std::ftell(file_) <= 0) out_ += kHtmlHead;
    out_ += "<h2>";
    out_ += header;
    out_ += "</h2>\n<pre>";
  } else {
    out_ += "== ";
    out_ += header;
    out_ += " ==\n";
  }
  std::fwrite(out_.data(), 1, out_.size(), file_);
  failure_.Flush(file_);
}

void Transcript::Finish(std::string_view map_svg) {
  for (int row = 1; row <= kLastTextRow; ++row) Emit(row, true);
  if (line_open_) EndLine();
  if (form_ == Form::kHtml) {
    std::fputs("</pre>\n", file_);
    if (!map_svg.empty()) {
      std::fputs("<figure class=\"map\">\n", file_);
      std::fwrite(map_svg.data(), 1, map_svg.size(), file_);
      std::fputs("<figcaption>The rooms visited</figcaption>\n</figure>\n", file_);
    }
  }
  failure_.Flush(file_);
}

void Transcript::Text(std::string_view cells) {
  if (cells.empty()) return;
  // A blank line waits until more text comes, so a run of blank rows gives one line and blank rows
  // at the end give none.
  if (!line_open_ && blank_pending_) std::fputc('\n', file_);
  blank_pending_ = false;
  out_.clear();
  if (form_ == Form::kText) {
    AppendCp437AsUtf8(cells, out_);
  } else {
    for (char c : cells) {
      switch (c) {
        case '<':
          out_ += "&lt;";
          break;
        case '>':
          out_ += "&gt;";
          break;
        case '&':
          out_ += "&amp;";
          break;
        default:
          out_ += Cp437Utf8(static_cast<std::uint8_t>(c)).View();
      }
    }
  }
  std::fwrite(out_.data(), 1, out_.size(), file_);
  line_open_ = true;
  any_text_ = true;
}

void Transcript::EndLine() {
  std::fputc('\n', file_);
  line_open_ = false;
}

void Transcript::Emit(int row, bool final) {
  const std::string_view text = console_.RowView(row);
  int& written = written_[row];
  // A row may now be shorter than what was written of it. With 12 cells written and 8 left, from
  // is 8 and substr gives an empty view; a start past the end would throw.
  const auto from = std::min(static_cast<std::size_t>(written), text.size());
  if (ended_[row]) {
    // Text added after the row's line was ended (a step back) gets a line
    // of its own.
    if (text.size() > from) {
      Text(text.substr(from));
      EndLine();
      written = static_cast<int>(text.size());
    }
    return;
  }
  // Continues the open line: if a wait wrote the 2 cells of "> " and the row now reads "> GO",
  // only "GO" is added.
  Text(text.substr(from));
  written = static_cast<int>(std::max(from, text.size()));
  if (!final) return;
  if (line_open_) {
    EndLine();
  } else if (any_text_) {
    // Only a blank row after some text counts, so the transcript never starts with an empty line.
    blank_pending_ = true;
  }
  ended_[row] = true;
}

void Transcript::Reset(int row) {
  written_[row] = 0;
  ended_[row] = false;
}

void Transcript::RowsLeaving(const CellConsole&, int first_row, int last_row, RowExit how) {
  // Emit reads the rows from the console, so they must still stand there when this is called.
  for (int row = first_row; row <= last_row; ++row) Emit(row, true);
  if (how == RowExit::kScrolled) {
    // The state moves up with the text: what was kept for row 5 now belongs to row 4, and the last
    // text row starts afresh.
    std::copy(written_ + 2, written_ + kLastTextRow + 1, written_ + 1);
    std::copy(ended_ + 2, ended_ + kLastTextRow + 1, ended_ + 1);
    Reset(kLastTextRow);
  } else {
    for (int row = first_row; row <= last_row; ++row) Reset(row);
  }
  failure_.Flush(file_);
}

void Transcript::ScreenRestored(const CellConsole& console) {
  // The rows put back were written when they were first shown; the
  // prompt's row is written again at the next wait.
  if (line_open_) EndLine();
  // Counts the cells each row holds now as written. With 10 counted, Emit later writes only from
  // the 11th on, as a line of its own.
  for (int row = 1; row <= kScreenRows; ++row) {
    written_[row] = static_cast<int>(console.RowView(row).size());
    ended_[row] = true;
  }
  Reset(console.Row());
}

void Transcript::NoticeShown(std::string_view text) {
  if (line_open_) EndLine();
  // The prompt is shown again after the notice.
  Reset(console_.Row());
  if (form_ == Form::kHtml) std::fputs("<span class=\"notice\">", file_);
  Text(text);
  if (form_ == Form::kHtml) std::fputs("</span>", file_);
  EndLine();
  failure_.Flush(file_);
}

void Transcript::Picture() {
  const std::uint64_t hash = HashVideoMemory(console_.Video());
  if (hash == picture_hash_) return;
  // Kept before encoding, so a picture the encoder refuses is not tried again until video memory
  // changes.
  picture_hash_ = hash;
  ScreenText blank;
  // Spaces in all cells leave no text over the picture.
  for (auto& row : blank.cells) row.fill(' ');
  const ScreenPicture picture{&console_.Video(), console_.Background(), console_.Palette()};
  auto image = std::make_unique<RgbImage>();
  ComposeScreen(blank, picture, ScreenCursor{}, *image);
  // The picture area: rows 1 to 20 of the text.
  image->height_px = (kWindowTopRow - 1) * kCellSizePx;
  const std::optional<std::string> png = encoder_(*image);
  if (!png) return;
  // The image stands between two pre elements, so an open line is ended first. The flush is left
  // to BeforeInput.
  if (line_open_) EndLine();
  out_ = "</pre><img alt=\"picture\" src=\"data:image/png;base64,";
  AppendBase64(*png, out_);
  out_ += "\"><pre>";
  std::fwrite(out_.data(), 1, out_.size(), file_);
}

void Transcript::BeforeInput(InputKind, bool, bool pictures_shown) {
  if (form_ == Form::kHtml && encoder_ && console_.GraphicsActive() && pictures_shown) Picture();
  const int cursor_row = console_.Row();
  for (int row = 1; row < cursor_row; ++row) Emit(row, true);
  // The prompt up to the cursor; what is typed follows it later.
  const std::string_view text = console_.RowView(cursor_row);
  // Columns count from 1: a cursor in column 3 has 2 cells before it.
  const auto upto = std::min(text.size(), static_cast<std::size_t>(console_.Column() - 1));
  // A second wait at the same prompt writes nothing, as upto is not past what was written. The
  // line stays open for the typed text.
  if (!ended_[cursor_row] && upto > static_cast<std::size_t>(written_[cursor_row])) {
    Text(text.substr(static_cast<std::size_t>(written_[cursor_row]),
                     upto - static_cast<std::size_t>(written_[cursor_row])));
    written_[cursor_row] = static_cast<int>(upto);
  }
  failure_.Flush(file_);
}

}  // namespace korv
