// Command lists: messages, dispatch with the commands' argument counts, and
// the end of the list.
#include "engine/run_commands.h"

#include <gtest/gtest.h>

#include "engine/commands.h"
#include "engine/scan_fixture.h"
#include "support/small_world.h"

namespace korv::testing {
namespace {

constexpr int kVerb = 3;

TEST(RunCommands, MessageCodes) {
  ScanBench bench;
  GameState& s = bench.game.state;
  s.HighestMessage = 300;
  s.Messages[51] = "fifty-one";
  s.Messages[52] = "fifty-two";
  s.Messages[300] = "three-hundred";
  bench.Load({{kVerb, 0, {}, {{0}}, {0, 51, 128, 376}}});
  bench.Command(kVerb);
  EXPECT_EQ(bench.Scan(), "fifty-one fifty-two three-hundred");
  EXPECT_TRUE(bench.host.system.reports.empty());
}

TEST(RunCommands, AListOfOnlyCodeZeroAnswersTheCommand) {
  ScanBench bench;
  bench.Load({{kVerb, 0, {}, {{0}}, {0}}});
  bench.Command(kVerb);
  EXPECT_EQ(bench.Scan(), "");
  EXPECT_FALSE(bench.Flag(flag::kStopScan));
}

TEST(RunCommands, MessagesFlowAsOneStreamOfWords) {
  ScanBench bench;
  bench.host.SetWidth(40);
  bench.game.state.Messages[1] = "The door creaks open and a cold draught";
  bench.game.state.Messages[2] = "blows out of the dark.";
  bench.Load({{kVerb, 0, {}, {{0}}, {1, 2}}});
  bench.Command(kVerb);
  EXPECT_EQ(bench.Scan(), "The door creaks open and a cold draught\nblows out of the dark.");
}

TEST(RunCommands, MessagesOutsideTheTablePrintNothing) {
  ScanBench bench;  // messages 0 to 60 are loaded
  bench.Load({{kVerb, 0, {}, {{0}}, {1, 137, 377, 2}}});
  bench.Command(kVerb);
  EXPECT_EQ(bench.Scan(), "m1 m2");
  ASSERT_EQ(bench.host.system.reports.size(), 1u);  // once per kind and entry
  EXPECT_NE(bench.host.system.reports[0].find("message number outside the message table"),
            std::string::npos);
}

TEST(RunCommands, CommandsReadTheirArguments) {
  // Each command takes its arguments from the list; the list ends exactly on
  // its last element, so the scan goes on normally.
  ScanBench bench;
  bench.Load(
      {{kVerb,
        0,
        {},
        {{0}},
        {opcode::kSet, 5, opcode::kSwap, 10, 11, opcode::kStoreWord, argument::kNoun, 12, 1}}});
  bench.Command(kVerb);
  EXPECT_EQ(bench.Scan(), "m1");
  for (int code = kFirstOpcode; code <= kLastOpcode; ++code)
    EXPECT_GE(ArgumentCount(code), 0) << code;
  EXPECT_EQ(ArgumentCount(51), -1);
  EXPECT_EQ(ArgumentCount(128), -1);
}

// Each family reads exactly the arguments the opcode table gives its
// commands: the decoder, the checks and the pass-over count by the table, the
// commands read for themselves. A command run alone on its arguments (all
// 0) must end on the last of them; reading one too many is reported as a
// read past the table's end. Game over and save ask the player and are left
// out; take is given room to carry, or it ends the entry before reading.
TEST(RunCommands, EveryCommandReadsTheArgumentsTheTableGivesIt) {
  const auto runner = [](CommandFamily family) -> CommandRunner {
    switch (family) {
      case CommandFamily::kItem:
        return RunItemCommand;
      case CommandFamily::kCounter:
        return RunCounterCommand;
      case CommandFamily::kOutput:
        return RunOutputCommand;
      case CommandFamily::kFlow:
        return RunFlowCommand;
    }
    return nullptr;
  };
  for (Opcode op : kOpcodes) {
    if (op == Opcode::kGameOver || op == Opcode::kSave) continue;
    SCOPED_TRACE(std::string(NameOf(op)));
    TestHost host;
    Game& game = *host.game;
    host.SetWidth(80);
    SetUpSmallWorld(game);
    game.settings.NoPause = true;
    game.state.SetCounter(counter::kCarryLimit, 100);
    const CommandRunner run = runner(FamilyOf(op));
    switch (ArgumentCountOf(op)) {
      case 0:
        RunCommand(game, run, op, {});
        break;
      case 1:
        RunCommand(game, run, op, {0});
        break;
      case 2:
        RunCommand(game, run, op, {0, 0});
        break;
      default:
        RunCommand(game, run, op, {0, 0, 0});
        break;
    }
    EXPECT_TRUE(ReadEveryArgument(game));
    for (const std::string& report : host.system.reports)
      EXPECT_EQ(report.find("past the"), std::string::npos) << report;
  }
}

// An entry whose header declares a shorter command list than it holds.
std::vector<Int16> ShortenedList(std::initializer_list<Entry> entries, int shorten_by) {
  std::vector<Int16> table = testing::EncodeTable(entries);
  std::vector<Int16> last = testing::EncodeTable({*(entries.end() - 1)});
  const std::size_t header = table.size() - last.size();
  table[header] = static_cast<Int16>(table[header] - shorten_by);
  return table;
}

TEST(RunCommands, AListCrossingItsEndIsFatalAfterTheCommandRuns) {
  // Code 130 takes two elements where the header declares one.
  ScanBench bench;
  bench.LoadElements(
      ShortenedList({{kVerb + 1, 0, {}, {{0}}, {1}}, {kVerb, 0, {}, {{0}}, {130}}}, 1));
  bench.Command(kVerb);
  try {
    bench.Scan();
    FAIL() << "no fatal error";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(exit.report.rfind("malformed command list in action entry 1", 0), 0u) << exit.report;
  }
  EXPECT_EQ(bench.host.Screen(), "m54");

  // The arguments of the substitution cross the end: it has been carried out.
  ScanBench substitute;
  substitute.LoadElements(ShortenedList({{kVerb, 0, {}, {{0}}, {opcode::kInstead, 7, 8}}}, 1));
  substitute.Command(kVerb);
  EXPECT_THROW(substitute.Scan(), ProgramExit);
  EXPECT_EQ(substitute.game.parser.command.Verb, 7);
  EXPECT_EQ(substitute.game.parser.command.Noun, 8);
}

}  // namespace
}  // namespace korv::testing
