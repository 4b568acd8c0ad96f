// The scroll-back keeps the rows that leave the screen, once each, in order:
// scrolled off the top, cleared, or paged out of the text window.
#include "screen/scrollback.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/cell_console.h"

namespace korv {
namespace {

void WriteLine(CellConsole& console, const std::string& text) {
  for (char c : text) console.Write(static_cast<std::uint8_t>(c));
  console.Write('\r');
}

TEST(Scrollback, KeepsRowsThatScrollClearOrPageAwayAndDropsTheOldest) {
  CellConsole console;
  console.SetWidth(40);
  Scrollback back(30);
  console.AddRowObserver(back);
  for (int i = 1; i <= 30; ++i) WriteLine(console, "line " + std::to_string(i));
  // 30 lines on 24 rows: the first 7 have scrolled off (the cursor sits
  // on the blank row 24).
  ASSERT_EQ(back.Size(), 7u);
  EXPECT_EQ(back.Row(0), "line 1");
  EXPECT_EQ(back.Above(1), "line 7");
  // A step back to the row above is no page; a jump up is.
  console.SetCursor(23, 40);
  EXPECT_EQ(back.Size(), 7u);
  console.SetCursor(21, 1);
  EXPECT_EQ(back.Above(1), "line 30");
  EXPECT_EQ(back.Above(3), "line 28");
  console.Clear();
  // The cleared rows follow (here the paged rows were not blanked, as the
  // game's paging does, so they come again); the ring of 30 has dropped
  // the three oldest.
  EXPECT_EQ(back.Size(), 30u);
  EXPECT_EQ(back.Above(1), "line 30");
  EXPECT_EQ(back.Row(0), "line 4");
  console.RemoveRowObserver(back);
}

}  // namespace
}  // namespace korv
