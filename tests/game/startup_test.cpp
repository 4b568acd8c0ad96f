#include "game/startup.h"

#include <gtest/gtest.h>

#include "parser/word_index.h"
#include "state/program_exit.h"
#include "support/adventure_builder.h"
#include "support/test_data.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::AdventureBuilder;
using testing::TestDataFile;
using testing::TestHost;

struct StartedGame {
  TestHost host;
  int status = -1;
  explicit StartedGame(std::initializer_list<std::string> typed, bool developer = false,
                       const AdventureBuilder& b = AdventureBuilder{},
                       const char* name = "KRV01.DAT") {
    host.files.AddFile(name, b.Text());
    host.game->settings.DeveloperMode = developer;
    host.Type(typed);
    status = RunProgram(*host.game);
  }
  std::string ScreenText() const { return host.Screen(); }
};

TEST(Startup, ColumnsQuestionRepeatsUntil40Or80) {
  StartedGame g({"abc", "50", "80"});
  EXPECT_EQ(g.status, 0);
  EXPECT_EQ(g.host.game->settings.ScreenWidth, 80);
  EXPECT_FALSE(g.host.game->settings.ColourMode);
  EXPECT_EQ(g.host.game->settings.DebugLevel, 0);
  EXPECT_EQ(g.host.game->settings.DatabaseFileName, "KRV???.DAT");
}

TEST(Startup, MinusOneGives80ColumnsAndTheDebugLevel) {
  StartedGame g({"-1"});
  EXPECT_EQ(g.host.game->settings.ScreenWidth, 80);
  EXPECT_EQ(g.host.game->settings.DebugLevel, 2);  // 4, lowered before the first prompt
}

TEST(Startup, FortyColumnsIsColourModeWithPictures) {
  StartedGame g({"40"});
  EXPECT_TRUE(g.host.game->settings.ColourMode);
  EXPECT_TRUE(g.host.game->state.FlagSet(flag::kPicture));
  EXPECT_TRUE(g.host.console.GraphicsActive());
  EXPECT_EQ(g.host.console.Palette(), 1);
  EXPECT_EQ(g.host.console.Width(), 40);
}

TEST(Startup, DeveloperModeAsksForTheAdventureAndDirectories) {
  AdventureBuilder b;
  StartedGame g({"40", "7", "PAK", "DATA"}, true, b, "KRV07.DAT");
  // No file is found in the typed directories (they do not exist), so the
  // current directory is used; the name pattern comes from the number.
  EXPECT_EQ(g.status, 0);
  EXPECT_EQ(g.host.game->settings.DatabaseFileName, "KRV07?.DAT");
  EXPECT_EQ(g.host.game->settings.PictureDirectory, "PAK");
  EXPECT_EQ(g.host.game->settings.DatabaseDirectory, "DATA");
}

TEST(Startup, HeaderValuesGoIntoTheirCountersAndThePromptShowsMessage0) {
  AdventureBuilder b;
  b.messages = {"HERO"};
  b.rooms = {{}, {}, {}};
  b.start_room = 2;
  b.carry_limit = 6;
  b.treasure_room = 1;
  StartedGame g({"80"}, false, b);
  const GameState& s = g.host.game->state;
  EXPECT_EQ(s.Counter(counter::kPlayerRoom), 2);
  EXPECT_EQ(s.Counter(counter::kCarryLimit), 6);
  EXPECT_EQ(s.Counter(counter::kTreasureRoom), 1);
  EXPECT_EQ(s.Counter(counter::kDeathRoom), 2);
  EXPECT_EQ(s.Counter(counter::kItemCount), 0);
  EXPECT_EQ(g.host.Row(22), "HERO, I WANT YOU TO");
}

TEST(Startup, TheLoadedDatabasesWordsAndSubstitutionsAreIndexedWhenFirstNeeded) {
  AdventureBuilder b;
  b.verbs = {",", ",TAKE,GET,"};
  b.nouns = {",", ",LAMP,"};
  b.substitutions = {",GRAB,=TAKE,"};
  StartedGame g({"80"}, false, b);  // up to the first command
  Game& game = *g.host.game;
  ASSERT_TRUE(game.parser.index.wanted);
  EXPECT_FALSE(game.parser.index.learned);           // the start does not wait for it
  EXPECT_EQ(WordIndexOf(game).elements.size(), 2u);  // GRAB and =TAKE
  ASSERT_TRUE(game.parser.index.learned);
  EXPECT_EQ(FindVocabularyEntry(game, WordTable::kVerb, "GET"), 1);
  EXPECT_EQ(FindVocabularyEntry(game, WordTable::kNoun, "LAMP"), 1);
  EXPECT_EQ(FindVocabularyEntry(game, WordTable::kNoun, "GET"), -1);
}

TEST(Startup, AdventureCodeTexts) {
  const std::pair<int, const char*> cases[] = {
      {52, "KRV52?.DAT"}, {5, "KRV05?.DAT"}, {123, "KRV23?.DAT"}, {99, "KRV???.DAT"}};
  for (const auto& [code, name] : cases) {
    TestHost host;
    host.game->settings.AdventureCode = static_cast<Int16>(code);
    host.files.AddFile("KRV52.DAT", AdventureBuilder{}.Text());
    try {
      StartGame(*host.game);
    } catch (const ProgramExit&) {
    }
    EXPECT_EQ(host.game->settings.DatabaseFileName, name) << code;
  }
}

// The start-up dialogue and the memory report: which lines are printed as
// they stand rather than through the word-wrapping writer.
TEST(StartupLines, DebugHintIsPrintedAsItStands) {
  // The hint is 39 characters: through the writer its blank would fill the
  // 40th column and leave an extra empty row before the question.
  TestHost host;
  host.game->settings.DeveloperMode = true;
  RunProgram(*host.game);  // the input ends at the columns question
  int hint = 0;
  for (int row = 1; row <= kLastTextRow; ++row)
    if (host.Row(row) == "Debug to skip opening commands reply -1") hint = row;
  ASSERT_NE(hint, 0) << host.Screen();
  EXPECT_EQ(host.Row(hint + 1), "");
  EXPECT_EQ(host.Row(hint + 2), "How many columns(40/80)?");
  EXPECT_EQ(host.console.Row(), hint + 2);
}

TEST(StartupLines, MemoryReportNeitherPagesNorReachesThePrinter) {
  // As on a new game after the last one ended on the window's last row,
  // with pictures shown and the printer echo still on.
  TestHost host;
  host.SetWidth(40, true);
  host.game->parser.PrinterEcho = true;
  host.console.SetCursor(24, 1);
  MemoryReport(*host.game);
  EXPECT_EQ(host.console.key_waits, 0);
  EXPECT_EQ(host.printer.text, "");
  EXPECT_EQ(host.Row(23), "Memory/string free 60000");
  EXPECT_EQ(host.console.Row(), 24);
  EXPECT_EQ(host.console.Column(), 1);
}

TEST(Startup, TheTestDatabasesStartOrStopWithAReport) {
  const std::pair<const char*, const char*> cases[] = {
      {"good/KRV01.DAT", ""},
      {"malformed/KRV_SHORT.DAT", "KRV01.DAT"},
      {"malformed/KRV_CTRL_Z.DAT", "KRV01.DAT"},
      {"malformed/KRV_ITEMS.DAT", "KRV01.DAT"},
  };
  for (const auto& [path, report] : cases) {
    TestHost host;
    const std::string file = TestDataFile(path);
    ASSERT_FALSE(file.empty()) << path;
    host.files.AddFile("KRV01.DAT", file);
    host.Type({"80"});
    const int status = RunProgram(*host.game);
    if (*report == '\0') {
      EXPECT_EQ(status, 0) << path;
      EXPECT_NE(host.Screen().find("PLAYER, I WANT YOU TO"), std::string::npos) << path;
    } else {
      EXPECT_EQ(status, 1) << path;
      ASSERT_EQ(host.system.reports.size(), 1u) << path;
      EXPECT_NE(host.system.reports[0].find(report), std::string::npos) << host.system.reports[0];
    }
  }
}

}  // namespace
}  // namespace korv
