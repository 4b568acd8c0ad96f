// The database writer against the loader: what is written reads back as the
// same state, on the sample adventure, a test fixture and random tables.
#include "database/database_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "database/loader.h"
#include "hosts/memory/memory_file_system.h"
#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

// The text reaches the loader through a file held in memory. The state is filled in place, so a
// caller that compares afterwards must pass in a fresh one.
Result<void> Load(const std::string& text, GameState& state) {
  MemoryFileSystem files;
  files.AddFile("KRV01.DAT", text);
  return ReadDatabase(*files.Open("KRV01.DAT"), state);
}

// Writes the state, loads the text into a fresh state and compares.
void ExpectRoundTrip(const GameState& state, const std::string& what) {
  const Result<std::string> text = WriteDatabase(state);
  // An ASSERT in a helper leaves only the helper, not the test that called it. A caller that loops
  // has to look for the failure itself, as the random test does after each round.
  ASSERT_TRUE(text) << what << ": " << text.error().message;
  auto loaded = std::make_unique<GameState>();
  const Result<void> read = Load(*text, *loaded);
  ASSERT_TRUE(read) << what << ": " << read.error().message;
  // Whatever == looks at beyond the file's contents must hold in the given state what a fresh load
  // leaves there. A state with play in progress could therefore differ here although the writer
  // did its work.
  EXPECT_TRUE(*loaded == state) << what;
}

TEST(DatabaseWriter, TheSampleAdventureIsWrittenByteForByteAsItsFile) {
  // Binary mode keeps each CR LF as it is stored. Where text mode turns it into a lone LF, the
  // byte comparison below would fail.
  std::ifstream in(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse/KRV01.DAT",
                   std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  auto state = std::make_unique<GameState>();
  ASSERT_TRUE(Load(file.str(), *state));
  const Result<std::string> text = WriteDatabase(*state);
  ASSERT_TRUE(text) << text.error().message;
  // This asks for more than the round trip: a change in quoting or in skipped blanks can load as
  // the same state and still give other bytes.
  EXPECT_EQ(*text, file.str());
  ExpectRoundTrip(*state, "lighthouse");
}

TEST(DatabaseWriter, TheSmallWorldReadsBackAsItself) {
  testing::TestHost host;
  testing::SetUpSmallWorld(*host.game);
  auto state = std::make_unique<GameState>();
  // Only what the file holds: the state of play is not written.
  const GameState& world = host.game->state;
  state->DatabaseIdentifier = world.DatabaseIdentifier;
  // The braced list of member pointers compiles only while these members share one type. A value
  // left out would keep its default, and the comparison would then run on a world with, for
  // instance, the wrong table size.
  for (const auto& copy :
       {&GameState::HighestItem, &GameState::HighestAction, &GameState::HighestNoun,
        &GameState::HighestVerb, &GameState::HighestRoom, &GameState::CarryLimitStart,
        &GameState::StartRoom, &GameState::HighestMessage, &GameState::TreasureRoomStart,
        &GameState::DatabaseVersion, &GameState::HighestPreposition, &GameState::HighestAdverb,
        &GameState::HighestSubstitution, &GameState::HighestOverlay, &GameState::HighestSpare})
    (*state).*copy = world.*copy;
  // The four item tables share one bound, HighestItem.
  state->ItemName = world.ItemName;
  state->ItemLocation = world.ItemLocation;
  state->ItemNoun = world.ItemNoun;
  state->ItemAttributes = world.ItemAttributes;
  state->RoomTable = world.RoomTable;
  state->Messages = world.Messages;
  state->ActionTable = world.ActionTable;
  state->VerbTable = world.VerbTable;
  state->NounTable = world.NounTable;
  state->PrepositionTable = world.PrepositionTable;
  state->AdverbTable = world.AdverbTable;
  state->SubstitutionTable = world.SubstitutionTable;
  state->OverlayTable = world.OverlayTable;
  state->SpareNumbers = world.SpareNumbers;
  ExpectRoundTrip(*state, "small world");
}

// Any byte but a double quote, a zero byte and 0x1A, so also commas, line
// ends, tabs and blanks at either end.
std::string RandomText(std::mt19937& random) {
  // One text in four is 200 to 255 characters long, to reach the limit of 255 that the writer
  // accepts. The others have 0 to 12, so empty texts occur as well.
  const int length = std::uniform_int_distribution<int>(0, 3)(random) == 0
                         ? std::uniform_int_distribution<int>(200, 255)(random)
                         : std::uniform_int_distribution<int>(0, 12)(random);
  std::string text;
  // The loop runs on the length reached, not on the number of draws, so a rejected quote or 0x1A
  // does not shorten the text. The zero byte is kept out by drawing from 1.
  while (static_cast<int>(text.size()) < length) {
    const char c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
    if (c != '"' && c != '\x1A') text.push_back(c);
  }
  return text;
}

// Fills elements 0 to a random highest index and returns that index for the matching Highest
// value. A draw of -1 leaves the table empty, and N - 1 fills it to capacity; elements above the
// index stay as they were.
template <typename T, std::size_t N>
Int16 FillRandomly(std::array<T, N>& table, std::mt19937& random, auto make) {
  const int highest = std::uniform_int_distribution<int>(-1, static_cast<int>(N) - 1)(random);
  for (int i = 0; i <= highest; ++i) table[static_cast<std::size_t>(i)] = make();
  return static_cast<Int16>(highest);
}

TEST(DatabaseWriter, RandomTablesReadBackAsThemselves) {
  // The fixed seed repeats the same run on each call. The standard leaves the algorithm of
  // uniform_int_distribution open, so another standard library may draw other tables from it.
  std::mt19937 random(1985);
  auto number = [&random] {
    return static_cast<Int16>(std::uniform_int_distribution<int>(-32768, 32767)(random));
  };
  auto text = [&random] { return RandomText(random); };
  for (int round = 0; round < 300; ++round) {
    auto state = std::make_unique<GameState>();
    GameState& s = *state;
    s.DatabaseIdentifier = RandomText(random);
    s.CarryLimitStart = number();
    s.StartRoom = number();
    s.TreasureRoomStart = number();
    s.DatabaseVersion = number();
    s.HighestAction = FillRandomly(s.ActionTable, random, number);
    s.HighestVerb = FillRandomly(s.VerbTable, random, text);
    s.HighestNoun = FillRandomly(s.NounTable, random, text);
    s.HighestRoom = FillRandomly(s.RoomTable, random, [&number] {
      std::array<Int16, kRoomColumns> room{};
      for (Int16& cell : room) cell = number();
      return room;
    });
    s.HighestMessage = FillRandomly(s.Messages, random, text);
    s.HighestItem = FillRandomly(s.ItemName, random, text);
    // The names have settled HighestItem, so the other three item tables are filled up to the same
    // index instead of drawing a bound of their own.
    for (int i = 0; i <= s.HighestItem; ++i) {
      const auto item = static_cast<std::size_t>(i);
      s.ItemLocation[item] = number();
      s.ItemNoun[item] = number();
      s.ItemAttributes[item] = number();
    }
    s.HighestAdverb = FillRandomly(s.AdverbTable, random, text);
    s.HighestPreposition = FillRandomly(s.PrepositionTable, random, text);
    s.HighestSubstitution = FillRandomly(s.SubstitutionTable, random, text);
    // Braces evaluate the three draws from left to right, which keeps the sequence of random
    // numbers the same with any compiler.
    s.HighestOverlay = FillRandomly(s.OverlayTable, random, [&number] {
      return OverlayEntry{number(), number(), number()};
    });
    s.HighestSpare = FillRandomly(s.SpareNumbers, random, number);
    ExpectRoundTrip(s, "round " + std::to_string(round));
    // Stops at the first bad round, since a failed ASSERT inside ExpectRoundTrip does not end this
    // loop.
    if (::testing::Test::HasFailure()) return;
  }
}

// A text holding a double quote is read from a field without quotes, so it
// is written that way (after a tab when it begins with a quote or a blank,
// which the field would otherwise lose or read as quoted); every other text
// keeps its quotes.
TEST(DatabaseWriter, ATextWithADoubleQuoteIsWrittenWithoutQuotes) {
  auto state = std::make_unique<GameState>();
  state->HighestMessage = 4;
  state->Messages[0] = "K.\"";
  state->Messages[1] = "say \"hello\" twice";
  state->Messages[2] = "plain";
  state->Messages[3] = "\"A HALL.\"";
  state->Messages[4] = " \"x\"";
  const Result<std::string> text = WriteDatabase(*state);
  ASSERT_TRUE(text) << text.error().message;
  // The CR LF at the front of the expected text pins the start of the first message's field, so a
  // quote or tab written before K would be noticed.
  EXPECT_NE(
      text->find("\r\nK.\"\r\nsay \"hello\" twice\r\n\"plain\"\r\n\t\"A HALL.\"\r\n\t \"x\"\r\n"),
      std::string::npos);
  ExpectRoundTrip(*state, "double quotes");
  // 255 characters beginning with a quote do not fit after the tab.
  state->Messages[3] = "\"" + std::string(254, 'x');
  EXPECT_FALSE(WriteDatabase(*state));
  // The x at the end goes and the quote in front stays: 254 characters and the tab make 255, the
  // longest field the reader takes in one piece.
  state->Messages[3].pop_back();
  ExpectRoundTrip(*state, "254 characters after the tab");
}

TEST(DatabaseWriter, RefusesWhatAFileCannotHoldAndSaysWhere) {
  struct Case {
    const char* what;
    void (*change)(GameState&);
    const char* message;
  };
  const Case cases[] = {
      {"quote and comma", [](GameState& s) { s.VerbTable[1] = ",SAY,\"HI\","; },
       "field 23 (the verbs): the text holds a double quote"},
      {"quote and blank at the end", [](GameState& s) { s.ItemName[0] = "a \"box\" "; },
       "(the items): the text holds a double quote"},
      {"zero byte", [](GameState& s) { s.Messages[0] = std::string("a\0b", 3); },
       "(the messages): the text holds a zero byte"},
      {"end of file", [](GameState& s) { s.DatabaseIdentifier = "\x1A"; },
       "field 1 (the header): the text holds the byte 0x1A"},
      {"too long", [](GameState& s) { s.ItemName[0] = std::string(256, 'x'); },
       "(the items): the text is longer than 255 characters"},
      {"capacity", [](GameState& s) { s.HighestNoun = kNounCapacity; },
       "header value HighestNoun is 201, outside -1 to 200"},
      {"below -1", [](GameState& s) { s.HighestSpare = -2; }, "HighestSpare is -2"},
  };
  // Each case starts from a new state whose bounds take in the elements that the cases change,
  // such as VerbTable[1]. The change comes last so that it can also spoil a bound. The field
  // number expected for the verbs belongs to these table sizes.
  for (const Case& c : cases) {
    auto state = std::make_unique<GameState>();
    state->HighestAction = 1;
    state->HighestVerb = 1;
    state->HighestMessage = 0;
    state->HighestItem = 0;
    c.change(*state);
    const Result<std::string> text = WriteDatabase(*state);
    ASSERT_FALSE(text) << c.what;
    EXPECT_NE(text.error().message.find(c.message), std::string::npos)
        << c.what << ": " << text.error().message;
  }
}

}  // namespace
}  // namespace korv
