// The whole examples of the documentation (the blocks that open with
// "```kvs example") compile without a word and play: an author who copies
// one from the page gets a game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

const std::string kDocs = std::string(KORV_SOURCE_DIR) + "/docs";

struct DocExample {
  std::string page;
  int line = 0;  // of the opening fence
  std::string source;
};

std::vector<DocExample> WholeExamples() {
  std::vector<DocExample> found;
  for (const auto& entry : fs::directory_iterator(kDocs)) {
    if (entry.path().extension() != ".md") continue;
    std::ifstream in(entry.path());
    std::string text;
    DocExample* open = nullptr;
    for (int number = 1; std::getline(in, text); ++number) {
      if (open) {
        if (text == "```")
          open = nullptr;
        else
          open->source += text + "\n";
      } else if (text == "```kvs example") {
        found.push_back({entry.path().filename().string(), number, ""});
        open = &found.back();
      }
    }
  }
  return found;
}

// What a player does in each example, by the example's first line, and what
// the game must answer; an example without an entry is only started.
struct Play {
  std::string first_line;
  std::string commands;
  std::string answer;
};
const Play kPlays[] = {
    {"-- The Cellar Door: find the key, open the door, leave.",
     "take key\nn\nopen door with key\nn\n", "You are free!"},
};

TEST(DocsExamples, EveryWholeExampleCompilesWithoutAWordAndPlays) {
  const std::vector<DocExample> examples = WholeExamples();
  ASSERT_FALSE(examples.empty());
  const fs::path dir = testing::ScratchDirectory("docs-examples");
  if (fs::exists(kDocs + "/art")) fs::copy(kDocs + "/art", dir / "art");
  for (const DocExample& example : examples) {
    SCOPED_TRACE(example.page + ":" + std::to_string(example.line));
    std::ofstream(dir / "example.kvs", std::ios::binary) << example.source;
    fs::remove_all(dir / "game");
    const auto compiled = testing::RunKorvProgram(
        "compile " + (dir / "example.kvs").string() + " -o " + (dir / "game").string(), "", false);
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    EXPECT_EQ(compiled.err, "");

    const std::string first_line = example.source.substr(0, example.source.find('\n'));
    std::string commands, answer;
    for (const Play& play : kPlays)
      if (play.first_line == first_line) commands = play.commands, answer = play.answer;
    const auto played = testing::RunKorvProgram("--ui plain --no-pause " + (dir / "game").string(),
                                                "80\n" + commands);
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err, "");
    EXPECT_NE(played.out.find(answer), std::string::npos) << played.out;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korv
