/*
 * Loads database texts from memory into a GameState and checks what arrives and which files are
 * refused. AdventureBuilder makes most of the texts, and some tests then cut, extend or alter
 * them. The header has to be read before the tables, because its Highest values say how many
 * elements each table has, and both steps share one reader that carries the position in the file
 * from one to the other. The test of version texts stands apart and loads nothing.
 */
#include "database/loader.h"

#include <gtest/gtest.h>

#include "hosts/memory/memory_file_system.h"
#include "support/adventure_builder.h"

namespace korv {
namespace {

using testing::AdventureBuilder;

Result<void> Load(const std::string& text, GameState& state) {
  MemoryFileSystem files;
  files.AddFile("KRV01.DAT", text);
  auto file = files.Open("KRV01.DAT");
  // The reader works on the opened file, so the file must stay alive until the tables are read. A
  // refused header returns at once, before its values could be used as table sizes.
  FieldReader reader(*file);
  if (auto header = ReadDatabaseHeader(reader, state); !header) return header;
  return ReadDatabaseTables(reader, state);
}

TEST(Loader, FillsEveryTableInFileOrder) {
  AdventureBuilder b;
  b.identifier = "QUARTZ";
  b.actions = {1, 2, 3};
  b.verbs = {",", ",TAKE,GET,"};
  b.nouns = {",", ",LAMP,"};
  // Room 0 is left blank and room 1 gets six exits followed by two more numbers, which land in
  // columns 6 and 7.
  b.rooms = {{}, {{2, 0, 0, 0, 0, 0}, 77, 9}};
  b.messages = {"NAME", "forest", "lawn"};
  b.items = {{"nothing", 0, 0, 0}, {" Sam", -1, 1, 2}};
  b.adverbs = {",", ",QUICKLY,"};
  b.prepositions = {",", ",IN,"};
  b.substitutions = {",THE,"};
  b.overlays = {{1, 1, 5}};
  b.spares = {42};
  GameState state;
  ASSERT_TRUE(Load(b.Text(), state));
  EXPECT_EQ(state.DatabaseIdentifier, "QUARTZ");
  // The Highest values are indexes, not counts: three actions give 2, and the single overlay below
  // gives 0.
  EXPECT_EQ(state.HighestAction, 2);
  EXPECT_EQ(state.ActionTable[2], 3);
  EXPECT_EQ(state.VerbTable[1], ",TAKE,GET,");
  EXPECT_EQ(state.NounTable[1], ",LAMP,");
  EXPECT_EQ(state.RoomTable[1][0], 2);
  EXPECT_EQ(state.RoomTable[1][6], 77);
  EXPECT_EQ(state.RoomTable[1][7], 9);
  EXPECT_EQ(state.Messages[2], "lawn");
  EXPECT_EQ(state.ItemName[1], " Sam");
  EXPECT_EQ(state.ItemLocation[1], -1);
  EXPECT_EQ(state.ItemAttributes[1], 2);
  EXPECT_EQ(state.AdverbTable[1], ",QUICKLY,");
  EXPECT_EQ(state.PrepositionTable[1], ",IN,");
  EXPECT_EQ(state.SubstitutionTable[0], ",THE,");
  EXPECT_EQ(state.OverlayTable[0].picture, 5);
  EXPECT_EQ(state.SpareNumbers[0], 42);
  EXPECT_EQ(state.HighestOverlay, 0);
}

TEST(Loader, EmptyTablesHaveNoFieldsAndTrailingTextIsIgnored) {
  AdventureBuilder b;
  b.overlays = {};
  b.spares = {};
  GameState state;
  EXPECT_TRUE(Load(b.Text() + "anything after the end\r\n", state));
  EXPECT_EQ(state.HighestOverlay, -1);
  EXPECT_EQ(state.HighestSpare, -1);
}

TEST(Loader, ShortFileSaysWhatWasBeingRead) {
  const std::string text = AdventureBuilder{}.Text();
  GameState state;
  const auto cut = Load(text.substr(0, text.size() - 12), state);
  ASSERT_FALSE(cut);
  EXPECT_NE(cut.error().message.find("input past end of file"), std::string::npos);
  // Three fields end in the middle of the header, so the message has to name the header and not a
  // table.
  const auto header_only = Load("\"X\"\r\n1\r\n2\r\n", state);
  ASSERT_FALSE(header_only);
  EXPECT_NE(header_only.error().message.find("header"), std::string::npos);
}

TEST(Loader, RefusesHeaderBeyondTableCapacities) {
  AdventureBuilder b;
  std::string text = b.Text();
  // The second field is HighestItem; 129 items do not fit the item table.
  const auto at = text.find("\r\n") + 2;
  text.replace(at, text.find("\r\n", at) - at, "129");
  GameState state;
  const auto result = Load(text, state);
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().message.find("HighestItem"), std::string::npos);
}

TEST(Loader, VersionNumberText) {
  const std::pair<Int16, const char*> cases[] = {{210, " 2.1 "},  {100, " 1 "},   {50, " .5 "},
                                                 {123, " 1.23 "}, {0, " 0 "},     {5, " .05 "},
                                                 {-50, "-.5 "},   {-250, "-2.5 "}};
  // The number counts hundredths: 210 gives 2.1 and 5 gives .05. Zeros at the end and a zero
  // before the point are dropped, a blank takes the place of the minus sign when there is none,
  // and one blank follows.
  for (const auto& [version, text] : cases) EXPECT_EQ(VersionNumberText(version), text) << version;
}

}  // namespace
}  // namespace korv
