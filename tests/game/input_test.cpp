/*
 * Checks how typed replies become numbers or text, and how a wait for input ends the program when
 * no more can come. The table tests call the parsers directly, where an empty optional means the
 * reply is refused. The next test follows a refusal through the console, where the question is
 * asked again until a reply parses. The last two let the input run out or be interrupted and
 * expect ProgramExit with the matching status.
 */
#include "game/input.h"

#include <gtest/gtest.h>

#include "game/standard_flow.h"
#include "screen/queued_keys.h"
#include "state/program_exit.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::TestHost;

TEST(QuestionForm, NumberReplies) {
  // Empty braces mean refused, which differs from the 0 that an empty reply gives. The limits are
  // those of Int16: 32767 is taken and 32768 is refused rather than wrapped to a negative number.
  const std::pair<const char*, std::optional<Int16>> cases[] = {{"40", 40},
                                                                {"  80  ", 80},
                                                                {"", 0},
                                                                {"-1", -1},
                                                                {"+7", 7},
                                                                {"32767", 32767},
                                                                {"-32768", -32768},
                                                                {"32768", {}},
                                                                {"-32769", {}},
                                                                {"4 0", {}},
                                                                {"1.5", {}},
                                                                {"abc", {}},
                                                                {"-", {}},
                                                                {"99999999999999", {}}};
  for (const auto& [reply, value] : cases) EXPECT_EQ(ParseNumberReply(reply), value) << reply;
}

TEST(QuestionForm, TextReplies) {
  // A bare comma refuses the reply, but quotes let it through as text. The closing quote may be
  // missing, yet only blanks may follow it when it is there.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"yes", "yes"},        {"   b", "b"},      {"", ""},         {"\"a, b\"", "a, b"},
      {"a,b", std::nullopt}, {"\"open", "open"}, {"\"x\"  ", "x"}, {"\"x\"y", std::nullopt}};
  for (const auto& [reply, value] : cases) EXPECT_EQ(ParseTextReply(reply), value) << reply;
}

TEST(QuestionForm, RefusalAsksAgainWithItsPrompt) {
  TestHost host;
  host.SetWidth(80);
  host.Type({"forty", "40"});
  EXPECT_EQ(AskNumber(*host.game, "How many"), 40);
  EXPECT_EQ(host.Row(1), "How many? forty");
  EXPECT_EQ(host.Row(2), "?Redo from start");
  EXPECT_EQ(host.Row(3), "How many? 40");
  EXPECT_EQ(host.console.Row(), 4);
  EXPECT_EQ(host.console.Column(), 1);
}

TEST(QuestionForm, EndOfInputEndsTheProgram) {
  TestHost host;
  host.SetWidth(80);
  // Nothing was typed, so the first question already meets the end of the input. FAIL catches an
  // AskText that returns instead of throwing.
  try {
    AskText(*host.game, "");
    FAIL() << "no exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

// The console only reports how a wait ended; the program is left here.
TEST(InputWaits, TheEndOfTheInputAndAnInterruptLeaveTheProgram) {
  struct Case {
    InputKind kind;
    bool interrupt;
    int status;
  };
  const Case cases[] = {
      {InputKind::kLine, false, 0},
      {InputKind::kAnswer, false, 0},
      {InputKind::kKey, false, 0},
      {InputKind::kLine, true, kInterruptStatus},
      {InputKind::kAnswer, true, kInterruptStatus},
      {InputKind::kKey, true, kInterruptStatus},
  };
  for (const Case& c : cases) {
    TestHost host;
    // The console reads from this queue through a pointer, so the queue is declared first and
    // outlives it.
    QueuedKeys keys;
    keys.Type("ab");
    if (c.interrupt) keys.Interrupt();
    CellConsole console(&keys);
    Platform platform{console, console, host.printer, host.files, host.random, host.system};
    Game game(platform, StandardFlow());
    if (c.kind == InputKind::kKey) WaitForKeyPress(game);  // takes the a
    try {
      if (c.kind == InputKind::kLine) {
        EXPECT_EQ(ReadCommandLine(game), "ab");  // a last line without Enter stands
        ReadCommandLine(game);
      } else if (c.kind == InputKind::kAnswer) {
        EXPECT_EQ(AskText(game, ""), "ab");
        AskText(game, "");
      } else {
        // The b goes to this wait, which leaves the next one to meet the end or the interrupt.
        WaitForKeyPress(game);
        WaitForKeyPress(game);
      }
      FAIL() << "no exit";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, c.status) << static_cast<int>(c.kind) << c.interrupt;
    }
  }
}

}  // namespace
}  // namespace korv
