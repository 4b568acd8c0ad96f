// Whole turns at the keyboard: what the player sees of the parser.
#include <gtest/gtest.h>

#include <string>

#include "game/startup.h"
#include "support/adventure_builder.h"
#include "support/test_host.h"

namespace korv::testing {
namespace {

// Runs the whole program on scripted keyboard input and compares the text it leaves behind. The
// fixture stores a small adventure in the test host's files; Play queues the width answer and then
// the commands, and the run ends once they are used up, so full expected screens close with an
// unanswered prompt. The width answer also picks the mode: 80 is plain text, 40 lets Z switch
// pictures and -1 turns on the parser traces. Screen, printer and console waits stay in the host
// for checks after Play.
class ParserTurnTest : public ::testing::Test {
 protected:
  ParserTurnTest() {
    AdventureBuilder b;
    // A word's place in its list is its number in the traces, and the lone comma holds place 0,
    // which stands for no word: TAKE and GET are both verb 1, CUT is verb 3.
    b.verbs = {",", ",TAKE,GET,", ",DROP,", ",CUT,*,"};
    // RUBY and APPLE share RED, so RED alone cannot settle the noun and leads to a question.
    b.nouns = {",", ",LAMP,", ",KEY,", ",RUBY,RED#,", ",APPLE,RED#,"};
    b.prepositions = {",", ",AT,", ",WITH,", ",BY,", ",IN,"};
    b.adverbs = {",", ",QUICKLY,"};
    // THE vanishes before parsing, so GET THE LAMP is traced as GET LAMP.
    b.substitutions = {",THE,", ",HELP,=?,"};
    b.messages = {"KEEPER", "A cave."};
    b.rooms = {BuiltRoom{}, BuiltRoom{}};
    b.items = {BuiltItem{"nothing", 0, 0, 0}, BuiltItem{"a ruby", 1, 3, 0},
               BuiltItem{"an apple", 1, 4, 0}};
    host.files.AddFile("KRV01.DAT", b.Text());
  }

  // Plays the typed lines after the answer to the width question; the
  // screen from the first prompt on.
  std::string Play(const std::string& width, std::initializer_list<std::string> typed) {
    host.Type({width});
    host.Type(typed);
    EXPECT_EQ(RunProgram(*host.game), 0);
    const std::string screen = host.Screen();
    const std::size_t first = screen.find("KEEPER, ");
    // With no prompt on the screen the whole text is returned, so a failed start shows up in the
    // mismatch.
    return first == std::string::npos ? screen : screen.substr(first);
  }

  TestHost host;
};

TEST_F(ParserTurnTest, RefusedLinesAnswerAtOnce) {
  EXPECT_EQ(Play("80", {"#note", "with lamp", "help"}),
            "KEEPER, I WANT YOU TO #note\n"
            "\n"
            "\n"
            "KEEPER, I WANT YOU TO with lamp\n"
            "\n"
            "-USE- May NOT be the first word of your command!\n"
            "KEEPER, I WANT YOU TO help\n"
            "\n"
            "I'm only your puppet! You must figure things out for yourself!\n"
            "KEEPER, I WANT YOU TO");
}

TEST_F(ParserTurnTest, RejectedCommandDropsTheRestOfTheLine) {
  EXPECT_EQ(Play("80", {"xyzzy drop key"}),
            "KEEPER, I WANT YOU TO xyzzy drop key\n"
            "\n"
            "I Don't know how to XYZZY something!\n"
            "Try again please.\n"
            "The rest of your input was ignored.\n"
            "\n"
            "KEEPER, I WANT YOU TO");
}

TEST_F(ParserTurnTest, PendingCommandRunsWithoutAPrompt) {
  // QUICKLY LAMP has no verb, so the engine says nothing; the list then
  // gives QUICKLY KEY XYZZY as the next command of the line.
  EXPECT_EQ(Play("80", {"quickly lamp key xyzzy"}),
            "KEEPER, I WANT YOU TO quickly lamp key xyzzy\n"
            "\n"
            "\n"
            "I don't know what XYZZY means.\n"
            "Try again please.\n"
            "\n"
            "KEEPER, I WANT YOU TO");
}

// TAKE applies to LAMP and then KEY; when the engine fails on LAMP, the pending KEY is discarded,
// hence one failure message and not two.
TEST_F(ParserTurnTest, EngineFailureDropsTheListedNouns) {
  EXPECT_EQ(Play("80", {"take the lamp key"}),
            "KEEPER, I WANT YOU TO take the lamp key\n"
            "\n"
            "I didn't completely understand your commmand.\n"
            "The rest of your input was ignored.\n"
            "\n"
            "KEEPER, I WANT YOU TO");
}

// An answer other than yes or no repeats the same question, N moves on to the next item, and Y
// resumes the command with the chosen noun.
TEST_F(ParserTurnTest, ClarifyingQuestionAtTheKeyboard) {
  EXPECT_EQ(Play("80", {"take red", "maybe", "n", "y"}),
            "KEEPER, I WANT YOU TO take red\n"
            "\n"
            "When you say RED do you mean a ruby ? maybe\n"
            "When you say RED do you mean a ruby ? n\n"
            "When you say RED do you mean an apple ? y\n"
            "Thank-you!\n"
            "I didn't completely understand your commmand.\n"
            "\n"
            "KEEPER, I WANT YOU TO");
}

TEST_F(ParserTurnTest, ZIsAnOrdinaryWordWithoutPictures) {
  EXPECT_EQ(Play("80", {"z"}),
            "KEEPER, I WANT YOU TO z\n"
            "\n"
            "I Don't know how to Z something!\n"
            "Try again please.\n"
            "\n"
            "KEEPER, I WANT YOU TO");
}

TEST_F(ParserTurnTest, ZSwitchesPicturesInColourMode) {
  const std::string screen = Play("40", {"z"});
  EXPECT_EQ(screen.find("Try again"), std::string::npos);
  // The last wait is for a whole line, so Z has led back to the ordinary prompt.
  EXPECT_EQ(host.console.waits.back(), InputKind::kLine);
}

// Echo starts after PON has been read and stops after POFF has been echoed, so neither TAKE KEY
// nor DROP KEY reaches the printer.
TEST_F(ParserTurnTest, PrinterEchoBetweenPonAndPoff) {
  Play("80", {"take key", "pon", "take lamp", "poff", "drop key"});
  EXPECT_EQ(host.printer.width, 132);
  EXPECT_EQ(host.printer.text,
            "\r\n"
            "KEEPER, I WANT YOU TO take lamp \r\n"
            "I didn't completely understand your commmand. \r\n"
            "\r\n"
            "KEEPER, I WANT YOU TO poff \r\n");
}

TEST_F(ParserTurnTest, DeveloperTracesWhenDebugging) {
  EXPECT_EQ(Play("-1", {"get the lamp"}),
            "KEEPER, I WANT YOU TO get the lamp\n"
            "\n"
            " GET LAMP\n"
            "GET: 1 1 LAMP: 2 1\n"
            "Verb: 1 Noun: 1 Prep: 0 Partp: 0 Noun2: 0 Adverb: 0 Withsz: 0\n"
            "I didn't completely understand your commmand.\n"
            "\n"
            "KEEPER, I WANT YOU TO");
}

// The trace shows Partp 2, the number of WITH, although WITH was not typed: the nouns after LAMP
// become the list.
TEST_F(ParserTurnTest, WithlistTraceWhenDebugging) {
  const std::string screen = Play("-1", {"cut lamp key ruby"});
  EXPECT_NE(
      screen.find(
          "Verb: 3 Noun: 1 Prep: 0 Partp: 2 Noun2: 2 Adverb: 0 Withsz: 2\nWithlist: KEY RUBY\n"),
      std::string::npos)
      << screen;
}

}  // namespace
}  // namespace korv::testing
