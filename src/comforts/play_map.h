#pragma once
// The map of what the player has seen, drawn from play: every room visited,
// the exits its description listed, the exits taken between rooms and the
// moves the game made itself (a teleport, a fall). Only visited rooms are
// kept, so the map shows nothing the player has not met.
//
// The map watches the game at every command prompt, at every room it
// describes and at the other waits between prompts (a key wait, a question
// such as "play again?"), so that a room passed through on the way (one of
// several moves on a line, a fall that ends the game) is on it too. It keeps a log of what changed;
// the log's length at each prompt is kept by the undo history's depth, so an undone line takes its
// moves back from the map too. Nothing it does changes what the game shows or saves.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comforts/room_name.h"
#include "database/game_state.h"
#include "platform/input_watcher.h"
#include "screen/map_overlay.h"
#include "state/game.h"
#include "state/undo_history.h"

namespace korv {

// The exits of a room as its description lists them: the room-table
// columns north, south, east, west, up and down.
constexpr int kMapDirections = 6;
using MapExits = std::array<Int16, kMapDirections>;
// The direction of a move the game made rather than an exit.
constexpr int kGameMove = -1;

struct MapRoom {
  int room = 0;      // its number in the room table
  std::string name;  // code page 437 text; empty while never seen lit
  MapExits exits{};  // as last seen lit
  bool seen = false;
  bool operator==(const MapRoom&) const = default;
};

// One way taken between two rooms: through an exit (direction 0 to 5) or by
// the game (kGameMove). Each way is kept once, when first taken.
struct MapMove {
  std::size_t from = 0;  // indices into MapRecord::rooms
  std::size_t to = 0;
  int direction = kGameMove;
  bool operator==(const MapMove&) const = default;
};

// What the map holds: the rooms in the order first visited and the ways in
// the order first taken.
struct MapRecord {
  std::vector<MapRoom> rooms;
  std::vector<MapMove> moves;
  int current = -1;  // index of the player's room, or -1 before the first
  bool operator==(const MapRecord&) const = default;
};

// Where the layout puts each room (grid cells: x grows east, y south) and
// how each way is drawn.
struct MapCell {
  int x = 0;
  int y = 0;
  bool operator==(const MapCell&) const = default;
};
struct MapLine {
  std::size_t move = 0;  // index into MapRecord::moves
  bool bent = false;     // the rooms are not neighbours in the exit's direction
};
struct MapLayout {
  std::vector<MapCell> cells;  // one per room of the record
  std::vector<MapLine> lines;  // the ways, a way back along the same exit drawn once
};

// The cell one step from a room in a direction: north above, east to the
// right; up goes to the upper right and down to the lower left, where
// their marks are drawn; a game move goes to the lower right.
MapCell StepFrom(MapCell cell, int direction);
// Places the rooms: the first at (0, 0), each next one a step from the
// room it was reached from in the way's direction; when that cell is taken
// the nearest free cell is used instead and the way is drawn bent.
MapLayout LayOutMap(const MapRecord& record);
// The map as an SVG document (UTF-8), the player's room highlighted.
std::string MapSvg(const MapRecord& record);
// The map as a text screen of 80 columns (code page 437): rooms as
// bracketed names (the player's between arrowheads), ways between
// neighbouring cells as lines (the game's own moves dotted), exits not taken
// as stubs, up and down as arrows in the box's last places. A map larger
// than the screen shows the part around the player's room.
void DrawMapText(const MapRecord& record, ScreenText& text);

class PlayMap : public TurnWatcher, public InputWatcher, public MapOverlay {
 public:
  PlayMap();

  // Each room the game describes, also one passed through on the way by a
  // line of several moves.
  void RoomDescribed(const Game& game) override;
  // The game whose other waits the map looks at (none: only the prompts).
  void Follow(const Game* game) { game_ = game; }
  // A wait other than the command prompt's (which AtCommandPrompt takes,
  // after the undo history has been brought up to date), from the first
  // prompt on.
  void BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) override;

  void DrawMap(ScreenText& text) const override { DrawMapText(record_, text); }

  // Follows the player: a new room, a way taken, the exits seen.
  void AtCommandPrompt(const Game& game) override;
  const MapRecord& Record() const { return record_; }
  // The map as the resume snapshot keeps it, after the map has seen the
  // prompt: the rooms, the ways, what changed and the map at every undo
  // level, so that an undo after a resume takes moves back as before.
  void Save(const UndoHistory& undo, std::string& out) const;
  // Puts a saved map in place at a resumed prompt whose undo history has
  // `levels` levels. False, and the map left empty, for bytes that are not
  // a map of this form or do not fit the history.
  bool Restore(std::string_view bytes, std::size_t levels);

 private:
  // What one step of the log changed, to be taken back.
  struct Change {
    enum class Kind { kRoomAdded, kMoveAdded, kRoomSeen };
    Kind kind = Kind::kRoomAdded;
    std::size_t room = 0;      // kRoomSeen: which room
    MapExits exits_before{};   // kRoomSeen: the exits before
    bool first_sight = false;  // kRoomSeen: the name was set
  };
  struct Mark {
    std::size_t changes = 0;  // the log's length at the prompt
    int current = -1;
    bool known = false;
  };
  static constexpr std::size_t kMarks = UndoHistory::kLevels + 1;

  void TakeBack(std::size_t changes);
  // Notes the player's room now: a new room, a way taken, the exits seen.
  void Look(const GameState& state);
  std::size_t RoomIndex(int room);
  void See(const GameState& state, std::size_t index);
  void Move(std::size_t from, std::size_t to, int direction);

  const Game* game_ = nullptr;
  MapRecord record_;
  std::vector<Change> log_;
  std::array<Mark, kMarks> marks_{};  // by undo depth, modulo kMarks
  std::uint64_t depth_ = 0;           // at the last prompt
  bool started_ = false;
};

}  // namespace korv
