/*
 * Checks how a typed line is put into the form the scan splits into words: padded with blanks,
 * freed of punctuation and possessives, and rewritten by the substitution table. Each table case
 * runs twice, once with the substitutions read from the table and once through the learned index,
 * and both must give the same line. The single tests cover the limits on repeated and growing
 * replacements, the loaded range of the table, and the debug echo.
 */
#include <string>
#include <vector>

#include "parser/word_index.h"
#include "parser_fixture.h"

namespace korv::testing {
namespace {

struct NormaliseCase {
  const char* name;
  // Entries for the substitution table. An element that begins with = replaces the elements before
  // it, back to the previous one of its kind: in ,A,B,=X,C,=Y, both A and B become X, and C
  // becomes Y. Elements with no replacement after them are deleted from the line.
  std::vector<std::string> substitutions;
  std::string typed;
  std::string normalised;
};
void PrintTo(const NormaliseCase& c, std::ostream* out) {
  *out << c.name;
}

class NormaliseLineTest : public ParserTest, public ::testing::WithParamInterface<NormaliseCase> {
 protected:
  // The case's line as NormaliseLine leaves it: the substitutions read from
  // their table, or from the index learned of it.
  std::string Normalised(bool indexed) {
    const NormaliseCase& c = GetParam();
    // The table has to be filled before the index is learned from it.
    Substitutions(c.substitutions);
    if (indexed) LearnWordIndex(game);
    std::string typed = c.typed;
    UpperCaseText(typed);
    game.parser.CommandLine = typed;
    NormaliseLine(game);
    return game.parser.CommandLine;
  }
};

TEST_P(NormaliseLineTest, RewritesTheLine) {
  EXPECT_EQ(Normalised(false), GetParam().normalised);
}

TEST_P(NormaliseLineTest, TheIndexOfTheSubstitutionsRewritesItAlike) {
  EXPECT_EQ(Normalised(true), GetParam().normalised);
}

// Punctuation turns into blanks, so WHERE? ends in two: the mark's and the padding. Double blanks
// stay until a deletion collapses them. In X''SS removing 'S leaves X'S, which is removed in turn.
// Elements run once through the table in order: with X to Y, GET to X and X to Z, the line GET
// becomes X after the first element has passed, then Z. An entry without its leading comma loses a
// letter, so GET there matches ET.
const NormaliseCase kNormaliseCases[] = {
    {"Padded", {}, "TAKE LAMP", " TAKE LAMP "},
    {"PossessiveRemoved", {}, "john's key", " JOHN KEY "},
    {"ApostropheSplitsAWord", {}, "don't", " DON T "},
    {"PossessiveFormedByADeletionIsRemovedToo", {}, "X''SS", " X "},
    {"QuestionMarkBlanked", {}, "where?", " WHERE  "},
    {"EveryPunctuationMarkBlanked", {}, "a.b,c;d:e!f(g)h?i-j'k=l", " A B C D E F G H I J K L "},
    {"OtherCharactersKept", {}, "a#b\"c*", " A#B\"C* "},
    {"BlanksKeptWithoutSubstitution", {}, "take,  lamp", " TAKE   LAMP "},
    {"SubstitutedWord", {",GET,GRAB,=TAKE,"}, "get lamp", " TAKE LAMP "},
    {"SecondWordOfTheSameReplacement", {",GET,GRAB,=TAKE,"}, "grab lamp", " TAKE LAMP "},
    {"OnlyWholeWordsMatch", {",GET,GRAB,=TAKE,"}, "getaway forget", " GETAWAY FORGET "},
    {"EveryOccurrence", {",GET,=TAKE,"}, "get get get", " TAKE TAKE TAKE "},
    {"EachElementItsOwnReplacement", {",A,B,=X,C,=Y,"}, "a b c", " X X Y "},
    {"DeletedWords", {",THE,AN,"}, "take the lamp an", " TAKE LAMP "},
    {"DeletionCollapsesEveryDoubleBlank", {",THE,"}, "take, the lamp.  now", " TAKE LAMP NOW "},
    {"LaterEntrySeesAnEarlierReplacement", {",GET,=TAKE,", ",TAKE,=GRAB,"}, "get", " GRAB "},
    {"EarlierEntryNeverSeesALaterReplacement", {",TAKE,=GRAB,", ",GET,=TAKE,"}, "get", " TAKE "},
    {"ElementsAppliedInTableOrderWhateverTheirLetters",
     {",LAMP,=TORCH,", ",GET,=TAKE,", ",TORCH,=LIGHT,"},
     "get lamp",
     " TAKE LIGHT "},
    {"WordMadeByAReplacementFoundByALaterElement",
     {",X,=Y,", ",GET,=X,", ",X,=Z,"},
     "get",
     " Z "},
    {"ReplacementOfSeveralWords", {",PICKUP,=TAKE UP,"}, "pickup lamp", " TAKE UP LAMP "},
    {"ElementOfSeveralWords", {",PICK UP,=TAKE,"}, "pick up lamp", " TAKE LAMP "},
    {"MatchedAfterPunctuationBlanked", {",GET,=TAKE,"}, "get, lamp", " TAKE LAMP "},
    {"ElementWithAnEqualsSignNeverFound", {",=TAKE,"}, "=take", "  TAKE "},
    // A replacement that holds its own word would be applied for ever; such
    // an element is left alone, the rest of its entry still works.
    {"SelfHoldingReplacementNotApplied", {",LAMP,LANTERN,=BRASS LAMP,"}, "lamp", " LAMP "},
    {"SelfHoldingReplacementLeavesOthersWorking",
     {",LAMP,LANTERN,=BRASS LAMP,"},
     "lantern",
     " BRASS LAMP "},
    {"ReplacementHoldingTheWordOnlyInsideAnotherIsApplied", {",LAMP,=LAMPS,"}, "lamp", " LAMPS "},
    // Malformed entries are used as they stand.
    {"EntryWithoutLeadingCommaLosesItsFirstCharacter", {"GET,=TAKE,"}, "get et", " GET TAKE "},
    {"EntryWithoutTrailingComma", {",GET,=TAKE"}, "get lamp", " TAKE LAMP "},
    {"LastElementWithoutComma", {",THE"}, "take the lamp", " TAKE LAMP "},
    {"EntryWithoutCommasReplacesByItsWholeText", {"GET"}, "et", " GET "},
    {"EmptyElementOnlyCollapsesBlanks", {",,,"}, "take,  lamp", " TAKE LAMP "},
    {"EmptyEntry", {""}, "take", " TAKE "},
};

INSTANTIATE_TEST_SUITE_P(Lines, NormaliseLineTest, ::testing::ValuesIn(kNormaliseCases),
                         CaseName{});

// After 256 replacements 300 - 256 = 44 words are left.
TEST_F(ParserTest, ElementAppliedAtMost256TimesInOneLine) {
  // Each replacement removes one A; the line of 300 would need 299.
  Substitutions({",A A,=A,"});
  std::string line;
  for (int i = 0; i < 300; ++i) line += "A ";
  game.parser.CommandLine = line;
  NormaliseLine(game);
  std::string expected = " ";
  for (int i = 0; i < 300 - 256; ++i) expected += "A ";
  EXPECT_EQ(game.parser.CommandLine, expected);
}

// Ten words growing to 200 characters each would need over 2000. The cut keeps the first
// replacement whole, and the last character must still be a blank, because words are matched with
// the blanks around them.
TEST_F(ParserTest, GrowingLineCutAtItsBoundAndStillEndsInABlank) {
  Substitutions({",A,=" + std::string(200, 'X') + ","});
  game.parser.CommandLine = "A A A A A A A A A A";
  NormaliseLine(game);
  EXPECT_EQ(game.parser.CommandLine.size(), kCommandLineLimit);
  EXPECT_EQ(game.parser.CommandLine.back(), ' ');
  EXPECT_EQ(game.parser.CommandLine.substr(0, 202), " " + std::string(200, 'X') + " ");
}

// Substitutions sets the highest entry to 0. Entry 1 is written past it, so LAMP stays as typed.
TEST_F(ParserTest, SubstitutionsBeyondTheLoadedTableAreNotUsed) {
  Substitutions({",GET,=TAKE,"});
  game.state.SubstitutionTable[1] = ",LAMP,=KEY,";
  game.parser.CommandLine = "GET LAMP";
  NormaliseLine(game);
  EXPECT_EQ(game.parser.CommandLine, " TAKE LAMP ");
}

// The echo ends with a line break, which leaves the cursor at the start of row 2.
TEST_F(ParserTest, NormalisedLineEchoedWhenDebugging) {
  game.settings.DebugLevel = 2;
  Substitutions({",THE,"});
  game.parser.CommandLine = "TAKE THE LAMP";
  NormaliseLine(game);
  EXPECT_EQ(host.Row(1), " TAKE LAMP");
  EXPECT_EQ(host.console.Row(), 2);
  EXPECT_EQ(host.console.Column(), 1);
}

TEST_F(ParserTest, NormalisedLineNotEchoedInPlay) {
  game.parser.CommandLine = "TAKE LAMP";
  NormaliseLine(game);
  EXPECT_EQ(host.Screen(), "");
}

}  // namespace
}  // namespace korv::testing
