/*
 * Translates between the editor's positions and byte offsets in UTF-8 text, and cuts lines, words
 * and tokens out of that text. Both column conversions walk a line with SequenceLength, so they
 * agree on where a character ends; TextOffset builds on ByteOffset, and ReplaceRange on
 * TextOffset. LineTable keeps a view and no copy, so its text must outlive it unchanged.
 */
#include "language_server/document_text.h"

#include <algorithm>

#include "language/diagnostics.h"

namespace korv::language_server {

namespace {

bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '#';
}

// The length of the UTF-8 sequence a lead byte begins, and how many UTF-16
// units it makes; a stray byte counts as one unit of its own.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  // Continuation bytes (0x80 to 0xBF) end here along with ASCII, so a walk over broken text still
  // advances.
  return 1;
}

}  // namespace

std::string_view LineOf(std::string_view text, int line) {
  return line < 0 ? std::string_view() : authoring::SourceLine(text, line + 1);
}

LineTable::LineTable(std::string_view text) : text_(text) {
  starts_.push_back(0);
  // "a\nb\n" gives the starts 0, 2 and 4: three lines, the last one empty. An empty text has one
  // line.
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
    starts_.push_back(at + 1);
}

std::string_view LineTable::Line(int line) const {
  if (line < 0 || line >= Count()) return {};
  const std::size_t start = starts_[static_cast<std::size_t>(line)];
  std::size_t end =
      line + 1 < Count() ? starts_[static_cast<std::size_t>(line) + 1] - 1 : text_.size();
  if (end > start && text_[end - 1] == '\r') --end;
  return text_.substr(start, end - start);
}

int Utf16Column(std::string_view line, std::size_t byte_offset) {
  int column = 0;
  std::size_t i = 0;
  byte_offset = std::min(byte_offset, line.size());
  while (i < byte_offset) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(line[i]));
    // Four-byte sequences need a surrogate pair in UTF-16. With an "a", a two-byte letter and a
    // four-byte sign before it, byte offset 7 is column 1 + 1 + 2 = 4.
    column += length == 4 ? 2 : 1;
    i += length;
  }
  return column;
}

std::size_t ByteOffset(std::string_view line, int utf16_column) {
  std::size_t i = 0;
  int column = 0;
  while (i < line.size() && column < utf16_column) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(line[i]));
    column += length == 4 ? 2 : 1;
    i += length;
  }
  // A sequence cut off by the line's end can carry i past it.
  return std::min(i, line.size());
}

std::size_t TextOffset(std::string_view text, TextPosition position) {
  std::size_t start = 0;
  for (int i = 0; i < position.line; ++i) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return text.size();
    start = end + 1;
  }
  std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  return start + ByteOffset(text.substr(start, end - start), position.character);
}

void ReplaceRange(std::string& text, TextPosition from, TextPosition to,
                  std::string_view replacement) {
  const std::size_t begin = TextOffset(text, from);
  // A reversed range becomes an insertion at begin; without the max the unsigned length would
  // wrap.
  const std::size_t end = std::max(begin, TextOffset(text, to));
  text.replace(begin, end - begin, replacement);
}

std::size_t TokenLength(std::string_view line, std::size_t byte_offset) {
  if (byte_offset >= line.size()) return 0;
  if (line[byte_offset] == '"') {
    // To the closing quote; a doubled quote stands inside the text.
    std::size_t i = byte_offset + 1;
    while (i < line.size()) {
      // In "a""b" the quote at index 2 is followed by another, so both are skipped; the one at
      // index 5 closes, giving length 6.
      if (line[i] == '"' && (i + 1 >= line.size() || line[i + 1] != '"'))
        return i + 1 - byte_offset;
      i += line[i] == '"' ? 2 : 1;
    }
    return line.size() - byte_offset;
  }
  std::size_t i = byte_offset;
  while (i < line.size() && IsWordByte(line[i])) ++i;
  return i > byte_offset ? i - byte_offset : SequenceLength(static_cast<unsigned char>(line[i]));
}

std::size_t FindWord(std::string_view line, std::size_t byte_offset, std::string_view name) {
  if (name.empty()) return std::string_view::npos;
  for (std::size_t at = line.find(name, byte_offset); at != std::string_view::npos;
       at = line.find(name, at + 1)) {
    // The byte before the match counts even when it lies before byte_offset, so a search begun
    // inside a longer word does not match its tail.
    const bool starts = at == 0 || !IsWordByte(line[at - 1]);
    const bool ends = at + name.size() >= line.size() || !IsWordByte(line[at + name.size()]);
    if (starts && ends) return at;
  }
  return std::string_view::npos;
}

std::string_view WordAt(std::string_view line, std::size_t byte_offset, std::size_t& start) {
  byte_offset = std::min(byte_offset, line.size());
  start = byte_offset;
  while (start > 0 && IsWordByte(line[start - 1])) --start;
  std::size_t end = byte_offset;
  while (end < line.size() && IsWordByte(line[end])) ++end;
  return line.substr(start, end - start);
}

}  // namespace korv::language_server
