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

}  // namespace
}  // namespace korv
