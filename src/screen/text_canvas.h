#pragma once
// Writing the text screens shown over the game (the help, the library):
// words at a row and column of an 80-column screen, cut at a width.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "screen/composed_screen.h"

namespace korv {

class TextCanvas {
 public:
  // Starts the screen blank, 80 columns wide.
  explicit TextCanvas(ScreenText& text) : text_(text) {
    text_.columns = kMaxColumns;
    for (auto& row : text_.cells) row.fill(' ');
  }

  // Writes words from column (0-based), no further than width cells. What
  // is not plain ASCII (a path's bytes may be any) shows as '?'.
  void Put(int row, int column, std::string_view words, int width = kMaxColumns) {
    if (row < 0 || row >= kScreenRows || column < 0) return;
    auto& cells = text_.cells[static_cast<std::size_t>(row)];
    const int end = std::min(column + width, kMaxColumns);
    for (std::size_t i = 0; i < words.size() && column + static_cast<int>(i) < end; ++i) {
      const auto byte = static_cast<unsigned char>(words[i]);
      cells[static_cast<std::size_t>(column) + i] = byte >= 0x20 && byte < 0x7f ? byte : '?';
    }
  }
  // One cell, any character of the code page.
  void Cell(int row, int column, std::uint8_t character) {
    if (row < 0 || row >= kScreenRows || column < 0 || column >= kMaxColumns) return;
    text_.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = character;
  }
  void Centred(int row, std::string_view words) {
    const int width = static_cast<int>(std::min<std::size_t>(words.size(), kMaxColumns));
    Put(row, (kMaxColumns - width) / 2, words, width);
  }

 private:
  ScreenText& text_;
};

}  // namespace korv
