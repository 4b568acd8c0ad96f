#pragma once
// Places in an open document: the editor counts lines from 0 and columns in
// UTF-16 code units, the compiler lines from 1 and columns in bytes from 1.

#include <string>
#include <string_view>
#include <vector>

namespace korv::language_server {

struct TextPosition {
  int line = 0;       // from 0
  int character = 0;  // UTF-16 code units from the line's start
};

// The text of the line (from 0) without its line end; empty past the end.
std::string_view LineOf(std::string_view text, int line);
// The lines of a text, found once, for the many look-ups of a request.
class LineTable {
 public:
  explicit LineTable(std::string_view text);
  // The line (from 0) without its line end; empty past the end.
  std::string_view Line(int line) const;
  int Count() const { return static_cast<int>(starts_.size()); }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// The UTF-16 column of a byte offset within a line, and back; a column
// past the line's end is its end.
int Utf16Column(std::string_view line, std::size_t byte_offset);
std::size_t ByteOffset(std::string_view line, int utf16_column);
// The byte offset in the whole text of an editor's position (clamped to
// the text).
std::size_t TextOffset(std::string_view text, TextPosition position);
// Replaces the text between two positions, as an editor's change does.
void ReplaceRange(std::string& text, TextPosition from, TextPosition to,
                  std::string_view replacement);
// The byte length of the token at the offset in a line, for a report's
// range: a name or word, a quoted text, or one character.
std::size_t TokenLength(std::string_view line, std::size_t byte_offset);
// The byte offset of the whole word `name` at or after the offset in the
// line, or npos.
std::size_t FindWord(std::string_view line, std::size_t byte_offset, std::string_view name);
// The word (name characters) around the byte offset, and where it starts.
std::string_view WordAt(std::string_view line, std::size_t byte_offset, std::size_t& start);

}  // namespace korv::language_server
