#pragma once
// The scroll-back: the text rows that scrolled off the top of the screen,
// were cleared away or were paged out of the text window, oldest first, for
// a front-end to show again (Shift+PageUp and PageDown, the mouse wheel).
// Runs of blank rows are kept as one. The rows live in a ring of fixed
// rows, so keeping one never allocates; the oldest go first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/cell_console.h"
#include "screen/composed_screen.h"

namespace korv {

class Scrollback : public RowObserver {
 public:
  static constexpr std::size_t kDefaultRows = 5000;
  explicit Scrollback(std::size_t capacity_rows = kDefaultRows);

  std::size_t Size() const { return size_; }
  // Row i, 0 the oldest kept, trailing blanks removed.
  std::string_view Row(std::size_t i) const;
  // Row `back` rows above the screen's top row: Above(1) is the newest.
  std::string_view Above(std::size_t back) const { return Row(size_ - back); }

  // What a front-end shows scrolled back by `back` rows: the kept rows
  // above the live screen's rows 1 to 24, the live rows moved down by as
  // many; row 25 blank, for the front-end's note.
  ScreenText View(const ScreenText& live, std::size_t back) const;

  void RowsLeaving(const CellConsole& console, int first_row, int last_row, RowExit how) override;

 private:
  struct Kept {
    std::array<char, kMaxColumns> text{};
    std::uint8_t length = 0;
  };
  void Keep(std::string_view text);

  std::vector<Kept> rows_;
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

}  // namespace korv
