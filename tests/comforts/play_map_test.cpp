// The map drawn from play: the layout of small worlds as grids, room names
// from descriptions, the SVG document, and the map following a game through
// its prompts, undo included.
#include "comforts/play_map.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "game/undo.h"
#include "support/test_host.h"

namespace korv {
namespace {

constexpr int N = room_column::kNorth;
constexpr int S = room_column::kSouth;
constexpr int E = room_column::kEast;
constexpr int W = room_column::kWest;
constexpr int U = room_column::kUp;
constexpr int D = room_column::kDown;
constexpr int G = kGameMove;

struct Way {
  int from = 0;
  int direction = 0;
  int to = 0;
};

// A record of the ways in the order taken, rooms in the order first met.
MapRecord RecordOf(const std::vector<Way>& ways) {
  MapRecord record;
  auto index = [&](int room) {
    for (std::size_t i = 0; i < record.rooms.size(); ++i)
      if (record.rooms[i].room == room) return i;
    record.rooms.push_back(MapRoom{room, "room", {}, true});
    return record.rooms.size() - 1;
  };
  for (const Way& way : ways) {
    const std::size_t from = index(way.from);
    record.moves.push_back({from, index(way.to), way.direction});
  }
  record.current = 0;
  return record;
}

// The rooms' numbers on the grid, '.' for a free cell, one row a line.
std::string Grid(const MapRecord& record, const MapLayout& layout) {
  int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  for (const MapCell& c : layout.cells) {
    min_x = std::min(min_x, c.x);
    min_y = std::min(min_y, c.y);
    max_x = std::max(max_x, c.x);
    max_y = std::max(max_y, c.y);
  }
  std::vector<std::string> rows(static_cast<std::size_t>(max_y - min_y + 1),
                                std::string(static_cast<std::size_t>(max_x - min_x + 1), '.'));
  for (std::size_t i = 0; i < layout.cells.size(); ++i)
    rows[static_cast<std::size_t>(layout.cells[i].y - min_y)]
        [static_cast<std::size_t>(layout.cells[i].x - min_x)] =
            static_cast<char>('0' + record.rooms[i].room);
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

struct WorldCase {
  const char* name;
  std::vector<Way> ways;
  const char* grid;
  std::set<std::size_t> bent;  // moves drawn bent
  std::size_t lines;
};

TEST(MapLayout, PlacesSmallWorldsOnTheGrid) {
  const std::vector<WorldCase> cases = {
      {"a line, walked there and back", {{1, E, 2}, {2, E, 3}, {3, W, 2}}, "123\n", {}, 2},
      {"a loop closes on the first room",
       {{1, E, 2}, {2, S, 3}, {3, W, 4}, {4, N, 1}},
       "12\n43\n",
       {},
       4},
      {"a one-way exit leads back into a taken cell", {{1, N, 2}, {2, S, 3}}, ".2\n31\n", {1}, 2},
      {"a teleport is put aside, not on a compass neighbour",
       {{1, E, 2}, {2, G, 3}},
       "12.\n..3\n",
       {},
       2},
      {"two rooms competing for a cell: the later one moves",
       {{1, E, 2}, {2, W, 1}, {1, S, 3}, {3, E, 4}, {4, W, 3}, {3, N, 1}, {2, S, 5}},
       "12.\n345\n",
       {6},
       4},
      {"up and down go to the diagonals",
       {{1, U, 2}, {2, D, 1}, {1, D, 3}},
       "..2\n.1.\n3..\n",
       {},
       2},
      {"a room reached twice keeps its first cell",
       {{1, E, 2}, {2, E, 3}, {3, G, 1}, {1, N, 4}},
       "4..\n123\n",
       {},
       4},
  };
  for (const WorldCase& world : cases) {
    SCOPED_TRACE(world.name);
    const MapRecord record = RecordOf(world.ways);
    const MapLayout layout = LayOutMap(record);
    EXPECT_EQ(Grid(record, layout), world.grid);
    std::set<std::size_t> bent;
    for (const MapLine& line : layout.lines)
      if (line.bent) bent.insert(line.move);
    EXPECT_EQ(bent, world.bent);
    EXPECT_EQ(layout.lines.size(), world.lines);
  }
}

TEST(MapLayout, NoTwoRoomsShareACell) {
  // Every exit of a star of rooms leads into the same few cells.
  std::vector<Way> ways;
  for (int room = 2; room <= 9; ++room) ways.push_back({1, room % 2 == 0 ? E : U, room});
  const MapLayout layout = LayOutMap(RecordOf(ways));
  std::set<std::pair<int, int>> cells;
  for (const MapCell& cell : layout.cells) cells.insert({cell.x, cell.y});
  EXPECT_EQ(cells.size(), layout.cells.size());
}

TEST(RoomName, IsTheDescriptionsFirstWords) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"*I'm at the garden gate.", "garden gate"},
      {"potting shed", "potting shed"},
      {"*You stand on a windswept rock at the foot of an old lighthouse", "windswept rock"},
      {"keeper's hall, where a spiral stair climbs into the gloom", "keeper's hall"},
      {"*You drift in a grey mist high above the rocks", "grey mist"},
      {"long winding narrow passage", "long winding narrow"},
      {"*A `secret' room", "\"secret' room"},
      {"", ""},
  };
  for (const auto& [description, name] : cases)
    EXPECT_EQ(RoomNameFromDescription(description), name) << description;
}

TEST(MapSvg, EscapesNamesAndShowsWhatWasSeen) {
  MapRecord record = RecordOf({{1, E, 2}, {2, G, 3}});
  record.rooms[0].name = "<Bob's> caf\x82 & co";
  record.rooms[0].exits = {0, 7, 2, 0, 0, 9};  // south and down not taken, east taken
  record.rooms[2].seen = false;
  record.rooms[2].name.clear();
  record.current = 1;
  const std::string svg = MapSvg(record);
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find(">&lt;Bob&#39;s&gt; caf\xC3\xA9 &amp; co</text>"), std::string::npos) << svg;
  EXPECT_EQ(svg.find("<Bob"), std::string::npos);
  // The taken east exit is a line, the south one a stub, down a mark.
  EXPECT_NE(svg.find("class=\"exit\""), std::string::npos);
  const std::size_t stub = svg.find("class=\"stub\"");
  EXPECT_NE(stub, std::string::npos);
  EXPECT_EQ(svg.find("class=\"stub\"", stub + 1), std::string::npos);
  EXPECT_NE(svg.find("class=\"down\""), std::string::npos);
  EXPECT_NE(svg.find("stroke-dasharray=\"6,5\" class=\"game-move\""), std::string::npos);
  // A room never seen lit shows no name.
  EXPECT_NE(svg.find(">?</text>"), std::string::npos);
  // The player's room, the second box, is the one highlighted.
  const std::size_t here = svg.find("class=\"here\"");
  ASSERT_NE(here, std::string::npos);
  EXPECT_EQ(svg.find("class=\"here\"", here + 1), std::string::npos);
  EXPECT_LT(svg.find("caf"), here);
}

// The rows of a text screen, trailing blanks removed, code page 437's
// lines, arrows and dot spelt as ASCII look-alikes.
std::vector<std::string> TextRows(const ScreenText& text) {
  std::vector<std::string> rows;
  for (const auto& cells : text.cells) {
    std::string row;
    for (int c = 0; c < text.columns; ++c) {
      const std::uint8_t ch = cells[static_cast<std::size_t>(c)];
      row += ch == 0xC4   ? '-'
             : ch == 0xB3 ? '|'
             : ch == 0xFA ? ':'
             : ch == 0x10 ? '>'
             : ch == 0x11 ? '<'
             : ch == 0x18 ? '^'
             : ch == 0x19 ? 'v'

                          : static_cast<char>(ch);
    }
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

TEST(MapText, DrawsRoomsWaysStubsAndMarksOnTheScreensCells) {
  MapRecord record = RecordOf({{1, E, 2}, {2, S, 3}, {3, G, 4}, {1, N, 5}});
  for (MapRoom& room : record.rooms) room.name = "room " + std::to_string(room.room);
  record.rooms[0].exits = {5, 0, 2, 9, 6, 6};  // west, up and down not taken
  record.rooms[1].exits = {0, 3, 0, 1, 8, 0};  // up not taken
  record.rooms[2].exits = {2, 7, 0, 0, 0, 9};  // south not taken
  record.rooms[4].seen = false;
  record.current = 2;
  ScreenText text;
  DrawMapText(record, text);
  const std::vector<std::string> rows = TextRows(text);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "                               The rooms visited");
  EXPECT_EQ(rows[24], "                       Tab or any key returns to the game");
  // Three rooms across, centred: the map starts in column 11.
  const std::vector<std::string> map(rows.begin() + 1, rows.begin() + 16);
  EXPECT_EQ(map, (std::vector<std::string>{
                     "",
                     "          [       ?       ]",
                     "                  |",
                     "                  |",
                     "                  |",
                     "         -[   room 1    ^v]---[    room 2    ^]",
                     "                                      |",
                     "                                      |",
                     "                                      |",
                     "                              >    room 3    v<",
                     "                                      |        :",
                     "                                                :",
                     "                                                 :",
                     "                                                  [    room 4     ]",
                     "",
                 }));
}

TEST(MapText, ALargeMapShowsThePartAroundThePlayer) {
  std::vector<Way> ways;
  for (int room = 1; room < 9; ++room) ways.push_back({room, E, room + 1});
  MapRecord record = RecordOf(ways);
  for (MapRoom& room : record.rooms) room.name = "r" + std::to_string(room.room);
  for (const auto& [current, shown] : std::vector<std::pair<int, std::string>>{
           {8, "r6 r7 r8 r9"}, {0, "r1 r2 r3 r4"}, {3, "r2 r3 r4 r5"}}) {
    record.current = current;
    ScreenText text;
    DrawMapText(record, text);
    // The names on the row of rooms, one blank between each.
    std::string names;
    for (int c = 0; c < text.columns; ++c) {
      const char ch = static_cast<char>(text.cells[2][static_cast<std::size_t>(c)]);
      if (std::isalnum(static_cast<unsigned char>(ch))) {
        names += ch;
      } else if (!names.empty() && names.back() != ' ') {
        names += ' ';
      }
    }
    names.erase(names.find_last_not_of(' ') + 1);
    EXPECT_EQ(names, shown) << current;
  }
}

// A game of four rooms in a row from west to east (1 to 4), the exits both
// ways, and room 5 reached by no exit.
class MapOfPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    GameState& s = game().state;
    s.HighestRoom = 5;
    s.HighestItem = 0;
    s.HighestMessage = 5;
    for (int room = 1; room <= 5; ++room) {
      auto& row = s.RoomTable[static_cast<std::size_t>(room)];
      if (room > 1 && room < 5) row[W] = static_cast<Int16>(room - 1);
      if (room < 4) row[E] = static_cast<Int16>(room + 1);
      row[room_column::kDescription] = static_cast<Int16>(76 + room);
      s.Messages[static_cast<std::size_t>(room)] = "room number " + std::to_string(room);
    }
    s.SetCounter(counter::kPlayerRoom, 1);
    map_.Follow(&game());
    Prompt();
  }
  Game& game() { return *host_.game; }
  // A prompt as the turn loop makes it: the snapshot, then the watchers.
  void Prompt() {
    TakeTurnSnapshot(game());
    watching_->AtCommandPrompt(game());
  }
  // A line typed at the prompt that takes the player to `room`.
  void Go(int room) {
    game().undo.KeepPending();
    game().state.SetCounter(counter::kPlayerRoom, static_cast<Int16>(room));
    Prompt();
  }
  // Ctrl+Z at the prompt: the newest level put back, if there is one.
  void Undo() {
    if (const TurnSnapshot* newest = game().undo.Newest()) {
      RestoreTurnSnapshot(game(), *newest);
      game().undo.DropNewest();
    }
    Prompt();
  }
  std::vector<int> Rooms() const {
    std::vector<int> rooms;
    for (const MapRoom& room : map_.Record().rooms) rooms.push_back(room.room);
    return rooms;
  }

  // Saves the map and resumes with it as a new run does: the undo history
  // made again from its levels, the new map told the first prompt.
  bool ResumeInto(PlayMap& resumed) {
    std::string bytes;
    map_.Save(game().undo, bytes);
    std::vector<TurnSnapshot> levels;
    for (std::size_t i = 0; i < game().undo.Size(); ++i) levels.push_back(game().undo.Level(i));
    const TurnSnapshot current = game().undo.Pending();
    game().undo.ClearLevels();
    for (const TurnSnapshot& level : levels) game().undo.Append(level);
    RestoreTurnSnapshot(game(), current);
    if (!resumed.Restore(bytes, levels.size())) return false;
    watching_ = &resumed;
    Prompt();
    return true;
  }

  testing::TestHost host_;
  PlayMap map_;
  PlayMap* watching_ = &map_;
};

TEST_F(MapOfPlay, FollowsThePlayerThroughExitsAndGameMoves) {
  Go(2);
  Go(3);
  Go(2);  // back along a way known already
  Go(5);  // no exit of room 2 leads there
  const MapRecord& record = map_.Record();
  EXPECT_EQ(Rooms(), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(record.moves, (std::vector<MapMove>{{0, 1, E}, {1, 2, E}, {2, 1, W}, {1, 3, G}}));
  EXPECT_EQ(record.current, 3);
  EXPECT_EQ(record.rooms[1].name, "room number 2");
  EXPECT_EQ(record.rooms[1].exits, (MapExits{0, 0, 3, 1, 0, 0}));
}

TEST_F(MapOfPlay, ARoomPassedThroughBetweenPromptsIsMappedAndUndoneWithTheLine) {
  Go(2);
  const MapRecord at_two = map_.Record();
  // A line whose fall ends the game in room 5 ("play again?"), and the
  // game starts again in room 1.
  game().undo.KeepPending();
  game().state.SetCounter(counter::kPlayerRoom, 5);
  map_.BeforeInput(InputKind::kAnswer, false, false);
  game().state.SetCounter(counter::kPlayerRoom, 1);
  Prompt();
  EXPECT_EQ(Rooms(), (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(map_.Record().moves.back(), (MapMove{2, 0, G}));
  EXPECT_EQ(map_.Record().moves[1], (MapMove{1, 2, G}));
  Undo();
  EXPECT_EQ(map_.Record(), at_two);
}

TEST_F(MapOfPlay, EachRoomDescribedOnTheWayIsAWayOfItsOwn) {
  game().undo.KeepPending();
  for (int room : {2, 3}) {
    game().state.SetCounter(counter::kPlayerRoom, static_cast<Int16>(room));
    map_.RoomDescribed(game());
  }
  game().state.SetCounter(counter::kPlayerRoom, 4);
  Prompt();
  EXPECT_EQ(map_.Record().moves, (std::vector<MapMove>{{0, 1, E}, {1, 2, E}, {2, 3, E}}));
  Undo();
  EXPECT_EQ(Rooms(), (std::vector<int>{1}));
}

TEST_F(MapOfPlay, AnUndoneMoveIsTakenBackAndAnEmptyLineKeepsTheMap) {
  Go(2);
  const MapRecord at_two = map_.Record();
  Go(3);
  Prompt();  // an empty line: no level kept, the same prompt again
  Go(4);
  Undo();
  Undo();
  EXPECT_EQ(map_.Record(), at_two);
  // Played on after the undo, the map grows from there.
  Go(5);
  EXPECT_EQ(Rooms(), (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(map_.Record().moves.back(), (MapMove{1, 2, G}));
}

TEST_F(MapOfPlay, AnExitSeenInTheDarkIsNotShownAndUndoForgetsWhatWasSeen) {
  game().state.SetFlag(flag::kDark, true);
  Go(2);
  EXPECT_FALSE(map_.Record().rooms[1].seen);
  EXPECT_EQ(map_.Record().rooms[1].exits, MapExits{});
  game().undo.KeepPending();
  game().state.SetFlag(flag::kDark, false);  // the player lights a lamp
  Prompt();
  EXPECT_TRUE(map_.Record().rooms[1].seen);
  EXPECT_EQ(map_.Record().rooms[1].name, "room number 2");
  Undo();
  EXPECT_FALSE(map_.Record().rooms[1].seen);
  EXPECT_EQ(map_.Record().rooms[1].name, "");
}

TEST_F(MapOfPlay, UndoAsFarAsTheHistoryGoesFindsTheMapOfThatPrompt) {
  Go(2);
  Go(3);
  Go(4);
  const MapRecord at_four = map_.Record();
  // As many lines as the undo history keeps, the first one west.
  for (std::size_t i = 0; i < UndoHistory::kLevels; ++i) Go(i % 2 == 0 ? 3 : 4);
  EXPECT_EQ(map_.Record().moves.size(), at_four.moves.size() + 1);
  for (std::size_t i = 0; i < UndoHistory::kLevels; ++i) Undo();
  EXPECT_EQ(map_.Record(), at_four);
  // There is nothing older to take back: the map stays.
  Undo();
  EXPECT_EQ(map_.Record(), at_four);
}

TEST_F(MapOfPlay, AResumedMapIsTheSameAndUndoTakesItBackAsBefore) {
  Go(2);
  Go(3);
  game().state.SetFlag(flag::kDark, true);
  Go(5);
  game().state.SetFlag(flag::kDark, false);
  std::vector<MapRecord> at;  // the map at every prompt from room 2 on
  for (int room : {4, 3}) {
    at.push_back(map_.Record());
    Go(room);
  }
  PlayMap resumed;
  ASSERT_TRUE(ResumeInto(resumed));
  EXPECT_EQ(resumed.Record(), map_.Record());
  Undo();
  EXPECT_EQ(resumed.Record(), at[1]);
  Undo();
  EXPECT_EQ(resumed.Record(), at[0]);
  Undo();  // from room 5, never seen lit, back to room 3
  EXPECT_EQ(resumed.Record().rooms.size(), 3u);
  EXPECT_EQ(resumed.Record().current, 2);
}

TEST_F(MapOfPlay, ASavedMapCutOrAtOddsWithTheHistoryIsRefused) {
  Go(2);
  Go(3);
  std::string bytes;
  map_.Save(game().undo, bytes);
  PlayMap fresh;
  ASSERT_TRUE(fresh.Restore(bytes, game().undo.Size()));
  // Marks for another number of undo levels.
  EXPECT_FALSE(fresh.Restore(bytes, game().undo.Size() + 1));
  EXPECT_EQ(fresh.Record(), MapRecord{});
  for (std::size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(fresh.Restore(bytes.substr(0, size), game().undo.Size())) << size;
  // Another form of map.
  std::string other = bytes;
  other[0] = 2;
  EXPECT_FALSE(fresh.Restore(other, game().undo.Size()));
  // A way that names a room the map does not have: the second way's "to",
  // after the form and the count, three rooms (number, name's size, its 13
  // bytes, six exits, seen), the count of ways, the first way and a "from".
  std::string bad_way = bytes;
  const std::size_t second_to = 8 + 3 * (4 + 4 + 13 + 24 + 4) + 4 + 12 + 4;
  ASSERT_EQ(bad_way[second_to], 2);
  bad_way[second_to] = 7;
  EXPECT_FALSE(fresh.Restore(bad_way, game().undo.Size()));
}

}  // namespace
}  // namespace korv
