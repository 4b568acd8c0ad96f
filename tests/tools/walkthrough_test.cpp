/*
 * Follows walkthroughs from their text to a verdict: reading the lines, judging single checks
 * against a response, playing a small compiled game, and running the test command with and without
 * --bless. The reading and judging tests work in memory on made-up responses and state. The
 * playing tests write a game or script into a scratch directory and remove it at the end. A parsed
 * walkthrough has a start-up step before its typed lines, so the checks under the last typed line
 * are found in the last step.
 */
#include "tools/walkthrough.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "database/database_writer.h"
#include "language/compiler.h"
#include "support/run_program.h"
#include "tools/walkthrough_command.h"

namespace korv::authoring {
namespace {

// For texts that ought to be readable. A failure is recorded without stopping the test, and an
// empty walkthrough is returned; the error is only asked for when the expectation fails.
Walkthrough Parsed(const std::string& text) {
  Result<Walkthrough> walkthrough = ParseWalkthrough("w.walk", text);
  EXPECT_TRUE(walkthrough) << walkthrough.error().message;
  return walkthrough ? std::move(*walkthrough) : Walkthrough{};
}

TEST(Walkthrough, ReadsSettingsTypedLinesAndChecks) {
  const Walkthrough w = Parsed(
      "# comment\nseed 7\ndeveloper\ngame ../game\nflag open = 2\n"
      "> 40\n>\n> TAKE  LAMP \nOK.\n!Nothing\n/you (see|have)/i\n@ flag open set\n"
      "@ counter player_room >= 3\n@@ video 0123 palette 1\n\\!literal\n@ end\n");
  EXPECT_EQ(w.seed, 7u);
  EXPECT_TRUE(w.developer);
  EXPECT_EQ(w.game_directory, "../game");
  ASSERT_EQ(w.steps.size(), 4u);  // the start-up and three typed lines
  // The start-up has no typed line at all, which is different from the bare ">" two steps on,
  // which types an empty one.
  EXPECT_FALSE(w.steps[0].typed);
  EXPECT_EQ(*w.steps[1].typed, "40");
  EXPECT_EQ(*w.steps[2].typed, "");
  EXPECT_EQ(*w.steps[3].typed, "TAKE  LAMP ");  // typed as written
  // Lines are counted from one and include comments and settings: five of those, then "> 40" and
  // ">", make this the eighth.
  EXPECT_EQ(w.steps[3].line, 8);
  const auto& checks = w.steps[3].checks;
  ASSERT_EQ(checks.size(), 8u);
  using Kind = WalkthroughCheck::Kind;
  EXPECT_EQ(checks[0].kind, Kind::kText);
  EXPECT_TRUE(checks[1].negated);
  EXPECT_EQ(checks[2].kind, Kind::kPattern);
  EXPECT_EQ(checks[3].slot, 2);   // the name given in the settings
  EXPECT_EQ(checks[4].slot, 32);  // a reserved name
  EXPECT_EQ(checks[5].kind, Kind::kVideo);
  EXPECT_EQ(checks[6].kind, Kind::kText);
  // The backslash is dropped and keeps the "!" from being read as a negation.
  EXPECT_EQ(checks[6].text, "!literal");
  EXPECT_EQ(checks[7].kind, Kind::kEnded);
}

TEST(Walkthrough, UnreadableLinesAreReportedWithTheirPlace) {
  const struct {
    std::string text;
    // Only a part of the message, looked for anywhere in it, so the wording after it may change
    // freely.
    std::string error;
  } cases[] = {
      {"seed x\n> 80\n", "w.walk:1: error: the seed"},
      {"colour 40\n> 80\n", "w.walk:1: error: unknown setting"},
      {"flag open = 64\n> 80\n", "w.walk:1: error: flag numbers run from 0 to 63"},
      {"> 80\n/(unclosed/\n", "w.walk:2: error: the regular expression cannot be read"},
      {"> 80\n/no end\n", "w.walk:2: error: a regular expression is written"},
      {"> 80\n@ flag nosuch set\n", "w.walk:2: error: no flag named nosuch"},
      {"> 80\n@ counter 5 == 1\n", "w.walk:2: error: a counter check reads"},
      {"> 80\n@ counter 5 = 40000\n", "w.walk:2: error: a counter check reads"},
      {"> 80\n@ room 5\n", "w.walk:2: error: a state check reads"},
      {"> 80\n@@ picture 5\n", "w.walk:2: error: a picture check reads"},
      {"> 80\n!\n", "w.walk:2: error: ! needs a text"},
      {"seed 1\n", "error: no typed line"},
  };
  for (const auto& c : cases) {
    const Result<Walkthrough> w = ParseWalkthrough("w.walk", c.text);
    ASSERT_FALSE(w) << c.text;
    EXPECT_NE(w.error().message.find(c.error), std::string::npos) << w.error().message;
  }
  // Every unreadable line at once.
  const Result<Walkthrough> both = ParseWalkthrough("w.walk", "seed x\n> 80\n@ end now\n");
  ASSERT_FALSE(both);
  EXPECT_NE(both.error().message.find("w.walk:1:"), std::string::npos);
  EXPECT_NE(both.error().message.find("w.walk:3:"), std::string::npos);
}

TEST(Walkthrough, ChecksJudgeTheFlowedResponse) {
  GameState state;
  // The state the cases below compare with: flag 2 set and counter 1 at 14, so "< 15" holds and
  // "<= 13" does not.
  state.SetFlag(2, true);
  state.SetCounter(1, 14);
  // Flowing trims both ends and turns the line break into one space, so a phrase broken at the end
  // of a row is still found whole.
  const std::string flowed = FlowedText("  I've too much to carry. Try -TAKE\nINVENTORY-  \n");
  EXPECT_EQ(flowed, "I've too much to carry. Try -TAKE INVENTORY-");
  const std::string video = "@@ video 00ff00ff00ff00ff palette 1 background 9 pictures 1";
  // A text check has its own blanks flowed too, so "too   much\tto" holds. Patterns mind the case
  // unless they end in /i. A video check compares just the fields it names, but the digits must
  // match in full: the first eight alone do not hold.
  const struct {
    std::string check;
    bool holds;
  } cases[] = {
      {"Try -TAKE INVENTORY-", true},
      {"too   much\tto", true},
      {"too much to lift", false},
      {"!Nothing", true},
      {"!carry.", false},
      {"/TAKE\\s+INV/", true},
      {"/take inv/", false},
      {"/take inv/i", true},
      {"!/^I've/", false},
      {"@ flag 2 set", true},
      {"@ flag 2 clear", false},
      {"@ flag dark clear", true},
      {"@ counter 1 = 14", true},
      {"@ counter 1 != 14", false},
      {"@ counter 1 < 15", true},
      {"@ counter 1 <= 13", false},
      {"@ counter 1 > -1", true},
      {"@ counter 1 >= 15", false},
      {"@@ video 00ff00ff00ff00ff", true},
      {"@@ video 00ff00ff00ff00ff palette 1 background 9 pictures 1", true},
      {"@@ video 00ff00ff00ff00ff palette 0", false},
      {"@@ video 00ff00ff", false},
      {"@ end", false},
  };
  for (const auto& c : cases) {
    // Each check is placed under a single typed line, so it passes through the real parser before
    // it is judged.
    const Walkthrough w = Parsed("> 80\n" + c.check + "\n");
    ASSERT_EQ(w.steps.back().checks.size(), 1u) << c.check;
    // The result is empty when the check holds and otherwise says what went wrong, hence the
    // negation below.
    const auto wrong = CheckResponse(w.steps.back().checks[0], {flowed, video, &state, false});
    EXPECT_EQ(!wrong, c.holds) << c.check << ": " << wrong.value_or("");
  }
  // An empty picture line stands for a game without pictures, and the check then fails with that
  // reason.
  const Walkthrough in_80 = Parsed("> 80\n@@ video 00ff00ff00ff00ff\n");
  EXPECT_EQ(CheckResponse(in_80.steps.back().checks[0], {flowed, "", &state, false}),
            "no picture: the game runs in 80 columns");
}

// Patterns that make a backtracking matcher recurse once a character or
// try every split of a long answer: each is judged at once, and one that
// would compile beyond the size bound is refused with its line.
TEST(Walkthrough, PatternsRunInTimeLinearInTheAnswer) {
  // The sentence is 21 characters long, so the loop stops after 715 of them, at 15015 characters.
  std::string long_answer;
  while (long_answer.size() < 15000) long_answer += "The quick brown fox. ";
  // Each "a" can be matched by the "a" branch or by the dot. With a final "z" that never comes, a
  // backtracking matcher could try both ways at each of up to 100 characters.
  const std::string short_answer(600, 'a');
  const struct {
    std::string pattern;
    // A reference to one of the two strings above, which must outlive the table.
    const std::string& answer;
    bool holds;
  } cases[] = {
      {"/(T|h|e| |q|u|.)*$/", long_answer, true},
      {"/(a|b|c|d|e|f|g|h|.){0,100}$/", short_answer, true},
      {"/(a|b|c|d|e|f|g|h|.){0,100}z$/", short_answer, false},
      {"/" + std::string(4000, '(') + "fox" + std::string(4000, ')') + "/", long_answer, true},
  };
  GameState state;
  for (const auto& c : cases) {
    const Walkthrough w = Parsed("> 80\n" + c.pattern + "\n");
    // The pattern is cut to 40 characters in messages because one of them holds 8000 parentheses.
    ASSERT_EQ(w.steps.back().checks.size(), 1u) << c.pattern.substr(0, 40);
    const auto wrong =
        CheckResponse(w.steps.back().checks[0], {FlowedText(c.answer), "", &state, false});
    EXPECT_EQ(!wrong, c.holds) << c.pattern.substr(0, 40);
  }
  // The pattern is only some 960 characters as written, but its repeats unfold to 80 times 900, or
  // 72000, copies of the group. It is refused while the walkthrough is read, before any answer
  // exists.
  std::string huge = "/";
  for (int i = 0; i < 80; ++i) huge += "(ab|cd){900}";
  const Result<Walkthrough> too_large = ParseWalkthrough("w.walk", "> 80\nfox\n" + huge + "/\n");
  ASSERT_FALSE(too_large);
  EXPECT_EQ(too_large.error().message,
            "w.walk:3: error: the regular expression cannot be read: pattern too large - compile "
            "failed\n");
}

// A small game compiled into a scratch directory.
std::string SmallGame() {
  // The source is compiled from memory; only the finished database reaches the disk. The tests
  // refer to the flag waited as flag 1 and the counter count as counter 0, so adding a flag or
  // counter ahead of them could shift those numbers. The caller removes the returned directory.
  MemoryFileReader files;
  files.Add("walk.kvs", R"(game "WALK"
prompt "YOU"
start hall
carry 2
verb WAIT
verb TALK
verb QUIT
room hall "*A bare hall"
flag waited
counter count
on wait
  set waited  add 1 to count  "Time passes."
end
on talk
  "w01 w02 w03 w04 w05 w06 w07 w08 w09 w10 w11 w12 w13 w14 w15 w16 w17 w18 w19 w20 w21 w22 w23 w24 w25 w26 w27 w28 w29 w30 w31 w32 w33 w34 w35 w36 w37 w38 w39 w40 w41 w42 w43 w44 w45 w46 w47 w48 w49 w50"
  "w51 w52 w53 w54 w55 w56 w57 w58 w59 w60"
end
on quit
  game_over
end
)");
  const CompileResult compiled = Compile("walk.kvs", files);
  EXPECT_TRUE(compiled.ok()) << compiled.diagnostics.Format();
  const Result<std::string> database = WriteDatabase(*compiled.state);
  EXPECT_TRUE(database);
  const std::string directory = testing::ScratchDirectory("walkthrough-game");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything plays it. Binary mode keeps the database's bytes from being translated.
  std::ofstream(directory + "/KRV01.DAT", std::ios::binary) << database.value();
  return directory;
}

TEST(Walkthrough, PlaysTheGameAndReportsTheFirstMismatch) {
  const std::string game = SmallGame();
  const WalkthroughOutcome passed = PlayWalkthrough(
      Parsed("> 80\nYOU, I WANT YOU TO\n> WAIT\nTime passes.\n@ flag 1 set\n@ counter 0 = 1\n"
             "> WAIT\n@ counter 0 = 2\n> QUIT\nDo you want to play again?\n> N\n@ end\n"),
      game);
  EXPECT_TRUE(passed.passed) << passed.report;
  EXPECT_EQ(passed.steps_played, 5);
  EXPECT_NE(passed.transcript.find("YOU, I WANT YOU TO WAIT\nTime passes."), std::string::npos)
      << passed.transcript;

  const WalkthroughOutcome failed =
      PlayWalkthrough(Parsed("> 80\n> WAIT\nTime passes.\n> WAIT\n!Time passes.\n> WAIT\n"), game);
  EXPECT_FALSE(failed.passed);
  EXPECT_EQ(failed.steps_played, 2);  // the run stops at the first mismatch
  EXPECT_EQ(failed.report,
            "w.walk:4: after > WAIT\ncheck: !Time passes.\n  found in the response\nresponse:\n"
            "  | Time passes.\n  | YOU, I WANT YOU TO\n");

  // Lines left when the program ends, and an end that never came.
  const WalkthroughOutcome early = PlayWalkthrough(Parsed("> 80\n> QUIT\n> N\n> WAIT\n"), game);
  EXPECT_NE(early.report.find("w.walk:4: after > WAIT\nthe game ended before this line"),
            std::string::npos)
      << early.report;
  const WalkthroughOutcome waiting = PlayWalkthrough(Parsed("> 80\n> WAIT\n@ end\n"), game);
  EXPECT_NE(waiting.report.find("the game still waits for input"), std::string::npos);

  // A missing directory comes back as an outcome with a report, like any other failure.
  const WalkthroughOutcome no_game = PlayWalkthrough(Parsed("> 80\n"), game + "/missing");
  EXPECT_NE(no_game.report.find("cannot read the game directory"), std::string::npos);
  std::filesystem::remove_all(game);
}

TEST(Walkthrough, TextOfAPagedWindowIsNotLost) {
  // In 40 columns the text window of four rows is paged, and its rows are
  // written over: the answer still holds every word.
  const std::string game = SmallGame();
  // The first message alone is 50 words of three letters, 199 characters with their spaces, and so
  // needs at least five rows of 40. The pattern is anchored at both ends and asks for w49, w50 and
  // w51 in a row, so text lost at the start, the end or the join of the two messages would show.
  const WalkthroughOutcome outcome = PlayWalkthrough(
      Parsed("> 40\n> TALK\n/^w01 w02 .* w49 w50 w51 .* w60 YOU, I WANT YOU TO$/\n"), game);
  EXPECT_TRUE(outcome.passed) << outcome.report << outcome.transcript;
  std::filesystem::remove_all(game);
}

// A walkthrough names the game it plays: a source is compiled first, once
// for every walkthrough of the run that plays it, with its pictures made
// from their images; a walkthrough whose game cannot be found says how to
// name it.
TEST(Walkthrough, NamesItsGameBySourceOrDirectory) {
  // The source directory comes from the build, so the test finds the examples wherever it is run
  // from.
  const std::string demo = std::string(KORV_SOURCE_DIR) + "/examples/demo";
  const auto played = testing::RunKorvProgram(
      "test " + demo + "/win.walk " + demo + "/die.walk " + demo + "/dark.walk", "", false);
  EXPECT_EQ(played.status, 0) << played.out << played.err;
  EXPECT_NE(played.out.find("3 walkthroughs: 3 passed, 0 failed"), std::string::npos) << played.out;

  const std::filesystem::path dir = testing::ScratchDirectory("walk-game");
  std::ofstream(dir / "broken.kvs") << "game \"T\"\nstart nowhere\n";
  struct Case {
    const char* what;
    std::string walkthrough;
    std::string report;
  };
  const Case cases[] = {
      {"no game named, none beside it", "> 80\n",
       "no adventure database (KRV??.DAT) in " + dir.string() +
           "; name the game the walkthrough plays with a line `game NAME.kvs`"},
      {"a source that does not compile", "game broken.kvs\n> 80\n",
       "the game's source does not compile:\n" + (dir / "broken.kvs").string() + ":2:7: error:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same file, and the temporary stream closes it before korv reads it.
    std::ofstream(dir / "w.walk") << c.walkthrough;
    const auto run = testing::RunKorvProgram("test " + (dir / "w.walk").string(), "", false);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(c.report), std::string::npos) << run.out;
  }
  std::filesystem::remove_all(dir);
}

// --bless writes what the game answered under each typed line, keeps the
// author's checks that still hold, marks those that no longer do, and
// leaves the rest of the file; the blessed file passes, and blessing it
// again changes nothing.
TEST(Walkthrough, BlessWritesTheAnswersAndKeepsTheChecks) {
  const std::string game = SmallGame();
  const std::filesystem::path file = std::filesystem::path(game) / "w.walk";
  // One WAIT leaves the counter at 1, so "= 5" is the check that fails. The wrong plain text is
  // simply replaced by the answer and is not counted as a check that no longer holds.
  std::ofstream(file) << "# waiting\nseed 1\n\n> 80\n> WAIT\nTime stands still.\n!Nothing\n"
                         "@ flag 1 set\n@ counter 0 = 5\n/passes/\n";
  const std::string arguments = "test --bless --game " + game + " " + file.string();
  const auto blessed = testing::RunKorvProgram(arguments, "", false);
  EXPECT_EQ(blessed.status, 0) << blessed.out << blessed.err;
  EXPECT_NE(blessed.out.find("blessed " + file.string() + ": 1 check no longer holds"),
            std::string::npos)
      << blessed.out;
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The prompt that ends the response is not written into the file. The failed check stays in its
  // place as a comment, so the author can see what was expected.
  EXPECT_EQ(text.substr(text.find("> WAIT")),
            "> WAIT\nTime passes.\n!Nothing\n@ flag 1 set\n# no longer holds: @ counter 0 = 5\n"
            "/passes/\n");
  // Searching backwards from position 0 can only match at the very start, so this tests that the
  // file still begins with these lines, blank one included.
  EXPECT_EQ(text.rfind("# waiting\nseed 1\n\n> 80\n", 0), 0u) << text;
  // Played without --bless this time: the marked check is now a comment and is no longer judged.
  const auto played =
      testing::RunKorvProgram("test --game " + game + " " + file.string(), "", false);
  EXPECT_EQ(played.status, 0) << played.out;
  // Nothing is left to mark the second time, so the count is 0 and the text must come out the same
  // to the byte.
  const auto again = testing::RunKorvProgram(arguments, "", false);
  EXPECT_NE(again.out.find("0 checks no longer hold"), std::string::npos) << again.out;
  std::ifstream in_again(file);
  const std::string text_again{std::istreambuf_iterator<char>(in_again),
                               std::istreambuf_iterator<char>()};
  EXPECT_EQ(text_again, text);
  std::filesystem::remove_all(game);
}

}  // namespace
}  // namespace korv::authoring
