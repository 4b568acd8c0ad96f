/*
 * Finds the word under a click and turns it into the keys that type it. ClickedWord reads the word
 * from the rows in capitals, and ClickKeys fits it into the line being typed, adding blanks where
 * needed. PendingClicks holds clicks back until the keys queued before them have been read,
 * because the blanks and the length check depend on the line at that moment.
 */
#include "screen/clicked_word.h"

#include <array>
#include <utility>

#include "base/letter_case.h"

namespace korv {

namespace {

bool InWord(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The cell of a row, blank past its text.
char CellOf(std::string_view row, int column) {
  // Rows may come without trailing blanks, so a column past the text reads as a blank instead of
  // outside the view.
  return column >= 1 && static_cast<std::size_t>(column) <= row.size()
             ? row[static_cast<std::size_t>(column - 1)]
             : ' ';
}

}  // namespace

std::string ClickedWord(std::span<const std::string_view> rows, int width, int row, int column) {
  const int count = static_cast<int>(rows.size());
  if (row < 1 || row > count || column < 1 || column > width) return {};
  const auto text = [&](int r) { return rows[static_cast<std::size_t>(r - 1)]; };
  if (!InWord(CellOf(text(row), column))) return {};
  // Back to the word's first cell, over the row's start when the row
  // above runs into its last column.
  int first_row = row;
  int first_column = column;
  // At width 40, LAN in columns 38 to 40 and TERN at the start of the next row are one word: a
  // click on the E steps back to column 1, up to column 40, then to 38, and the loop below
  // collects LANTERN.
  for (;;) {
    if (first_column > 1 && InWord(CellOf(text(first_row), first_column - 1))) {
      --first_column;
    } else if (first_column == 1 && first_row > 1 && InWord(CellOf(text(first_row - 1), width))) {
      --first_row;
      first_column = width;
    } else {
      break;
    }
  }
  std::string word;
  int r = first_row;
  int c = first_column;
  // The row is tested first, since text(r) does no bounds check and a word may fill the last row
  // to its end.
  while (r <= count && InWord(CellOf(text(r), c))) {
    word.push_back(UpperCaseLetter(CellOf(text(r), c)));
    if (c < width) {
      ++c;
    } else {
      ++r;
      c = 1;
    }
  }
  return word;
}

std::string ClickedWord(const ScreenText& text, int row, int column) {
  // Row 25 is never the game's: it holds the program's notices.
  std::array<std::string_view, kLastTextRow> rows;
  const auto width = static_cast<std::size_t>(text.columns);
  for (std::size_t r = 0; r < rows.size(); ++r)
    rows[r] = {reinterpret_cast<const char*>(text.cells[r].data()), width};
  return ClickedWord(rows, text.columns, row, column);
}

// Matches capitals only, the form ClickedWord returns.
bool IsDirectionWord(std::string_view word) {
  for (std::string_view direction :
       {"NORTH", "SOUTH", "EAST", "WEST", "UP", "DOWN", "N", "S", "E", "W", "U", "D"})
    if (word == direction) return true;
  return false;
}

std::vector<Key> ClickKeys(std::string_view word, int clicks,
                           const std::optional<LineEditor::TypedLine>& typed) {
  std::vector<Key> keys;
  if (!typed || word.empty()) return keys;
  if (clicks >= 2) {
    if (IsDirectionWord(word)) keys.push_back(SpecialKey(KeyCode::kEnter));
    return keys;
  }
  const std::string_view line = typed->text;
  // The clamp keeps both neighbour lookups below inside the line.
  const std::size_t cursor = std::min(typed->cursor, line.size());
  const bool blank_before = cursor > 0 && line[cursor - 1] != ' ';
  const bool blank_after = cursor < line.size() && line[cursor] != ' ';
  // With TAKE typed and the cursor at its end, LAMP adds 5: a blank and four letters. After "TAKE
  // " it adds 4.
  const std::size_t adds = word.size() + (blank_before ? 1 : 0) + (blank_after ? 1 : 0);
  // Half a word typed would be a word the player never clicked.
  if (line.size() + adds > kMaxInputLine) return keys;
  if (blank_before) keys.push_back(CharacterKey(' '));
  for (char c : word) keys.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
  if (blank_after) keys.push_back(CharacterKey(' '));
  return keys;
}

void PendingClicks::Add(std::string word, int clicks, std::size_t keys_ahead) {
  clicks_.push_back({std::move(word), clicks, keys_ahead});
}

void PendingClicks::KeyTaken() {
  // Each waiting click counts down, not just the first, since the key taken was ahead of them all;
  // the test stops a count of zero from wrapping.
  for (Click& click : clicks_)
    if (click.keys_ahead > 0) --click.keys_ahead;
}

std::vector<Key> PendingClicks::TakeDue(const std::optional<LineEditor::TypedLine>& typed) {
  if (!Due()) return {};
  std::vector<Key> keys = ClickKeys(clicks_.front().word, clicks_.front().clicks, typed);
  clicks_.erase(clicks_.begin());
  // The new keys go in front of the later clicks. If a first click types 5 keys, a second click
  // that had 0 ahead now waits for 5, so its Enter comes after the word.
  for (Click& click : clicks_) click.keys_ahead += keys.size();
  return keys;
}

}  // namespace korv
