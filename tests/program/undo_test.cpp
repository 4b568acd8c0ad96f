// Undo through the headless front-end: a line typed exactly \undo puts the
// screen and the game back as they stood at the prompt before the last
// command line, after saves, deaths and new games too, and 100 levels deep.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace korv {
namespace {

using testing::RunKorvProgram;
using testing::ScratchDirectory;

struct Block {
  std::string kind;
  std::string body;  // the cursor and the rows, without the wait's number
};

std::vector<Block> ParseLog(const std::string& log) {
  std::vector<Block> blocks;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@@ ", 0) == 0 && line.rfind("@@ video", 0) != 0) {
      std::istringstream header(line.substr(3));
      std::string number, kind, cursor;
      header >> number >> kind >> cursor;
      blocks.push_back({kind, cursor + "\n"});
    } else if (!blocks.empty()) {
      blocks.back().body += line + "\n";
    }
  }
  return blocks;
}

std::string GameCopy(const std::string& name) {
  const std::string dir = ScratchDirectory(name);
  const std::filesystem::path examples = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  for (const auto& file : std::filesystem::directory_iterator(examples))
    if (file.is_regular_file())
      std::filesystem::copy_file(file.path(), dir / file.path().filename());
  return dir;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// Saving, dying, playing again and restoring, in 80 and in 40 columns.
const std::vector<std::string> kPlay = {"n",    "get lamp", "take key", "save", "b", "drop lamp",
                                        "look", "u",        "u",        "y",    "b", "inventory",
                                        "d",    "take oil", "quit",     "y",    "n", "help"};

TEST(Undo, EveryCommandLineTakenBackShowsTheScreenBeforeIt) {
  for (const char* columns : {"80", "40"}) {
    const std::string dir = GameCopy(std::string("undo-each-") + columns);
    std::vector<std::string> typed = {columns};
    typed.insert(typed.end(), kPlay.begin(), kPlay.end());
    const auto plain = RunKorvProgram("--no-pause --seed 1 " + dir, Joined(typed));
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::vector<Block> before = ParseLog(plain.screen_log);

    // Key waits read nothing: input k is read at the k-th other wait.
    std::vector<std::string> wait_kind;
    for (const Block& block : before)
      if (block.kind != "key") wait_kind.push_back(block.kind);
    ASSERT_EQ(wait_kind.size(), typed.size() + 1);

    // Each command line with the answers that follow it, then \undo, then
    // the same again.
    std::vector<std::string> with_undo;
    for (std::size_t i = 0; i < typed.size();) {
      std::size_t end = i + 1;
      while (end < typed.size() && wait_kind[end] != "line") ++end;
      const std::vector<std::string> group(typed.begin() + static_cast<long>(i),
                                           typed.begin() + static_cast<long>(end));
      with_undo.insert(with_undo.end(), group.begin(), group.end());
      if (wait_kind[i] == "line" && end < typed.size()) {
        with_undo.push_back("\\undo");
        with_undo.insert(with_undo.end(), group.begin(), group.end());
      }
      i = end;
    }
    const auto undone = RunKorvProgram("--no-pause --seed 1 " + dir, Joined(with_undo));
    ASSERT_EQ(undone.status, 0) << undone.err;
    const std::vector<Block> after = ParseLog(undone.screen_log);
    // The wait after \undo shows the screen of the wait at which the line
    // was first typed; everything else is the plain run's, wait by wait.
    std::vector<std::size_t> read_at;  // the block each input is read at
    for (std::size_t b = 0; b < after.size(); ++b)
      if (after[b].kind != "key") read_at.push_back(b);
    ASSERT_EQ(read_at.size(), with_undo.size() + 1);
    int undos = 0;
    std::size_t group_start = 0;
    for (std::size_t k = 0; k < with_undo.size(); ++k) {
      if (with_undo[k] != "\\undo") {
        if (k == 0 || with_undo[k - 1] == "\\undo" || after[read_at[k]].kind == "line")
          group_start = read_at[k];
        continue;
      }
      ++undos;
      EXPECT_EQ(after[read_at[k] + 1].body, after[group_start].body)
          << columns << " columns, undo " << undos;
    }
    EXPECT_GT(undos, 10);
    // Played on after every undo, the game ends as the plain run did.
    EXPECT_EQ(after.back().body, before.back().body);
    EXPECT_NE(undone.out.find("[undone: get lamp]"), std::string::npos);
    std::filesystem::remove_all(dir);
  }
}

TEST(Undo, KeepsAHundredLevelsAndSaysWhenThereIsNoMore) {
  const std::string dir = GameCopy("undo-deep");
  std::vector<std::string> typed = {"80", "n", "\\undo"};
  for (int i = 0; i < 130; ++i) typed.push_back(i % 2 ? "look" : "inventory");
  for (int i = 0; i < 101; ++i) typed.push_back("\\undo");
  const auto run = RunKorvProgram("--no-pause --seed 1 " + dir, Joined(typed));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Block> blocks = ParseLog(run.screen_log);
  ASSERT_EQ(blocks.size(), typed.size() + 1);
  // 100 undos go back to the prompt before the 31st of the 130 lines; the
  // 101st finds nothing more and leaves the screen as it is.
  const std::size_t first_line = 3;
  EXPECT_EQ(blocks[blocks.size() - 2].body, blocks[first_line + 30].body);
  EXPECT_EQ(blocks.back().body, blocks[blocks.size() - 2].body);
  std::size_t nothing = 0;
  for (std::size_t at = 0; (at = run.out.find("[nothing to undo]", at)) != std::string::npos; ++at)
    ++nothing;
  EXPECT_EQ(nothing, 2u);
  // The stream never shows the undone screen's rows again: only the prompt.
  EXPECT_EQ(run.out.find("KEEPER, I WANT YOU TO \\undo\n[undone: look]\nKEEPER, I WANT YOU TO "),
            run.out.find("KEEPER, I WANT YOU TO \\undo\n[undone:"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
