// The commands that need the game flow around the scan (death, the game's
// end, save, restore, the key wait, dropping the rest of the line) reach it
// only through the game's GameFlow: a flow that records what it is asked
// shows which command asks what, that the command list goes on after it,
// and that a restarted game ends the scan at once.
#include "state/game_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scan_fixture.h"

namespace korv::testing {
namespace {

class RecordingFlow final : public GameFlow {
 public:
  void PlayerDies(Game&) const override { asked_.push_back("dies"); }
  CommandEffect GameOver(Game&) const override {
    asked_.push_back("game over");
    return CommandEffect::kGameRestarted;
  }
  void SaveGame(Game&) const override { asked_.push_back("save"); }
  void RestoreGame(Game&) const override { asked_.push_back("restore"); }
  void WaitForKeyPress(Game&) const override { asked_.push_back("key"); }
  std::string AskText(Game&, std::string_view) const override {
    asked_.push_back("question");
    return "";
  }
  void RestIgnored(Game&) const override { asked_.push_back("rest ignored"); }

  std::vector<std::string> Asked() const { return asked_; }

 private:
  // What the flow was asked, in order; the flow is passed as const, as the
  // game holds it.
  mutable std::vector<std::string> asked_;
};

TEST(GameFlow, TheFlowCommandsAskTheFlowAndTheListGoesOn) {
  struct Case {
    const char* name;
    std::vector<int> commands;  // each list ends with message 1
    std::vector<std::string> asked;
    std::string screen;
  };
  const Case cases[] = {
      {"death", {61, 1}, {"dies"}, "m1"},
      {"save", {71, 1}, {"save"}, "m1"},
      {"restore (110, selector 1)", {110, 1, 0, 1}, {"restore"}, "m1"},
      {"hit any key (110, selector 6)", {110, 6, 0, 1}, {"key"}, "<Hit any key> m1"},
      {"save twice", {71, 71, 1}, {"save", "save"}, "m1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFlow flow;
    ScanBench bench(flow);
    bench.Load({{0, 100, {}, {{0}}, c.commands}});
    EXPECT_EQ(bench.Automatic(), c.screen);
    EXPECT_EQ(flow.Asked(), c.asked);
  }
}

TEST(GameFlow, ARestartedGameEndsTheScanAtTheGameOver) {
  RecordingFlow flow;
  ScanBench bench(flow);
  bench.Load({{0, 100, {}, {{0}}, {1, 63, 2}}, {0, 100, {}, {{0}}, {3}}});
  bench.Command(0);
  EXPECT_EQ(ActionScan(bench.game), ScanOutcome::kGameRestarted);
  EXPECT_EQ(bench.host.Screen(), "m1");
  EXPECT_EQ(flow.Asked(), std::vector<std::string>{"game over"});
}

TEST(GameFlow, AnUnansweredCommandHasTheFlowDropTheRestOfTheLine) {
  RecordingFlow flow;
  ScanBench bench(flow);
  bench.Load({{4, 0, {}, {{0}}, {1}}});
  bench.Command(3);
  bench.game.parser.NextCommandStart = 3;
  // Dropping the rest is the flow's work: the recording flow leaves it.
  EXPECT_EQ(bench.Scan(), kNotUnderstood);
  EXPECT_EQ(flow.Asked(), std::vector<std::string>{"rest ignored"});
  EXPECT_EQ(bench.game.parser.NextCommandStart, 3);
}

}  // namespace
}  // namespace korv::testing
