// The headless front-end's standard output, through the real executable:
// what a game's text holds reaches the terminal only as visible characters,
// while the screen log keeps the cells' bytes; and every new text comes out
// once and in order, also when the text window is paged in place on the
// 80-column screen (a save of 40 columns restored in 80).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "screen/cp437.h"
#include "support/action_table.h"
#include "support/adventure_builder.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

namespace opcode = testing::opcode;
namespace selector = testing::selector;
using testing::AdventureBuilder;
using testing::ReadFileText;
using testing::RunKorvProgram;
using testing::ScratchDirectory;

std::string Glyphs(std::string_view bytes) {
  std::string out;
  AppendCp437AsUtf8(bytes, out);
  return out;
}

TEST(PlainStream, GameTextReachesStandardOutputAsGlyphsAndTheScreenLogRaw) {
  // The opening automatic entry prints a message with an escape sequence, a
  // backspace, a form feed and two bytes above 127.
  const std::string raw =
      "A\x1b[2JB\bC\fD\x82\xe9"
      "E";
  AdventureBuilder b;
  b.messages = {"PLAYER", raw};
  b.actions = testing::EncodeTable({{0, 100, {}, {{0, 0}}, {1}}});
  const std::string dir = ScratchDirectory("glyphs");
  std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << b.Text();

  // A typed line with an escape sequence is echoed the same way.
  const auto run = RunKorvProgram(dir, "80\n\x1b[31mRED\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("A" + Glyphs("\x1b") + "[2JB" + Glyphs("\b") + "C" + Glyphs("\f") + "D" +
                         Glyphs("\x82\xe9") + "E"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(Glyphs("\x1b") + "[31mRED"), std::string::npos) << run.out;
  EXPECT_EQ(Glyphs("\x82\xe9"), "\u00e9\u0398");
  for (const char c : run.out) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7f)) << "control byte " << int{byte};
  }
  EXPECT_NE(run.screen_log.find(raw), std::string::npos) << run.screen_log;
  EXPECT_NE(run.screen_log.find("\x1b[31mRED"), std::string::npos);
}

// Verbs W1 to W8 print messages 1 to 8 of numbered words, long ones that
// fill the four rows of the text window and page it, and shorter ones that
// leave the rest of an older text in the rows below them; SAVE and RESTORE
// use the save areas.
constexpr int kMessages = 8;
constexpr int kWordsOfMessage[kMessages + 1] = {0, 30, 16, 30, 8, 30, 20, 30, 3};

std::string Word(int message, int word) {
  return "m" + std::to_string(message) + "_" + std::to_string(word);
}

AdventureBuilder NewsAdventure() {
  AdventureBuilder b;
  b.verbs = {",", ",SAVE,", ",RESTORE,"};
  b.messages = {"PLAYER"};
  std::vector<action_format::Entry> entries = {
      {1, 0, {}, {{0, 0}}, {opcode::kSave}},
      {2, 0, {}, {{0, 0}}, {opcode::kFunction, selector::kRestore, 0}}};
  for (int m = 1; m <= kMessages; ++m) {
    b.verbs.push_back(",W" + std::to_string(m) + ",");
    std::string text;
    for (int w = 1; w <= kWordsOfMessage[m]; ++w) text += Word(m, w) + " ";
    b.messages.push_back(text);
    entries.push_back({m + 2, 0, {}, {{0, 0}}, {m}});
  }
  b.actions.clear();
  for (const action_format::Entry& entry : entries) testing::AppendEntry(b.actions, entry);
  return b;
}

// The numbered words of the stream, in order.
std::vector<std::string> NumberedWords(const std::string& out) {
  std::vector<std::string> words;
  std::istringstream in(out);
  for (std::string word; in >> word;)
    if (word.size() > 2 && word[0] == 'm' && word.find('_') != std::string::npos)
      words.push_back(word);
  return words;
}

TEST(PlainStream, APagedWindowIn80ColumnsShowsEveryTextOnceAndInOrder) {
  const std::string dir = ScratchDirectory("paged");
  std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << NewsAdventure().Text();
  std::string commands;
  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round) {
    for (int m = 1; m <= kMessages; ++m) {
      commands += "W" + std::to_string(m) + "\n";
      for (int w = 1; w <= kWordsOfMessage[m]; ++w) expected.push_back(Word(m, w));
    }
  }
  const std::string area = dir + "/SAVEGA.DAT";

  // A save written in 40 columns holds the picture flag set; a crafted save
  // holds -32768 in its slot (the flag is set for any value but 0).
  ASSERT_EQ(RunKorvProgram(dir, "40\nSAVE\nA\n").status, 0);
  const std::string colour_save = ReadFileText(area);
  std::vector<std::string> lines;
  std::istringstream split(colour_save);
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  const std::size_t flag_line = 1 + 2 * 1 + 2 * 35;  // one item, then flag 35
  ASSERT_GT(lines.size(), flag_line);
  ASSERT_EQ(lines[flag_line], "-1 \r");
  lines[flag_line] = "-32768 \r";
  std::string crafted_save;
  for (const std::string& line : lines) crafted_save += line + "\n";

  for (const std::string& save : {colour_save, crafted_save}) {
    std::ofstream(area, std::ios::binary) << save;
    const auto run = RunKorvProgram(dir, "80\nRESTORE\nA\n" + commands);
    ASSERT_EQ(run.status, 0) << run.err;
    // The screen does page the window: rows of a text beside the rest of an
    // older one.
    ASSERT_NE(run.screen_log.find(" key 24,"), std::string::npos) << run.screen_log;
    EXPECT_EQ(NumberedWords(run.out), expected) << run.out;
  }
}

TEST(PlainStream, TextShownAtAKeyWaitIsNotLostWhenTheWindowIsPagedOverIt) {
  // In the demo, the answer to the clarifying question ("OK.") stands alone
  // in the picture window's first row when the next prompt pages the window.
  const std::filesystem::path demo =
      std::filesystem::path(KORV_EXECUTABLE).parent_path() / "examples" / "demo";
  const std::string dir = ScratchDirectory("paged-at-key");
  for (const auto& entry : std::filesystem::directory_iterator(demo))
    std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
  const auto run = RunKorvProgram(dir + " --seed 1", "40\nN\nE\nTAKE LANTERN\nTAKE KEY\nY\nLOOK\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Thank-you!\nOK.\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace korv
