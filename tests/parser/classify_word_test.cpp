/*
 * Calls the word lookups directly on the fixture's tables, without a scan. ClassifyWord tries the
 * word classes in a fixed order and returns a class with a number. Its noun step, LookUpNoun,
 * first looks for a plain word of a noun entry and then for a qualifying word, marked by # in the
 * entry, among the nouns of the game's items. When that leaves a doubt the player is questioned,
 * so these tests place the items and queue the answers before the call.
 */
#include <string>
#include <vector>

#include "parser_fixture.h"

namespace korv::testing {
namespace {

// The result runs from the second character to the next comma, or to the end when there is none.
// Two commas at the start therefore give an empty word, and the # of a qualifying word is kept.
TEST(EntryFirstWordTest, FirstElement) {
  EXPECT_EQ(EntryFirstWord(",LAMP,LANTERN,"), "LAMP");
  EXPECT_EQ(EntryFirstWord(",LAMP,"), "LAMP");
  EXPECT_EQ(EntryFirstWord(",RUBY#,"), "RUBY#");
  EXPECT_EQ(EntryFirstWord(",LAMP"), "LAMP");
  EXPECT_EQ(EntryFirstWord(","), "");
  EXPECT_EQ(EntryFirstWord(""), "");
  EXPECT_EQ(EntryFirstWord(",,LAMP,"), "");
}

TEST_F(ParserTest, FirstWordModeSkipsPronounsPrepositionsAndNouns) {
  EXPECT_EQ(ClassifyWord(game, "IT", true).word_class, word_class::kUnrecognised);
  EXPECT_EQ(ClassifyWord(game, "AT", true).word_class, word_class::kUnrecognised);
  EXPECT_EQ(ClassifyWord(game, "LAMP", true).word_class, word_class::kUnrecognised);
  EXPECT_EQ(ClassifyWord(game, "IT", false).word_class, word_class::kPronoun);
}

// The edits put words in two tables at once: IT is also a preposition, LAMP is preposition 5 and
// noun 1, and TAKE is noun 2 and verb 1. The class tried first wins.
TEST_F(ParserTest, PronounBeforePrepositionBeforeNounBeforeVerb) {
  game.state.PrepositionTable[5] = ",ON,IT,LAMP,";
  game.state.NounTable[2] = ",KEY,ON,TAKE,";
  EXPECT_EQ(ClassifyWord(game, "IT", false).word_class, word_class::kPronoun);
  EXPECT_EQ(ClassifyWord(game, "LAMP", false).word_class, word_class::kPreposition);
  const WordClassification take = ClassifyWord(game, "TAKE", false);
  EXPECT_EQ(take.word_class, word_class::kNoun);
  EXPECT_EQ(take.value, noun::kKey);
}

// AGAIN stands at adverb entry 3, yet its value is 0 and not 3.
TEST_F(ParserTest, WordsOfClassesWithoutANumberGetZero) {
  game.state.AdverbTable[3] = ",AGAIN,";
  EXPECT_EQ(ClassifyWord(game, "AGAIN", false).value, 0);
  EXPECT_EQ(ClassifyWord(game, "IT", false).value, 0);
  EXPECT_EQ(ClassifyWord(game, "XYZZY", false).value, 0);
}

// The player is in room 1, so of the three RED items just the carried apple is present. It is
// chosen at once, without waiting for input.
TEST_F(ParserTest, QualifyingWordWithOnePresentItemNeedsNoQuestion) {
  PlaceItem(1, 5);
  PlaceItem(2, kCarried);
  PlaceItem(3, 7);
  EXPECT_EQ(LookUpNoun(game, "RED"), noun::kApple);
  EXPECT_EQ(LookUpNoun(game, "GREEN"), noun::kApple);
  EXPECT_EQ(host.console.waits.size(), 0u);
}

TEST_F(ParserTest, ItemInThePlayersRoomIsPresent) {
  PlaceItem(3, 1);
  EXPECT_EQ(LookUpNoun(game, "RED"), noun::kBrick);
}

// The brick's entry is RED#STONE, so RED finds it, but STONE matches nothing even with the brick
// in the room.
TEST_F(ParserTest, TextAfterTheQualifyingMarkIsNotExamined) {
  PlaceItem(3, 1);
  EXPECT_EQ(LookUpNoun(game, "STONE"), 0);
}

TEST_F(ParserTest, DirectNounBeatsQualifyingWord) {
  game.state.NounTable[5] = ",ROPE,RED,";
  PlaceItem(1, 1);
  EXPECT_EQ(LookUpNoun(game, "RED"), noun::kRope);
  EXPECT_EQ(host.console.waits.size(), 0u);
}

// Number 0 is also the answer for a word that is not found.
TEST_F(ParserTest, NounEntryZeroNeverMatchesDirectly) {
  game.state.NounTable[0] = ",NOTHING,";
  EXPECT_EQ(LookUpNoun(game, "NOTHING"), 0);
}

struct QuestionCase {
  const char* name;
  std::vector<Int16> locations;  // of items 1 to 3
  std::vector<std::string> answers;
  Int16 noun;
  std::string shown;
};
void PrintTo(const QuestionCase& c, std::ostream* out) {
  *out << c.name;
}

class QuestionTest : public ParserTest, public ::testing::WithParamInterface<QuestionCase> {};

// Every queued answer has to be used up, which fixes the number of questions as well as their
// text.
TEST_P(QuestionTest, AsksUntilAnswered) {
  const QuestionCase& c = GetParam();
  for (int i = 0; i < 3; ++i) PlaceItem(i + 1, c.locations[static_cast<std::size_t>(i)]);
  for (const std::string& a : c.answers) host.console.lines.push_back(a);
  EXPECT_EQ(LookUpNoun(game, "RED"), c.noun);
  EXPECT_EQ(host.Screen(), c.shown);
  EXPECT_TRUE(host.console.lines.empty()) << "answers left over";
}

// Present items are offered first, then absent ones, both in item order. With the ruby and apple
// in the player's room and the brick in room 7, two refusals lead to the brick. Y or N counts in
// either case and may begin a longer word; another answer, even an empty one, repeats the
// question. Refusing them all gives noun 0.
const QuestionCase kQuestionCases[] = {
    {"FirstPresentAccepted",
     {1, kCarried, 0},
     {"Y"},
     noun::kRuby,
     "When you say RED do you mean a ruby ? Y\nThank-you!"},
    {"LowerCaseAndLongerYes",
     {1, kCarried, 0},
     {"yes"},
     noun::kRuby,
     "When you say RED do you mean a ruby ? yes\nThank-you!"},
    {"NoLeadsToTheNextPresent",
     {1, kCarried, 0},
     {"n", "YES"},
     noun::kApple,
     "When you say RED do you mean a ruby ? n\nWhen you say RED do you mean an apple ? "
     "YES\nThank-you!"},
    {"OtherAnswersRepeatTheQuestion",
     {1, 1, 0},
     {"maybe", "", "Y"},
     noun::kRuby,
     "When you say RED do you mean a ruby ? maybe\nWhen you say RED do you mean a ruby ?\n"
     "When you say RED do you mean a ruby ? Y\nThank-you!"},
    {"AbsentAskedAfterThePresent",
     {1, 1, 7},
     {"N", "N", "y"},
     noun::kBrick,
     "When you say RED do you mean a ruby ? N\nWhen you say RED do you mean an apple ? N\n"
     "When you say RED do you mean a brick ? y\nThank-you!"},
    {"NothingPresentAsksAboutTheAbsent",
     {0, 0, 9},
     {"N", "Y"},
     noun::kApple,
     "When you say RED do you mean a ruby ? N\nWhen you say RED do you mean an apple ? "
     "Y\nThank-you!"},
    {"EveryoneDeclined",
     {0, 0, 0},
     {"N", "N", "N"},
     0,
     "When you say RED do you mean a ruby ? N\nWhen you say RED do you mean an apple ? N\n"
     "When you say RED do you mean a brick ? N"},
};

INSTANTIATE_TEST_SUITE_P(Answers, QuestionTest, ::testing::ValuesIn(kQuestionCases), CaseName{});

// A single candidate that is present is taken silently, but a single absent one, here the apple at
// location 0, has to be confirmed.
TEST_F(ParserTest, OneAbsentCandidateStillAsked) {
  host.Type({"y"});
  EXPECT_EQ(LookUpNoun(game, "GREEN"), noun::kApple);
  EXPECT_EQ(host.Row(1), "When you say GREEN do you mean an apple ? y");
}

// Three refusals cover ruby, apple and the absent brick. The noun lookup then returns 0, and the
// search continues to verb entry 7.
TEST_F(ParserTest, DeclinedQualifyingWordGoesOnToTheVerbs) {
  game.state.VerbTable[7] = ",WAIT,RED,";
  PlaceItem(1, 1);
  PlaceItem(2, 1);
  host.Type({"n", "n", "n"});
  const WordClassification found = ClassifyWord(game, "RED", false);
  EXPECT_EQ(found.word_class, word_class::kVerb);
  EXPECT_EQ(found.value, verb::kWait);
}

// All 30 pebbles match GREY, but questions stop after the twentieth, so 5 of the 25 queued answers
// are left.
TEST_F(ParserTest, AtMostTwentyCandidatesInItemOrder) {
  GameState& s = game.state;
  s.HighestItem = 30;
  s.NounTable[10] = ",PEBBLE,GREY#,";
  s.HighestNoun = 10;
  for (int i = 1; i <= 30; ++i) {
    s.ItemName[static_cast<std::size_t>(i)] = "pebble " + std::to_string(i);
    s.ItemNoun[static_cast<std::size_t>(i)] = 10;
    s.ItemLocation[static_cast<std::size_t>(i)] = 0;
  }
  for (int i = 0; i < 25; ++i) host.console.lines.push_back("n");
  EXPECT_EQ(LookUpNoun(game, "GREY"), 0);
  EXPECT_EQ(host.console.lines.size(), 5u);
  EXPECT_EQ(host.Row(20), "When you say GREY do you mean pebble 20 ? n");
  EXPECT_EQ(host.Row(21), "");
}

// The highest loaded noun is 9, so item 3 points at entry 10. That entry does hold RED#, which
// would show up as a question if the lookup went past the loaded table.
TEST_F(ParserTest, ItemNounOutsideTheNounTableIsNoCandidate) {
  game.state.ItemNoun[1] = 500;
  game.state.ItemNoun[2] = -3;
  game.state.ItemNoun[3] = static_cast<Int16>(game.state.HighestNoun + 1);
  game.state.NounTable[10] = ",GHOST,RED#,";
  PlaceItem(1, 1);
  EXPECT_EQ(LookUpNoun(game, "RED"), 0);
  EXPECT_EQ(host.console.waits.size(), 0u);
}

// The comma makes two values where the question reads one. The input is asked for again with a
// bare question mark, without the question's text.
TEST_F(ParserTest, AnswerWithACommaIsRefusedByTheQuestionForm) {
  PlaceItem(1, 1);
  PlaceItem(2, 1);
  host.Type({"y, please", "y"});
  EXPECT_EQ(LookUpNoun(game, "RED"), noun::kRuby);
  EXPECT_EQ(host.Screen(),
            "When you say RED do you mean a ruby ? y, please\n?Redo from start\n? y\nThank-you!");
}

}  // namespace
}  // namespace korv::testing
