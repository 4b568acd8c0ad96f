/*
 * Feeds typed lines to the scan and checks the word list it leaves: class, number and text of each
 * word, and its position in the normalised line. The scan can also refuse a line by setting
 * CommandRejected, either with a message or silently when the line is a switch. Several tests
 * therefore check the flag, the screen and the words together. The table tests run once on the
 * tables themselves and once on the index learned from them, and both must find the same words.
 */
#include <functional>
#include <string>
#include <vector>

#include "game/undo.h"
#include "parser/word_index.h"
#include "parser_fixture.h"

namespace korv::testing {
namespace {

using W = Word;
constexpr Int16 kU = word_class::kUnrecognised, kV = word_class::kVerb, kN = word_class::kNoun,
                kP = word_class::kPreposition, kA = word_class::kAdverb,
                kPro = word_class::kPronoun, kR = word_class::kRepeat;

struct WordsCase {
  const char* name;
  std::string typed;
  std::vector<Word> words;
};
void PrintTo(const WordsCase& c, std::ostream* out) {
  *out << c.name;
}

class WordListTest : public ParserTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(WordListTest, ClassifiesEveryWord) {
  const WordsCase& c = GetParam();
  Substitutions({",THE,AN,", ",GRAB,=TAKE,"});
  Scan(c.typed);
  EXPECT_FALSE(game.parser.CommandRejected);
  EXPECT_EQ(Words(), c.words);
  EXPECT_EQ(host.Screen(), "");
}

// The first word is not looked up as pronoun, preposition or noun, so LAMP TAKE starts with an
// unrecognised word. For later words nouns come before verbs, which makes LIGHT LIGHT a verb and
// then a noun. A line of blanks and punctuation gives an empty list without being refused.
const WordsCase kWordsCases[] = {
    {"VerbAndNoun", "take lamp", {W{kV, verb::kTake, "TAKE"}, W{kN, noun::kLamp, "LAMP"}}},
    {"Synonyms", "get lantern", {W{kV, verb::kTake, "GET"}, W{kN, noun::kLamp, "LANTERN"}}},
    {"VerbFirstNounAfter",
     "light light",
     {W{kV, verb::kLight, "LIGHT"}, W{kN, noun::kLight, "LIGHT"}}},
    {"NounAsFirstWordIsUnrecognised", "lamp take", {W{kU, 0, "LAMP"}, W{kV, verb::kTake, "TAKE"}}},
    {"Pronouns",
     "take it him her them",
     {W{kV, 1, "TAKE"}, W{kPro, 0, "IT"}, W{kPro, 0, "HIM"}, W{kPro, 0, "HER"},
      W{kPro, 0, "THEM"}}},
    {"PronounFirstIsUnrecognised", "it", {W{kU, 0, "IT"}}},
    {"PrepositionFirstIsUnrecognised", "at", {W{kU, 0, "AT"}}},
    {"Adverbs", "quickly take slowly", {W{kA, 1, "QUICKLY"}, W{kV, 1, "TAKE"}, W{kA, 2, "SLOWLY"}}},
    {"RepeatWordsOverAdverbs",
     "again repeat continue",
     {W{kR, 0, "AGAIN"}, W{kR, 0, "REPEAT"}, W{kR, 0, "CONTINUE"}}},
    {"Unrecognised", "xyzzy plugh", {W{kU, 0, "XYZZY"}, W{kU, 0, "PLUGH"}}},
    {"QualifyingWordIsNoDirectNoun", "take stone", {W{kV, 1, "TAKE"}, W{kU, 0, "STONE"}}},
    {"Possessive",
     "take john's lamp",
     {W{kV, 1, "TAKE"}, W{kU, 0, "JOHN"}, W{kN, noun::kLamp, "LAMP"}}},
    {"ApostropheSplits", "don't", {W{kU, 0, "DON"}, W{kU, 0, "T"}}},
    {"QuestionMarkDropped", "where?", {W{kU, 0, "WHERE"}}},
    {"Punctuation",
     "take lamp.then,drop key!",
     {W{kV, 1, "TAKE"}, W{kN, 1, "LAMP"}, W{kU, 0, "THEN"}, W{kV, 2, "DROP"}, W{kN, 2, "KEY"}}},
    {"SubstitutionsApplied", "grab the lamp", {W{kV, 1, "TAKE"}, W{kN, 1, "LAMP"}}},
    {"OnlyBlanksAndPunctuation", " ... ", {}},
    {"HashAfterABlankIsAWord", " #take", {W{kU, 0, "#TAKE"}}},
    {"ZIsAWordWithoutColourMode", "z", {W{kV, verb::kWait, "Z"}}},
    {"PonWithMoreWordsIsNoSwitch", "pon lamp", {W{kU, 0, "PON"}, W{kN, 1, "LAMP"}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, WordListTest, ::testing::ValuesIn(kWordsCases), CaseName{});

// USING is a second word of preposition entry 2, so it gets the same number as WITH but keeps its
// own text.
TEST_F(ParserTest, PrepositionsBeforeNouns) {
  Scan("look at lamp with sword using");
  EXPECT_EQ(Words(),
            (std::vector<Word>{W{kV, verb::kLook, "LOOK"}, W{kP, prep::kAt, "AT"},
                               W{kN, noun::kLamp, "LAMP"}, W{kP, prep::kWith, "WITH"},
                               W{kN, noun::kSword, "SWORD"}, W{kP, prep::kWith, "USING"}}));
}

// Positions count from 1 and include the leading blank: in " TAKE LAMP " the words start at 2 and
// 7. They do not fit the line as typed, which still had THE and a comma.
TEST_F(ParserTest, WordPositionsReferToTheNormalisedLine) {
  Substitutions({",THE,"});
  Scan("take,  the lamp");
  ASSERT_EQ(game.parser.CommandLine, " TAKE LAMP ");
  EXPECT_EQ(game.parser.WordList[0].WordStart, 2);
  EXPECT_EQ(game.parser.WordList[0].WordLength, 4);
  EXPECT_EQ(game.parser.WordList[1].WordStart, 7);
  EXPECT_EQ(game.parser.WordList[1].WordLength, 4);
  EXPECT_EQ(game.parser.LastWordIndex, 1);
}

TEST_F(ParserTest, ClassAndLengthClearedForEveryEntryOfAShorterLine) {
  auto expect_only_first_word = [&](const char* when) {
    EXPECT_EQ(game.parser.LastWordIndex, 0) << when;
    for (int i = 1; i <= kHighestWordIndex; ++i) {
      EXPECT_EQ(game.parser.WordList[static_cast<std::size_t>(i)].WordClass, 0) << when << i;
      EXPECT_EQ(game.parser.WordList[static_cast<std::size_t>(i)].WordLength, 0) << when << i;
    }
  };
  Scan("take lamp key sword");
  Scan("take");
  expect_only_first_word("after a longer line ");
  // A list put back from an earlier turn after a short line is cleared in
  // full by the next one too.
  Scan("take lamp key sword");
  TakeTurnSnapshot(game);
  game.undo.KeepPending();
  Scan("take");
  // The restored list has four words although the scan before it had one. Clearing just as far as
  // the previous scan reached would leave entries 1 to 3 filled.
  RestoreTurnSnapshot(game, *game.undo.Newest());
  Scan("take");
  expect_only_first_word("after the list was put back ");
}

struct TableCase {
  const char* name;
  std::function<void(GameState&)> edit;
  std::string typed;
  std::vector<Word> words;
};
void PrintTo(const TableCase& c, std::ostream* out) {
  *out << c.name;
}

class WordTableTest : public ParserTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(WordTableTest, SearchesTheTablesAsTheyStand) {
  GetParam().edit(game.state);
  Scan(GetParam().typed);
  EXPECT_EQ(Words(), GetParam().words);
}

// The index learned from the tables (as a loaded game has it) answers as
// the tables do.
TEST_P(WordTableTest, TheIndexOfTheTablesFindsTheSameWords) {
  // The edit has to come first, because the index is learned from the tables as they stand at that
  // moment.
  GetParam().edit(game.state);
  LearnWordIndex(game);
  Scan(GetParam().typed);
  EXPECT_EQ(Words(), GetParam().words);
}

const TableCase kTableCases[] = {
    {"EntryZeroMatchesInEveryTableButNouns",
     [](GameState& s) {
       // Entry 0 is searched like the others for verbs, prepositions and adverbs, but not for
       // nouns, so ZERO stays unrecognised.
       s.VerbTable[0] = ",NIL,";
       s.NounTable[0] = ",ZERO,";
       s.PrepositionTable[0] = ",NEAR,";
       s.AdverbTable[0] = ",SOON,";
     },
     "nil near zero soon",
     {W{kV, 0, "NIL"}, W{kP, 0, "NEAR"}, W{kU, 0, "ZERO"}, W{kA, 0, "SOON"}}},
    {"LowestNumberedEntryWins",
     [](GameState& s) { s.VerbTable[3] = ",LOOK,TAKE,"; },
     "take",
     {W{kV, verb::kTake, "TAKE"}}},
    {"RepeatWordListedAsAVerbIsAVerb",
     [](GameState& s) {
       // The verb table is searched before the built-in repeat words. Raising HighestVerb is
       // needed for entry 8 to be searched at all.
       s.VerbTable[8] = ",AGAIN,";
       s.HighestVerb = 8;
     },
     "again take again",
     {W{kV, 8, "AGAIN"}, W{kV, 1, "TAKE"}, W{kV, 8, "AGAIN"}}},
    {"EntriesBeyondTheLoadedTablesAreNotSearched",
     [](GameState& s) {
       // Each entry is written one past the highest loaded number of its table, which is left
       // unchanged.
       s.VerbTable[8] = ",JUMP,";
       s.NounTable[10] = ",ROCK,";
       s.PrepositionTable[6] = ",UNDER,";
       s.AdverbTable[4] = ",GENTLY,";
     },
     "jump rock under gently",
     {W{kU, 0, "JUMP"}, W{kU, 0, "ROCK"}, W{kU, 0, "UNDER"}, W{kU, 0, "GENTLY"}}},
    {"MalformedEntriesMatchedAsTheyStand",
     [](GameState& s) {
       s.VerbTable[1] = "TAKE,GET";  // neither word enclosed in commas
       s.NounTable[1] = ",LAMP";
       s.NounTable[2] = "";
       s.AdverbTable[1] = ",,";
     },
     "take get lamp key quickly",
     {W{kU, 0, "TAKE"}, W{kU, 0, "GET"}, W{kU, 0, "LAMP"}, W{kU, 0, "KEY"}, W{kU, 0, "QUICKLY"}}},
};

INSTANTIATE_TEST_SUITE_P(Tables, WordTableTest, ::testing::ValuesIn(kTableCases), CaseName{});

// Gives count words after first, each preceded by a blank. An empty first leaves a leading blank,
// so the result can be appended to another line.
std::string Repeated(const std::string& first, const std::string& word, int count) {
  std::string line = first;
  for (int i = 0; i < count; ++i) line += " " + word;
  return line;
}

// TAKE and 40 times LAMP fill indexes 0 to 40, the whole word list.
TEST_F(ParserTest, FortyOneWordsAccepted) {
  Scan(Repeated("take", "lamp", 40));
  EXPECT_FALSE(game.parser.CommandRejected);
  EXPECT_EQ(game.parser.LastWordIndex, 40);
  EXPECT_EQ(game.parser.WordList[40].WordClass, kN);
  EXPECT_EQ(host.Screen(), "");
}

// TAKE, 39 times LAMP and KEY make 41 words, with KEY at index 40. SWORD is the one too many: the
// line is refused, but the entries before it are complete.
TEST_F(ParserTest, FortyTwoWordsRefusedAfterTheFirstFortyOneAreClassified) {
  Scan(Repeated("take", "lamp", 39) + " key sword");
  EXPECT_TRUE(game.parser.CommandRejected);
  EXPECT_EQ(game.parser.LastWordIndex, 40);
  EXPECT_EQ(game.parser.WordList[40].WordClass, kN);
  EXPECT_EQ(game.parser.WordList[40].WordValue, noun::kKey);
  EXPECT_EQ(host.Row(1), "Too many words!");
}

// The line has 42 words, and RED is the second. With ruby and apple both in the room its question
// is asked when the scan reaches it, well before the 42nd word brings the refusal.
TEST_F(ParserTest, QuestionsComeInWordOrderAndBeforeTooManyWords) {
  PlaceItem(1, 1);
  PlaceItem(2, 1);
  host.Type({"y"});
  Scan("take red" + Repeated("", "lamp", 40));
  EXPECT_EQ(Seen(), "When you say RED do you mean a ruby ? y Thank-you! Too many words!");
  EXPECT_EQ(game.parser.WordList[1].WordValue, noun::kRuby);
}

struct RefusedCase {
  const char* name;
  std::string typed;
  std::string shown;
};
void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

class RefusedLineTest : public ParserTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLineTest, RejectedWithItsMessage) {
  // A typed question mark is blanked before the substitutions are applied, so WHERE? is an
  // ordinary word. HELP and HINT bring the mark in afterwards, and that is what the scan refuses.
  Substitutions({",HELP,HINT,=?,"});
  Scan(GetParam().typed);
  EXPECT_TRUE(game.parser.CommandRejected);
  EXPECT_EQ(host.Screen(), GetParam().shown);
}

// A # at the very start refuses the line without a message, while the blank before it in " #take"
// makes it part of a word. USE is refused although the fixture's tables do not contain it.
const RefusedCase kRefusedCases[] = {
    {"HashFirst", "#take lamp", ""},
    {"HashAlone", "#", ""},
    {"WithFirst", "with lamp", "-USE- May NOT be the first word of your command!"},
    {"UseFirst", "use key", "-USE- May NOT be the first word of your command!"},
    {"UsingFirst", "using", "-USE- May NOT be the first word of your command!"},
    {"QuestionBroughtInBySubstitution", "hint please",
     "I'm only your puppet! You must figure things out for yourself!"},
};

INSTANTIATE_TEST_SUITE_P(Lines, RefusedLineTest, ::testing::ValuesIn(kRefusedCases), CaseName{});

// The refusal does not cut the scan short: LAMP is still classified. WITH is unrecognised because
// prepositions are not looked up for a first word.
TEST_F(ParserTest, WithFirstLeavesTheWordsClassified) {
  Scan("with lamp");
  EXPECT_EQ(Words(), (std::vector<Word>{W{kU, 0, "WITH"}, W{kN, noun::kLamp, "LAMP"}}));
}

TEST_F(ParserTest, WithLaterIsAnOrdinaryWord) {
  Scan("cut rope with sword");
  EXPECT_FALSE(game.parser.CommandRejected);
}

// A switch also sets CommandRejected, so Parse would return no commands for such a line.
TEST_F(ParserTest, PrinterSwitches) {
  Scan("pon");
  EXPECT_TRUE(game.parser.CommandRejected);
  EXPECT_TRUE(game.parser.PrinterEcho);
  EXPECT_EQ(host.printer.width, 132);
  Scan("poff");
  EXPECT_TRUE(game.parser.CommandRejected);
  EXPECT_FALSE(game.parser.PrinterEcho);
  EXPECT_EQ(host.Screen(), "");
}

// The switch is compared with the line before it is normalised, so a trailing blank or full stop
// makes it an ordinary word.
TEST_F(ParserTest, PrinterSwitchOnlyAsTheWholeLine) {
  Scan("pon ");
  EXPECT_FALSE(game.parser.CommandRejected);
  EXPECT_FALSE(game.parser.PrinterEcho);
  Scan("poff.");
  EXPECT_FALSE(game.parser.CommandRejected);
}

// Outside colour mode the same Z is a word for the verb WAIT; here the line is taken silently as a
// switch.
TEST_F(ParserTest, PictureSwitchInColourMode) {
  game.settings.ColourMode = true;
  Scan("z");
  EXPECT_TRUE(game.parser.CommandRejected);
  EXPECT_EQ(host.Screen(), "");
}

TEST_F(ParserTest, DebugListingShowsEveryWord) {
  game.settings.DebugLevel = 2;
  Scan("take lamp xyzzy");
  // The writer prints runs of blanks as one.
  EXPECT_EQ(host.Row(1), " TAKE LAMP XYZZY");
  // After each word come its class and number: TAKE is class 1, number 1, and LAMP class 2, number
  // 1. An unrecognised word shows 0 for both.
  EXPECT_EQ(host.Row(2), "TAKE: 1 1 LAMP: 2 1 XYZZY: 0 0");
  EXPECT_EQ(host.console.Row(), 3);
  EXPECT_EQ(host.console.Column(), 1);
}

// The message does not end its row, so the word listing, which is printed even for this refused
// line, continues behind it.
TEST_F(ParserTest, DebugListingAfterARefusedFirstWord) {
  game.settings.DebugLevel = 2;
  Scan("with lamp");
  EXPECT_EQ(host.Row(2), "-USE- May NOT be the first word of your command! WITH: 0 0 LAMP: 2 1");
}

}  // namespace
}  // namespace korv::testing
