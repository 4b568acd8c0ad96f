// The help's text screen: what it shows where, and how it keeps within its
// 80 columns and 25 rows whatever the run gives it.
#include "screen/help_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

std::string Row(const ScreenText& text, int row) {
  const auto& cells = text.cells[static_cast<std::size_t>(row)];
  std::string line(cells.begin(), cells.begin() + text.columns);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

bool Shows(const ScreenText& text, const std::string& words) {
  for (int row = 0; row < kScreenRows; ++row)
    if (Row(text, row).find(words) != std::string::npos) return true;
  return false;
}

constexpr HelpKey kOwnKeys[] = {{"F12", "a screenshot"}};

TEST(HelpOverlay, ShowsTheKeysTheCommandsTheOptionsAndTheConfiguration) {
  const HelpOverlay help(kOwnKeys, {{"--ui window", "--palette high"}, "/home/p/korv.conf"});
  ScreenText text;
  text.columns = 40;
  text.cells[5].fill(0xB0);  // every cell is the help's
  help.DrawOverlay(text);
  EXPECT_EQ(text.columns, 80);
  EXPECT_EQ(Row(text, 0), std::string(38, ' ') + "Help");
  EXPECT_EQ(Row(text, 24), std::string(26, ' ') + "Any key returns to the game");
  EXPECT_EQ(Row(text, 22), " Configuration file: /home/p/korv.conf");
  EXPECT_EQ(Row(text, 2).substr(0, 5), " Keys");
  for (const char* words :
       {"Ctrl+Z         take the last line back", "F12            a screenshot",
        "Commands the game takes", "AGAIN      the last command again",
        "PON POFF   printer echo on, off", "\\undo", "Options in force", " --palette high"})
    EXPECT_TRUE(Shows(text, words)) << words;
  EXPECT_FALSE(Shows(text, "\xB0"));
  // The front-end's keys come after the line editor's.
  int editor_row = 0, own_row = 0;
  for (int row = 0; row < kScreenRows; ++row) {
    if (Row(text, row).find("Ctrl+Z") != std::string::npos) editor_row = row;
    if (Row(text, row).find("F12") != std::string::npos) own_row = row;
  }
  EXPECT_LT(editor_row, own_row);
}

TEST(HelpOverlay, KeepsWithinItsRowsAndColumns) {
  // More keys and options than there are rows, a path longer than a row
  // and bytes that are no text.
  const std::vector<HelpKey> keys(30,
                                  HelpKey{"Key", "does a thing far too long to fit its column"});
  std::vector<std::string> options;
  for (int i = 0; i < 30; ++i) options.push_back("--option-" + std::to_string(i));
  options[0] = "--printer /tmp/\x1b[2J\xff.txt";
  const std::string path = "/" + std::string(100, 'd') + "/korv.conf";
  const HelpOverlay help(keys, {options, path});
  ScreenText text;
  help.DrawOverlay(text);
  const std::string config = Row(text, 22);
  EXPECT_EQ(config.size(), 79u);
  EXPECT_EQ(config.substr(0, 24), " Configuration file: ...");
  EXPECT_TRUE(config.ends_with("/korv.conf"));
  EXPECT_TRUE(Shows(text, "--printer /tmp/?[2J?.txt"));
  EXPECT_EQ(Row(text, 20).substr(41), "  ...");
  EXPECT_EQ(Row(text, 21), "");
  EXPECT_EQ(Row(text, 23), "");
  for (int row = 2; row < 22; ++row) {
    const std::string line = Row(text, row);
    // The keys' column ends before the commands' column starts.
    if (line.size() > 41) {
      EXPECT_EQ(line[41], ' ') << row;
    }
  }
  const HelpOverlay none({}, {});
  none.DrawOverlay(text);
  EXPECT_TRUE(Shows(text, " none given"));
  EXPECT_EQ(Row(text, 22), " Configuration file: none");
}

}  // namespace
}  // namespace korv
