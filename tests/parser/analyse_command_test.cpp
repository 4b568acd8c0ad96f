/*
 * Runs typed sentences through the scan and the analysis, then compares the command slots, the
 * start of the next command and the printed messages with expected values. The table cases go
 * through Parse, which repeats the analysis while a command is pending and stops at a rejection.
 * The single tests change slots, tables or counters between two steps, because a repeat word or a
 * pronoun reads what the previous command left in the game. The closing tests examine the debug
 * trace on screen and printer.
 */
#include <string>
#include <vector>

#include "parser_fixture.h"

namespace korv::testing {
namespace {

using namespace verb;
using namespace noun;
using namespace prep;
using namespace adverb;

// Builds the expected slots by position; one left out is 0, which stands for empty. S(kPut, kLamp,
// 0, kIn, kBox) is PUT LAMP IN BOX, with no preposition before the first noun.
Slots S(Int16 v, Int16 n, Int16 p = 0, Int16 partp = 0, Int16 n2 = 0, Int16 adv = 0,
        std::vector<Int16> with = {}, Int16 next = 0, bool rejected = false) {
  return Slots{v, n, p, partp, n2, adv, std::move(with), next, rejected};
}
// Changes its own copy. next is the word list index, counted from 0, where the following command
// starts: 2 for TAKE LAMP DROP KEY. A 0 means that nothing is pending.
Slots Next(Slots s, Int16 next) {
  s.next = next;
  return s;
}
Slots Rejected(Slots s) {
  s.rejected = true;
  return s;
}

struct CommandCase {
  const char* name;
  std::string earlier;  // a line analysed first, when the case needs one
  std::string typed;
  std::vector<Slots> commands;
  std::string shown;  // what the analysis of the typed line printed
};
void PrintTo(const CommandCase& c, std::ostream* out) {
  *out << c.name;
}

class AnalyseCommandTest : public ParserTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(AnalyseCommandTest, FillsTheSlots) {
  const CommandCase& c = GetParam();
  // The earlier line's slots stay in the game for a repeat word or pronoun to read. Its messages
  // must go, or Seen would mix them with those of the typed line.
  if (!c.earlier.empty()) {
    Parse(c.earlier);
    host.console.Clear();
  }
  EXPECT_EQ(Parse(c.typed), c.commands);
  EXPECT_EQ(Seen(), c.shown);
}

// Must equal the TooManyElementsText set by the fixture. At 84 characters it wraps on the
// 80-column screen, so the comparison relies on Seen joining the rows. The cases below copy it
// during static initialisation, so it has to be defined before them.
const std::string kTooMany =
    "Your sentence has too many elements for me to understand. Please try to simplify it.";

// After WITH or BY, further nouns are collected as instruments, ten at most, and the first of them
// also fills the second noun slot. A verb whose table entry holds a star, here CUT, takes an
// instrument without a preposition. Otherwise two nouns in a row make a list: TAKE LAMP KEY gives
// TAKE LAMP with next 1, then TAKE KEY. A rejected command can still carry a next index, as in
// XYZZY LAMP DROP KEY, but Parse stops there and DROP KEY is not analysed.
const CommandCase kCommandCases[] = {
    {"VerbAndNoun", "", "take lamp", {S(kTake, kLamp)}, ""},
    {"VerbAlone", "", "look", {S(kLook, 0)}, ""},
    {"NoWords", "", "...", {S(0, 0)}, ""},
    {"PrepositionBeforeTheNoun", "", "look at lamp", {S(kLook, kLamp, kAt)}, ""},
    {"Particle", "", "put lamp in box", {S(kPut, kLamp, 0, kIn, kBox)}, ""},
    {"ParticleWithoutSecondNoun", "", "put lamp in", {S(kPut, kLamp, 0, kIn)}, ""},
    {"EverySlot", "", "slowly put at lamp in box", {S(kPut, kLamp, kAt, kIn, kBox, kSlowly)}, ""},
    {"ThirdNounFitsNoSlot",
     "",
     "put lamp in box key",
     {Rejected(S(kPut, kLamp, 0, kIn, kBox))},
     "I don't know what to do with KEY"},
    {"InstrumentNounsCollected",
     "",
     "cut rope with sword key lamp",
     {S(kCut, kRope, 0, kWith, kSword, 0, {kSword, kKey, kLamp})},
     ""},
    {"SecondInstrumentPreposition",
     "",
     "put lamp by box key",
     {S(kPut, kLamp, 0, kBy, kBox, 0, {kBox, kKey})},
     ""},
    {"PrepositionsAmongInstrumentsIgnored",
     "",
     "put rope with sword on key in",
     {S(kPut, kRope, 0, kWith, kSword, 0, {kSword, kKey})},
     ""},
    {"InstrumentListStopsAtTen",
     "",
     "put rope with key key key key key key key key key key sword lamp",
     {S(kPut, kRope, 0, kWith, kKey, 0, std::vector<Int16>(10, kKey))},
     ""},
    {"StarVerbTakesAnInstrumentWithoutPreposition",
     "",
     "cut rope sword",
     {S(kCut, kRope, 0, kWith, kSword, 0, {kSword})},
     ""},
    {"StarVerbCollectsTheNounsAfter",
     "",
     "cut rope sword key",
     {S(kCut, kRope, 0, kWith, kSword, 0, {kSword, kKey})},
     ""},
    {"StarVerbWithItsOwnParticle",
     "",
     "cut rope in box key",
     {Rejected(S(kCut, kRope, 0, kIn, kBox))},
     "I don't know what to do with KEY"},
    {"ListOfNouns", "", "take lamp key", {S(kTake, kLamp, 0, 0, 0, 0, {}, 1), S(kTake, kKey)}, ""},
    {"ListOfThreeNouns",
     "",
     "take lamp key sword",
     {Next(S(kTake, kLamp), 1), Next(S(kTake, kKey), 1), S(kTake, kSword)},
     ""},
    {"ListKeepsTheWordsBeforeTheFirstNoun",
     "",
     "take at lamp key",
     {Next(S(kTake, kLamp, kAt), 1), S(kTake, kKey, kAt)},
     ""},
    {"ListAfterAnAdverb",
     "",
     "quickly take lamp key",
     {Next(S(kTake, kLamp, 0, 0, 0, kQuickly), 1), S(kTake, kKey, 0, 0, 0, kQuickly)},
     ""},
    {"ListWithWordsAfterIt",
     "",
     "take lamp key in box",
     {Next(S(kTake, kLamp), 1), S(kTake, kKey, 0, kIn, kBox)},
     ""},
    {"SecondVerbBeginsTheNextCommand",
     "",
     "take lamp drop key",
     {Next(S(kTake, kLamp), 2), S(kDrop, kKey)},
     ""},
    {"VerbAfterVerb", "", "take drop", {Next(S(kTake, 0), 1), S(kDrop, 0)}, ""},
    {"WordsAfterTheNextVerbAreLeftForIt",
     "",
     "take lamp drop xyzzy",
     {Next(S(kTake, kLamp), 2), Rejected(S(kDrop, 0))},
     "I don't know what XYZZY means."},
    {"AdverbThenVerb", "", "quickly take lamp", {S(kTake, kLamp, 0, 0, 0, kQuickly)}, ""},
    {"AdverbWithoutVerb", "", "quickly lamp", {S(0, kLamp, 0, 0, 0, kQuickly)}, ""},
    {"VerbThirdAfterAdverbBeginsANewCommand",
     "",
     "quickly lamp take",
     {Next(S(0, kLamp, 0, 0, 0, kQuickly), 2), S(kTake, 0)},
     ""},
    {"RepeatAlone", "take lamp in box", "again", {S(kTake, kLamp, 0, kIn, kBox)}, ""},
    {"RepeatThenMore",
     "take lamp",
     "repeat drop key",
     {Next(S(kTake, kLamp), 1), S(kDrop, kKey)},
     ""},
    {"RepeatAfterACommand", "", "take lamp again", {Next(S(kTake, kLamp), 2), S(kTake, kLamp)}, ""},
    {"RepeatOfARejectedCommand", "take lamp xyzzy", "continue", {S(kTake, kLamp)}, ""},
    {"PronounIsTheSecondNoun", "put lamp in box", "take it", {S(kTake, kBox)}, ""},
    {"PronounIsTheNounWithoutSecondNoun", "look at sword", "drop them", {S(kDrop, kSword)}, ""},
    {"PronounWithoutEarlierNoun", "", "take it", {S(kTake, 0)}, ""},
    {"PronounOfNothingLeavesTheNounFree", "", "take it lamp", {S(kTake, kLamp)}, ""},
    {"PronounAsSecondNoun",
     "take sword",
     "cut rope with it",
     {S(kCut, kRope, 0, kWith, kSword, 0, {kSword})},
     ""},
    {"UnknownFirstWord", "", "xyzzy", {Rejected(S(0, 0))}, "I Don't know how to XYZZY something!"},
    {"NounFirst", "", "lamp", {Rejected(S(0, 0))}, "I Don't know how to LAMP something!"},
    {"UnknownFirstWordStillFindsTheNextVerb",
     "",
     "xyzzy lamp drop key",
     {Rejected(S(0, kLamp, 0, 0, 0, 0, {}, 2))},
     "I Don't know how to XYZZY something!"},
    {"TwoUnknownWordsTwoMessages",
     "",
     "take foo bar",
     {Rejected(S(kTake, 0))},
     "I don't know what FOO means. I don't know what BAR means."},
    {"TooManyElementsOnlyWhenNothingWasRejected",
     "",
     "take foo quickly slowly",
     {Rejected(S(kTake, 0, 0, 0, 0, kQuickly))},
     "I don't know what FOO means."},
    {"SecondAdverb",
     "",
     "quickly take slowly",
     {Rejected(S(kTake, 0, 0, 0, 0, kQuickly))},
     kTooMany},
    {"SecondPrepositionBeforeTheNoun",
     "",
     "look at in lamp",
     {Rejected(S(kLook, kLamp, kAt))},
     kTooMany},
    {"PrepositionAfterTheSecondNoun",
     "",
     "put lamp in box on",
     {Rejected(S(kPut, kLamp, 0, kIn, kBox))},
     kTooMany},
    {"PrepositionAfterTheParticle",
     "",
     "put lamp in on box",
     {Rejected(S(kPut, kLamp, 0, kIn, kBox))},
     kTooMany},
    {"TooManyElementsPrintedOnce",
     "",
     "quickly take slowly quickly at in lamp on box on",
     {Rejected(S(kTake, kLamp, kAt, kOn, kBox, kQuickly))},
     kTooMany},
    {"NounMessagesStillPrintedAfterRejection",
     "",
     "take foo lamp in box key",
     {Rejected(S(kTake, kLamp, 0, kIn, kBox))},
     "I don't know what FOO means. I don't know what to do with KEY"},
};

INSTANTIATE_TEST_SUITE_P(Sentences, AnalyseCommandTest, ::testing::ValuesIn(kCommandCases),
                         CaseName{});

// A repeat word reruns the slots as they stand, not the words typed before. After the edits it
// yields DROP and BOX, with SWORD still first in the instrument list although the second noun
// differs.
TEST_F(ParserTest, RepeatLeavesTheSlotsAsTheEngineLeftThem) {
  Parse("cut rope with sword key");
  ParsedCommand& c = game.parser.command;
  c.Verb = kDrop;
  c.Noun2 = kBox;
  // The length of the instrument list is a game counter, apart from the slots; lowering it from 2
  // to 1 hides KEY without erasing it.
  game.state.SetCounter(counter::kWithsz, 1);
  EXPECT_EQ(Parse("again"), (std::vector<Slots>{S(kDrop, kRope, 0, kWith, kBox, 0, {kSword})}));
}

// TAKE LAMP leaves the second noun empty, so IT falls back to the noun slot and finds the ROPE
// written there after the analysis.
TEST_F(ParserTest, PronounSeesWhatTheEngineLeft) {
  Parse("take lamp");
  game.parser.command.Noun = kRope;
  EXPECT_EQ(Parse("drop it"), (std::vector<Slots>{S(kDrop, kRope)}));
}

// An empty verb slot holds 0, and the star test then reads verb entry 0. With a star there, SWORD
// becomes an instrument as it would after CUT.
TEST_F(ParserTest, StarTestReadsTheVerbSlotOfACommandWithoutVerb) {
  game.state.VerbTable[0] = ",*,";
  EXPECT_EQ(Parse("quickly rope sword"),
            (std::vector<Slots>{S(0, kRope, 0, kWith, kSword, kQuickly, {kSword})}));
}

TEST_F(ParserTest, VerbOutsideTheVerbTableHasNoStar) {
  // The scan comes before the table shrinks, so CUT is still recognised as verb 4. The analysis
  // then finds no star, and ROPE SWORD becomes a list with next 1.
  Scan("cut rope sword");
  game.state.HighestVerb = kCut - 1;  // the verb's entry is no longer loaded
  EXPECT_EQ(AnalyseNext(), Next(S(kCut, kRope), 1));
}

// In the adverb slot, number 0 looks the same as no adverb. SOON therefore makes a command with
// empty slots, and TAKE at index 1 starts another, whereas QUICKLY TAKE LAMP is one command.
TEST_F(ParserTest, AdverbNumberZeroDoesNotLetTheVerbFollow) {
  game.state.AdverbTable[0] = ",SOON,";
  EXPECT_EQ(Parse("soon take lamp"), (std::vector<Slots>{Next(S(0, 0), 1), S(kTake, kLamp)}));
}

// A list is expanded in place: the words before the first noun, TAKE AT, move up one index over
// LAMP. From index 1 the entries then read TAKE AT KEY SWORD, which is the pending command.
TEST_F(ParserTest, ListExpansionRewritesTheWordList) {
  Scan("take at lamp key sword");
  AnalyseNext();
  const std::vector<Word> expected = {Word{1, kTake, "TAKE"}, Word{1, kTake, "TAKE"},
                                      Word{3, kAt, "AT"}, Word{2, kKey, "KEY"},
                                      Word{2, kSword, "SWORD"}};
  EXPECT_EQ(Words(), expected);
  EXPECT_EQ(game.parser.NextCommandStart, 1);
}

// The pending command occupies indexes 2 and 3. Moving it copies them to 0 and 1 and lowers the
// last index to 1, while the old entries stay readable, so a loop over the words has to stop at
// LastWordIndex.
TEST_F(ParserTest, MovingThePendingCommandKeepsTheEntriesBeyond) {
  Scan("take lamp drop key");
  AnalyseNext();
  MovePendingCommand(game);
  EXPECT_EQ(game.parser.LastWordIndex, 1);
  EXPECT_EQ(Words(), (std::vector<Word>{Word{1, kDrop, "DROP"}, Word{2, kKey, "KEY"}}));
  EXPECT_EQ(WordText(game, 2), "DROP");
  EXPECT_EQ(WordText(game, 3), "KEY");
}

// Withlist counts from 1 and is not cleared between commands. The second sentence overwrites entry
// 1 alone, so KEY and LAMP remain from the first and a reader must stop at the counter.
TEST_F(ParserTest, WithlistEntriesBeyondWithszStay) {
  Parse("cut rope with sword key lamp");
  Parse("cut rope with box");
  EXPECT_EQ(game.state.Counter(counter::kWithsz), 1);
  EXPECT_EQ(game.parser.command.Withlist[1], kBox);
  EXPECT_EQ(game.parser.command.Withlist[2], kKey);
  EXPECT_EQ(game.parser.command.Withlist[3], kLamp);
}

class DebugDumpTest : public ParserTest {
 protected:
  // Analyses the typed line with the traces on; only the analysis's own
  // output stays on the screen.
  void Dump(const std::string& typed) {
    game.settings.DebugLevel = 2;
    Scan(typed);
    host.console.Clear();
    AnalyseNext();
  }
  void DumpAfterAgain() { Dump("again"); }
};

TEST_F(DebugDumpTest, SlotsAndWithlist) {
  Dump("cut rope with sword key");
  EXPECT_EQ(host.Row(1), "Verb: 4 Noun: 5 Prep: 0 Partp: 2 Noun2: 3 Adverb: 0 Withsz: 2");
  EXPECT_EQ(host.Row(2), "Withlist: SWORD KEY");
  EXPECT_EQ(host.Row(3), "");
  EXPECT_EQ(host.console.Row(), 3);
}

// Numbers print with a place for the sign, so a positive one follows a blank and -3 touches the
// colon. With Withsz at 0 there is no instrument line.
TEST_F(DebugDumpTest, AfterARepeatWithNegativeSlots) {
  Parse("take lamp");
  game.parser.command.Verb = -3;
  DumpAfterAgain();
  EXPECT_EQ(host.Screen(), "Verb:-3 Noun: 1 Prep: 0 Partp: 0 Noun2: 0 Adverb: 0 Withsz: 0");
}

// Withsz is printed as stored, but a count of 300 does not carry the listing past the array. Noun
// 999 lies beyond the loaded table, whose highest entry is 9, and adds no word.
TEST_F(DebugDumpTest, ListsOnlyTheEntriesWithlistHas) {
  Parse("cut rope with sword");
  game.state.SetCounter(counter::kWithsz, 300);
  game.parser.command.Withlist[2] = 999;
  DumpAfterAgain();
  EXPECT_EQ(host.Row(1), "Verb: 4 Noun: 5 Prep: 0 Partp: 2 Noun2: 3 Adverb: 0 Withsz: 300");
  EXPECT_EQ(host.Row(2), "Withlist: SWORD");
  EXPECT_EQ(host.Row(3), "");
}

// Of the two trace lines, the instrument list reaches the printer and the slot line does not.
TEST_F(ParserTest, DebugDumpNotSentToThePrinter) {
  game.parser.PrinterEcho = true;
  game.settings.DebugLevel = 2;
  Parse("cut rope with sword");
  EXPECT_EQ(host.printer.text.find("Verb:"), std::string::npos);
  EXPECT_NE(host.printer.text.find("Withlist: SWORD"), std::string::npos);
}

TEST_F(ParserTest, NoDumpInPlay) {
  Parse("cut rope with sword");
  EXPECT_EQ(host.Screen(), "");
}

}  // namespace
}  // namespace korv::testing
