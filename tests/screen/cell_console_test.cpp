#include "screen/cell_console.h"

#include <gtest/gtest.h>

#include "hosts/memory/memory_host.h"

namespace korv {
namespace {

TEST(CellConsole, WritesContinueScrollAndObeyLineBreaksAndTheBell) {
  ScriptConsole console;
  console.SetWidth(40);
  for (int i = 0; i < 41; ++i) console.Write('a');
  EXPECT_EQ(console.RowText(1), std::string(40, 'a'));
  EXPECT_EQ(console.Row(), 2);
  EXPECT_EQ(console.Column(), 2);
  console.Write('\a');
  EXPECT_EQ(console.beeps, 1);
  EXPECT_EQ(console.Column(), 2);  // the bell takes no cell
  console.SetCursor(24, 1);
  console.Write('z');
  console.Write('\n');
  EXPECT_EQ(console.RowText(23), "z");  // rows 1 to 24 moved up
  EXPECT_EQ(console.RowText(1), "a");
  EXPECT_EQ(console.Row(), 24);
  EXPECT_EQ(console.Column(), 1);
}

TEST(CellConsole, ALineBreakOrABellInATextIsObeyedWhereverItStands) {
  for (std::size_t at = 0; at < 20; ++at) {
    ScriptConsole console;
    console.SetWidth(80);
    std::string text = "abcdefghijklmnopqrst";
    text[at] = '\r';
    console.WriteText(text);
    EXPECT_EQ(console.RowText(1), text.substr(0, at)) << at;
    EXPECT_EQ(console.RowText(2), text.substr(at + 1)) << at;
    text[at] = '\a';
    console.Clear();
    console.WriteText(text);
    EXPECT_EQ(console.RowText(1), text.substr(0, at) + text.substr(at + 1)) << at;
    EXPECT_EQ(console.beeps, 1) << at;
  }
}

TEST(CellConsole, TheEchoIsWrittenLikeAnyOtherCharacters) {
  ScriptConsole console;
  console.SetWidth(80);
  console.lines.push_back("ab\rcd\a" + std::string(300, 'x'));
  std::string line;
  ASSERT_EQ(console.ReadLine(InputKind::kLine, line), InputStatus::kReady);
  EXPECT_EQ(line.size(), 255u);  // the first 255 characters are kept
  EXPECT_EQ(console.RowText(1), "ab");
  EXPECT_EQ(console.RowText(2), "cd" + std::string(78, 'x'));
  EXPECT_EQ(console.beeps, 1);
  // 255 - 6 = 249 x: 78 on row 2, 80 on rows 3 and 4, 11 on row 5; then Enter.
  EXPECT_EQ(console.RowText(5), std::string(11, 'x'));
  EXPECT_EQ(console.Row(), 6);
  EXPECT_EQ(console.Column(), 1);
}

TEST(CellConsole, ClearingBlanksThePicturePlaneOnlyOnTheGraphicsScreen) {
  ScriptConsole console;
  console.Video()[5] = 0xFF;
  console.Clear();
  EXPECT_EQ(console.Video()[5], 0xFF);
  console.SwitchToGraphics();
  EXPECT_EQ(console.Video()[5], 0);
  console.Video()[5] = 0xAA;
  console.SetCursor(24, 1);
  console.Write('\n');  // scrolling leaves the picture plane alone
  EXPECT_EQ(console.Video()[5], 0xAA);
}

TEST(CellConsole, ATextWrittenAtOnceFillsTheCellsAsCharacterByCharacter) {
  // WriteText copies runs of characters into the cells many at a time; it
  // must leave the screen, the cursor and the beeps as a Write of each
  // character does: texts of every length with a character that takes no
  // cell (or a rare one that does) at every place, from columns where runs
  // end at the row's end, on the first row and on the last, which scrolls.
  const std::uint8_t specials[] = {'\a', '\n', '\r', 0, 12, 14, 0xFF};
  struct Start {
    int width;
    int row;
    int column;
  };
  const Start starts[] = {{40, 1, 1},   {40, 1, 2}, {40, 1, 39}, {40, 24, 1},
                          {40, 24, 40}, {80, 1, 1}, {80, 24, 17}};
  ScriptConsole at_once;
  ScriptConsole one_by_one;
  for (const Start& start : starts) {
    at_once.SetWidth(start.width);
    one_by_one.SetWidth(start.width);
    for (std::size_t length = 0; length <= 70; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        for (std::uint8_t special : specials) {
          std::string text;
          for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
          if (at < length) text[at] = static_cast<char>(special);
          at_once.Clear();
          one_by_one.Clear();
          at_once.SetCursor(start.row, start.column);
          one_by_one.SetCursor(start.row, start.column);
          at_once.WriteText(text);
          for (char c : text) one_by_one.Write(static_cast<std::uint8_t>(c));
          ScreenCells fast;
          ScreenCells twin;
          at_once.CopyCells(fast);
          one_by_one.CopyCells(twin);
          ASSERT_TRUE(fast == twin)
              << start.width << " " << start.row << "," << start.column << " length " << length
              << " at " << at << " byte " << int{special};
          ASSERT_EQ(at_once.beeps, one_by_one.beeps);
        }
      }
    }
  }
}

}  // namespace
}  // namespace korv
