/*
 * Builds a map of the rooms the player has been in and draws it as an SVG page or a text screen.
 * Prompts, room descriptions and other inputs end in Look, which adds the player's room and the
 * way that led there. Changes to rooms and ways also go into log_, and each prompt leaves a mark
 * with the log's length, so that undone command lines can be taken off from the end. Both drawings
 * start from LayOutMap, which works out the grid afresh from the record. Save and Restore carry
 * record, log and marks together, since taking back needs them to agree.
 */
#include "comforts/play_map.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "screen/cp437.h"

namespace korv {

namespace {

// The smallest and largest columns and rows the layout's cells take, the
// first room's (0, 0) among them.
struct CellBounds {
  int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};
CellBounds Bounds(const MapLayout& layout) {
  CellBounds bounds;
  for (const MapCell& cell : layout.cells) {
    bounds.min_x = std::min(bounds.min_x, cell.x);
    bounds.min_y = std::min(bounds.min_y, cell.y);
    bounds.max_x = std::max(bounds.max_x, cell.x);
    bounds.max_y = std::max(bounds.max_y, cell.y);
  }
  return bounds;
}

constexpr int kUp = room_column::kUp;
constexpr int kDown = room_column::kDown;

// Works only while the two directions of a pair differ in the lowest bit alone: 2 gives 3 and 3
// gives 2. A negative number, such as a game move, has no opposite and comes back unchanged.
int Opposite(int direction) {
  return direction < 0 ? direction : direction ^ 1;  // north-south, east-west, up-down
}

// While the dark flag is set, one item with the light bit is enough, either lying in the player's
// room or carried.
bool IsLit(const GameState& state) {
  if (!state.FlagSet(flag::kDark)) return true;
  const int room = state.PlayerRoom();
  for (int i = 0; i < state.ItemCount(); ++i) {
    const Int16 location = state.ItemLocation[static_cast<std::size_t>(i)];
    if ((location == room || location == kCarried) &&
        (state.ItemAttributes[static_cast<std::size_t>(i)] & kLightBit) != 0)
      return true;
  }
  return false;
}

// The exits must be the first columns of a room's row, in the order of the direction numbers,
// because an index into MapExits is used as a direction everywhere below.
MapExits ExitsOf(const GameState& state, int room) {
  MapExits exits{};
  const auto& row = state.RoomTable[static_cast<std::size_t>(room)];
  std::copy_n(row.begin(), kMapDirections, exits.begin());
  return exits;
}

// Free cells nearest `wanted`: rings around it one step wider each time;
// in a ring the cell closest to `wanted`, then to `from`, then the upper,
// then the left one, so that the same play always gives the same map.
MapCell NearestFree(MapCell wanted, MapCell from, const std::vector<MapCell>& taken) {
  // The loop over rings needs no upper limit: taken is finite, so some ring has a free cell. For
  // example, with (1, 0) wanted but taken and from at (0, 0), the cells (1, -1), (2, 0) and (1, 1)
  // tie on both distances, and the upper one, (1, -1), is chosen.
  auto free = [&](MapCell cell) {
    return std::find(taken.begin(), taken.end(), cell) == taken.end();
  };
  if (free(wanted)) return wanted;
  for (int ring = 1;; ++ring) {
    std::optional<MapCell> best;
    auto key = [&](MapCell c) {
      return std::make_tuple(std::abs(c.x - wanted.x) + std::abs(c.y - wanted.y),
                             std::abs(c.x - from.x) + std::abs(c.y - from.y), c.y, c.x);
    };
    for (int dy = -ring; dy <= ring; ++dy)
      for (int dx = -ring; dx <= ring; ++dx) {
        // Cells inside the ring were found taken by the smaller rings, so only its border is
        // tried.
        if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
        const MapCell cell{wanted.x + dx, wanted.y + dy};
        if (free(cell) && (!best || key(cell) < key(*best))) best = cell;
      }
    if (best) return *best;
  }
}

// Text for an SVG document: UTF-8 from code page 437, with XML's markup
// characters escaped.
std::string XmlText(std::string_view cp437) {
  std::string utf8;
  AppendCp437AsUtf8(cp437, utf8);
  std::string out;
  // Going byte by byte after the conversion is sound, because the bytes of a longer UTF-8 sequence
  // are all 0x80 or above and cannot equal a markup character.
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// Up and down take the diagonal to the upper right and lower left, which keeps them off the
// compass cells. A step and then its opposite must end in the same cell, or a way back would not
// fall on the line of the way out. A game move goes to the lower right, a diagonal no exit uses.
MapCell StepFrom(MapCell cell, int direction) {
  switch (direction) {
    case room_column::kNorth:
      return {cell.x, cell.y - 1};
    case room_column::kSouth:
      return {cell.x, cell.y + 1};
    case room_column::kEast:
      return {cell.x + 1, cell.y};
    case room_column::kWest:
      return {cell.x - 1, cell.y};
    case kUp:
      return {cell.x + 1, cell.y - 1};
    case kDown:
      return {cell.x - 1, cell.y + 1};
    default:
      return {cell.x + 1, cell.y + 1};
  }
}

// Follows the moves in the order of play and places a room when a move first names it, one step
// from where the player came. A placed room stays put, so later moves add to the picture without
// shifting what is there.
MapLayout LayOutMap(const MapRecord& record) {
  MapLayout layout;
  const std::size_t count = record.rooms.size();
  layout.cells.assign(count, MapCell{});
  std::vector<bool> placed(count, false);
  std::vector<MapCell> taken;
  auto place = [&](std::size_t room, MapCell wanted, MapCell from) {
    layout.cells[room] = NearestFree(wanted, from, taken);
    taken.push_back(layout.cells[room]);
    placed[room] = true;
  };
  // Rooms the ways do not reach (there are none in play) go below the rest.
  auto below = [&] {
    int lowest = 0;
    for (const MapCell& cell : taken) lowest = std::max(lowest, cell.y);
    return MapCell{0, taken.empty() ? 0 : lowest + 2};
  };
  if (count > 0) place(0, {0, 0}, {0, 0});
  for (std::size_t i = 0; i < record.moves.size(); ++i) {
    const MapMove& move = record.moves[i];
    // A move naming a room outside the record is dropped before it can index placed or cells.
    if (move.from >= count || move.to >= count) continue;
    if (!placed[move.from]) place(move.from, below(), below());
    const MapCell from = layout.cells[move.from];
    if (!placed[move.to]) place(move.to, StepFrom(from, move.direction), from);
    if (move.direction != kGameMove) {
      // Going north from one room and south back again gives one line. A return by some other
      // direction is a way of its own and gets a second line.
      const bool back_drawn = std::any_of(layout.lines.begin(), layout.lines.end(), [&](auto& l) {
        const MapMove& other = record.moves[l.move];
        return other.from == move.to && other.to == move.from &&
               other.direction == Opposite(move.direction);
      });
      if (back_drawn) continue;
    }
    // The target misses its natural cell when it was placed earlier by another way or when
    // NearestFree had to move it aside. A game move has no side to leave by, so it is never bent.
    const bool bent =
        move.direction != kGameMove && layout.cells[move.to] != StepFrom(from, move.direction);
    layout.lines.push_back({i, bent});
  }
  for (std::size_t room = 0; room < count; ++room)
    if (!placed[room]) place(room, below(), below());
  return layout;
}

std::string MapSvg(const MapRecord& record) {
  constexpr int kCellWidth = 150;
  constexpr int kCellHeight = 84;
  constexpr int kBoxWidth = 112;
  constexpr int kBoxHeight = 40;
  constexpr int kMargin = 24;
  // Stub and bend are kept short enough to stay in the room's own cell: sideways 112 / 2 + 18 = 74
  // of the 75 units from centre to cell edge, and upwards 40 / 2 + 18 = 38 of 42.
  constexpr int kStub = 14;
  constexpr int kBend = 18;
  const MapLayout layout = LayOutMap(record);
  // Plain names, which lambdas can capture.
  const CellBounds bounds = Bounds(layout);
  const int min_x = bounds.min_x, min_y = bounds.min_y, max_x = bounds.max_x, max_y = bounds.max_y;
  struct Point {
    int x = 0;
    int y = 0;
  };
  // Subtracting the smallest column and row brings negative cells onto the page. The leftmost,
  // uppermost cell has its centre at (24 + 75, 24 + 42) = (99, 66).
  auto centre = [&](std::size_t room) {
    const MapCell cell = layout.cells[room];
    return Point{kMargin + (cell.x - min_x) * kCellWidth + kCellWidth / 2,
                 kMargin + (cell.y - min_y) * kCellHeight + kCellHeight / 2};
  };
  // The unit step of a direction on the page, and where a way leaves a box.
  auto step = [](int direction) {
    const MapCell one = StepFrom({0, 0}, direction);
    return Point{one.x, one.y};
  };
  // With a diagonal direction both offsets apply, so up and down leave by a corner of the box.
  auto edge = [&](std::size_t room, int direction, int beyond) {
    const Point c = centre(room);
    const Point s = step(direction);
    return Point{c.x + s.x * (kBoxWidth / 2 + beyond), c.y + s.y * (kBoxHeight / 2 + beyond)};
  };
  auto xy = [](Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
  auto segment = [](Point a, Point b, std::string_view attributes) {
    return "<line x1=\"" + std::to_string(a.x) + "\" y1=\"" + std::to_string(a.y) + "\" x2=\"" +
           std::to_string(b.x) + "\" y2=\"" + std::to_string(b.y) + "\" " +
           std::string(attributes) + "/>\n";
  };

  const int width = (max_x - min_x + 1) * kCellWidth + 2 * kMargin;
  const int height = (max_y - min_y + 1) * kCellHeight + 2 * kMargin;
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                    std::to_string(width) + " " + std::to_string(height) +
                    "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  out += "<title>Map of the rooms visited</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  if (record.rooms.empty()) return out + "</svg>\n";

  // Which exits of each room a line already leaves by.
  std::vector<std::array<bool, kMapDirections>> drawn(record.rooms.size());
  out += "<g stroke=\"#303030\" stroke-width=\"2\" fill=\"none\">\n";
  for (const MapLine& line : layout.lines) {
    const MapMove& move = record.moves[line.move];
    const Point a = centre(move.from);
    const Point b = centre(move.to);
    // A game move uses no exit, so it marks none as drawn, and the exits of both rooms can still
    // get their stubs.
    if (move.direction == kGameMove) {
      out += segment(a, b, "stroke-dasharray=\"6,5\" class=\"game-move\"");
      continue;
    }
    drawn[move.from][static_cast<std::size_t>(move.direction)] = true;
    if (!line.bent) {
      // A straight line also covers the facing side of the other box. A bent way marks only the
      // exit it leaves by; a stub at its far end, 14 units long, lies on the last stretch of the
      // bent line, which starts 18 units out.
      drawn[move.to][static_cast<std::size_t>(Opposite(move.direction))] = true;
      out += segment(a, b, "class=\"exit\"");
      continue;
    }
    // A bent way leaves by its exit's side and enters the other room by
    // the side facing back, as its own exit back would.
    out += "<polyline points=\"" + xy(a) + " " + xy(edge(move.from, move.direction, kBend)) + " " +
           xy(edge(move.to, Opposite(move.direction), kBend)) + " " + xy(b) +
           "\" class=\"exit bent\"/>\n";
  }
  // The exits seen but not taken, as stubs; up and down as marks in the
  // box's corners below.
  for (std::size_t room = 0; room < record.rooms.size(); ++room) {
    const MapRoom& r = record.rooms[room];
    for (int d = 0; d < kUp; ++d) {
      if (r.exits[static_cast<std::size_t>(d)] == 0 || drawn[room][static_cast<std::size_t>(d)])
        continue;
      out += segment(edge(room, d, 0), edge(room, d, kStub), "class=\"stub\"");
    }
  }
  out += "</g>\n";
  // The boxes must come after the lines, which run from centre to centre: the filled rectangles
  // hide the ends inside them.
  for (std::size_t room = 0; room < record.rooms.size(); ++room) {
    const MapRoom& r = record.rooms[room];
    const Point c = centre(room);
    const bool here = static_cast<int>(room) == record.current;
    out += "<rect x=\"" + std::to_string(c.x - kBoxWidth / 2) + "\" y=\"" +
           std::to_string(c.y - kBoxHeight / 2) + "\" width=\"" + std::to_string(kBoxWidth) +
           "\" height=\"" + std::to_string(kBoxHeight) + "\" rx=\"4\" fill=\"" +
           (here ? "#ffd84a" : "#f4f4f4") + "\" stroke=\"#303030\" stroke-width=\"" +
           (here ? "3" : "1.5") + "\"" + (here ? " class=\"here\"" : "") + "/>\n";
    // A room visited only in the dark is on the map but not seen, and shows as a question mark. A
    // seen room without a name falls back to its number.
    const std::string name =
        r.seen ? (r.name.empty() ? "room " + std::to_string(r.room) : r.name) : "?";
    out += "<text x=\"" + std::to_string(c.x) + "\" y=\"" + std::to_string(c.y + 4) +
           "\" text-anchor=\"middle\">" + XmlText(name) + "</text>\n";
    const int left = c.x - kBoxWidth / 2;
    const int top = c.y - kBoxHeight / 2;
    // Unlike the stubs, the marks for up and down do not depend on drawn: they stay after the way
    // has been taken.
    if (r.exits[kUp] != 0) {
      const int x = left + kBoxWidth - 4;
      const int y = top + 4;
      out += "<polygon points=\"" + std::to_string(x - 8) + "," + std::to_string(y + 7) + " " +
             std::to_string(x) + "," + std::to_string(y + 7) + " " + std::to_string(x - 4) + "," +
             std::to_string(y) + "\" fill=\"#303030\" class=\"up\"/>\n";
    }
    if (r.exits[kDown] != 0) {
      const int x = left + 4;
      const int y = top + kBoxHeight - 4;
      out += "<polygon points=\"" + std::to_string(x) + "," + std::to_string(y - 7) + " " +
             std::to_string(x + 8) + "," + std::to_string(y - 7) + " " + std::to_string(x + 4) +
             "," + std::to_string(y) + "\" fill=\"#303030\" class=\"down\"/>\n";
    }
  }
  return out + "</svg>\n";
}

namespace {

// The text map's cells: a room is a bracketed name of kTextBox columns on
// one row, with three columns and three rows between neighbours, so that a
// line between two rooms is told from a stub of each.
constexpr int kTextPitchX = 20;
// Pitch less box must leave the same gap both ways, 20 - 17 = 3 columns and 4 - 1 = 3 rows,
// because DrawMapText draws every way with one loop of three steps.
constexpr int kTextPitchY = 4;
constexpr int kTextBox = 17;
constexpr int kTextCentre = 8;  // the column of a room's north and south ways
constexpr int kTextCellsX = kMaxColumns / kTextPitchX;
constexpr int kTextFirstRow = 2;  // (from 0) the first row of rooms
// Leaves two rows below the last row of rooms: one for stubs to the south and the bottom one for
// the line of help.
constexpr int kTextLastRow = kScreenRows - 3;
// Rounded up, since the last room needs one row and not a whole pitch. Nine rows from 2 to 10
// would hold (9 + 3) / 4 = 3 rooms, at rows 2, 6 and 10.
constexpr int kTextCellsY = (kTextLastRow - kTextFirstRow + 1 + kTextPitchY - 1) / kTextPitchY;
// Code page 437's lines, arrows and dot.
constexpr std::uint8_t kHorizontal = 0xC4;
constexpr std::uint8_t kVertical = 0xB3;
constexpr std::uint8_t kDot = 0xFA;
constexpr std::uint8_t kHereLeft = 0x10;
constexpr std::uint8_t kHereRight = 0x11;
constexpr std::uint8_t kUpArrow = 0x18;
constexpr std::uint8_t kDownArrow = 0x19;

class TextCanvas {
 public:
  // Clears the whole screen text, so whatever it held before is lost. The canvas keeps a
  // reference, so text must outlive it.
  explicit TextCanvas(ScreenText& text) : text_(text) {
    text_.columns = kMaxColumns;
    for (auto& row : text_.cells) row.fill(' ');
  }
  // Row and column from 0; what falls outside the map's rows is left out.
  void Put(int row, int column, std::uint8_t character) {
    // Row 0 and the last row belong to the words written by Line. Cutting here lets DrawMapText
    // draw all rooms and ways without asking first whether they are in the part shown.
    if (row < 1 || row > kTextLastRow + 1 || column < 0 || column >= kMaxColumns) return;
    text_.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = character;
  }
  // Centres the words and cuts them at the screen's width. It bypasses the limits of Put and does
  // not check the row, which must lie on the screen.
  void Line(int row, std::string_view words) {
    const std::size_t at = (kMaxColumns - std::min<std::size_t>(words.size(), kMaxColumns)) / 2;
    for (std::size_t i = 0; i < words.size() && at + i < kMaxColumns; ++i)
      text_.cells[static_cast<std::size_t>(row)][at + i] = static_cast<std::uint8_t>(words[i]);
  }

 private:
  ScreenText& text_;
};

// The first cell shown of one axis: all of the map when it fits, else the
// part around the player's cell.
int FirstShown(int lowest, int highest, int here, int cells) {
  // The early return also keeps clamp's lower limit from exceeding its upper one. With columns 0
  // to 9, four of them shown and the player in 8, the start is 8 - 2 = 6, so 6 to 9 are shown.
  if (highest - lowest + 1 <= cells) return lowest;
  return std::clamp(here - cells / 2, lowest, highest - cells + 1);
}

}  // namespace

void DrawMapText(const MapRecord& record, ScreenText& text) {
  TextCanvas canvas(text);
  canvas.Line(0, "The rooms visited");
  canvas.Line(kScreenRows - 1, "Tab or any key returns to the game");
  if (record.rooms.empty()) return;
  const MapLayout layout = LayOutMap(record);
  // Plain names, which lambdas can capture.
  const CellBounds bounds = Bounds(layout);
  const int min_x = bounds.min_x, min_y = bounds.min_y, max_x = bounds.max_x, max_y = bounds.max_y;
  // Without a current room the view is centred on (0, 0), the cell of the first room.
  const bool placed =
      record.current >= 0 && static_cast<std::size_t>(record.current) < layout.cells.size();
  const MapCell here = placed ? layout.cells[static_cast<std::size_t>(record.current)] : MapCell{};
  const int first_x = FirstShown(min_x, max_x, here.x, kTextCellsX);
  const int first_y = FirstShown(min_y, max_y, here.y, kTextCellsY);
  const int shown_x = std::min(max_x - min_x + 1, kTextCellsX);
  const int left = (kMaxColumns - shown_x * kTextPitchX) / 2;
  // Rooms outside the part shown get a negative or too large position here, which Put leaves out.
  auto column_of = [&](std::size_t room) {
    return left + (layout.cells[room].x - first_x) * kTextPitchX;
  };
  auto row_of = [&](std::size_t room) {
    return kTextFirstRow + (layout.cells[room].y - first_y) * kTextPitchY;
  };

  // Ways between neighbouring cells, drawn from the left (or upper) room.
  std::vector<std::array<bool, kMapDirections>> drawn(record.rooms.size());
  for (const MapLine& line : layout.lines) {
    const MapMove& move = record.moves[line.move];
    std::size_t a = move.from, b = move.to;
    int dx = layout.cells[b].x - layout.cells[a].x;
    int dy = layout.cells[b].y - layout.cells[a].y;
    // A bent way is not drawn on the text screen, and its exits remain as stubs. Game moves
    // between rooms that are not neighbours are left out altogether.
    if (line.bent || std::max(std::abs(dx), std::abs(dy)) != 1) continue;
    if (move.direction != kGameMove) {
      drawn[move.from][static_cast<std::size_t>(move.direction)] = true;
      drawn[move.to][static_cast<std::size_t>(Opposite(move.direction))] = true;
    }
    // After the swap a line runs to the right, or straight down. That makes one pair of slashes
    // enough: down, a step of (-1, 1), turns into (1, -1) and gets the same slash as up.
    if (dx < 0 || (dx == 0 && dy < 0)) {
      std::swap(a, b);
      dx = -dx;
      dy = -dy;
    }
    const bool game = move.direction == kGameMove;
    const int row = row_of(a), column = column_of(a);
    // For a way to the east the steps fill columns 17, 18 and 19 counted from the left room's
    // bracket, and the neighbour's bracket stands at 20.
    for (int i = 1; i <= kTextPitchY - 1; ++i) {
      if (dx == 0) {
        canvas.Put(row + i, column + kTextCentre, game ? kDot : kVertical);
      } else if (dy == 0) {
        canvas.Put(row, column + kTextBox - 1 + i, game ? kDot : kHorizontal);
      } else {
        canvas.Put(row + dy * i, column + kTextBox - 1 + i, game ? kDot : dy < 0 ? '/' : '\\');
      }
    }
  }
  for (std::size_t room = 0; room < record.rooms.size(); ++room) {
    const MapRoom& r = record.rooms[room];
    const int row = row_of(room), column = column_of(room);
    const bool is_here = static_cast<int>(room) == record.current;
    canvas.Put(row, column, is_here ? kHereLeft : '[');
    canvas.Put(row, column + kTextBox - 1, is_here ? kHereRight : ']');
    const bool up = r.exits[kUp] != 0, down = r.exits[kDown] != 0;
    const int marks = (up ? 1 : 0) + (down ? 1 : 0);
    // The brackets take two of the 17 columns and each arrow one more, which leaves 15, 14 or 13
    // for the name.
    const std::size_t room_for_name = static_cast<std::size_t>(kTextBox - 2 - marks);
    std::string name = r.seen ? (r.name.empty() ? "room " + std::to_string(r.room) : r.name) : "?";
    // The search starts at the first place past the limit, so a word that just fits is kept whole.
    // Long Gallery West, 17 characters with 15 allowed, is cut at the space in place 12 and
    // becomes Long Gallery. A space in place 0 is refused, as it would leave nothing.
    if (name.size() > room_for_name) {
      // Whole words where they fit, else as much of the first as fits.
      const std::size_t space = name.rfind(' ', room_for_name);
      name.resize(space != std::string::npos && space > 0 ? space : room_for_name);
    }
    const int start = column + 1 + static_cast<int>(room_for_name - name.size()) / 2;
    for (std::size_t i = 0; i < name.size(); ++i)
      canvas.Put(row, start + static_cast<int>(i), static_cast<std::uint8_t>(name[i]));
    // Up and down as arrows in the box's last places, up first.
    int mark = column + kTextBox - 1 - marks;
    if (up) canvas.Put(row, mark++, kUpArrow);
    if (down) canvas.Put(row, mark, kDownArrow);
    // The exits seen and not drawn as a way: one step out of the box.
    const auto& exits = r.exits;
    // Only the four compass exits get stubs, since up and down have their arrows. On the first row
    // of rooms a north stub falls on row 1, which is free below the title.
    if (exits[room_column::kNorth] != 0 && !drawn[room][room_column::kNorth])
      canvas.Put(row - 1, column + kTextCentre, kVertical);
    if (exits[room_column::kSouth] != 0 && !drawn[room][room_column::kSouth])
      canvas.Put(row + 1, column + kTextCentre, kVertical);
    if (exits[room_column::kEast] != 0 && !drawn[room][room_column::kEast])
      canvas.Put(row, column + kTextBox, kHorizontal);
    if (exits[room_column::kWest] != 0 && !drawn[room][room_column::kWest])
      canvas.Put(row, column - 1, kHorizontal);
  }
}

// The reservations only spare regrowth during play. Restore replaces both vectors, so no code may
// count on this capacity or hold a reference to a room across RoomIndex.
PlayMap::PlayMap() {
  record_.rooms.reserve(kRoomCapacity);
  log_.reserve(4 * kRoomCapacity);
}

// Finds the room by its number in the game or appends it, not yet seen. The index returned stays
// valid until TakeBack removes the room, because rooms are added and removed only at the end.
std::size_t PlayMap::RoomIndex(int room) {
  for (std::size_t i = 0; i < record_.rooms.size(); ++i)
    if (record_.rooms[i].room == room) return i;
  record_.rooms.push_back(MapRoom{room, {}, {}, false});
  log_.push_back({Change::Kind::kRoomAdded});
  return record_.rooms.size() - 1;
}

void PlayMap::See(const GameState& state, std::size_t index) {
  MapRoom& room = record_.rooms[index];
  const MapExits exits = ExitsOf(state, room.room);
  // Nothing new (most looks), or nothing to be seen.
  if ((room.seen && room.exits == exits) || !IsLit(state)) return;
  // Logged before the change, while the old exits are still there to be kept. The name needs no
  // copy: it is set only at first sight, so taking that back means clearing it.
  log_.push_back({Change::Kind::kRoomSeen, index, room.exits, !room.seen});
  room.exits = exits;
  if (!room.seen) {
    const auto& row = state.RoomTable[static_cast<std::size_t>(room.room)];
    const std::string* message = state.Message(row[room_column::kDescription] - 76);
    // An empty name is allowed and leaves the drawings to show the room's number.
    room.name = message ? RoomNameFromDescription(*message) : std::string();
    room.seen = true;
  }
}

// The same way taken again adds nothing to the record or the log. Another direction between the
// same two rooms counts as a separate way.
void PlayMap::Move(std::size_t from, std::size_t to, int direction) {
  const MapMove move{from, to, direction};
  if (std::find(record_.moves.begin(), record_.moves.end(), move) != record_.moves.end()) return;
  record_.moves.push_back(move);
  log_.push_back({Change::Kind::kMoveAdded});
}

// Undoes log entries from the newest until the given number is left. Popping the last room or way
// is enough because both lists grow only at the end, in the order of the log. The current room is
// not logged, so the caller must set it from the mark.
void PlayMap::TakeBack(std::size_t changes) {
  while (log_.size() > changes) {
    const Change& change = log_.back();
    switch (change.kind) {
      case Change::Kind::kRoomAdded:
        record_.rooms.pop_back();
        break;
      case Change::Kind::kMoveAdded:
        record_.moves.pop_back();
        break;
      case Change::Kind::kRoomSeen: {
        MapRoom& room = record_.rooms[change.room];
        room.exits = change.exits_before;
        if (change.first_sight) {
          room.seen = false;
          room.name.clear();
        }
        break;
      }
    }
    log_.pop_back();
  }
}

void PlayMap::AtCommandPrompt(const Game& game) {
  const std::uint64_t depth = game.undo.Depth();
  // A smaller depth than at the last prompt means that command lines were undone. If the log held
  // 5 changes at depth 3 and 7 at depth 4, coming back to depth 3 takes two off.
  if (started_ && depth < depth_) {
    // Lines were taken back: the map goes back to that prompt.
    const Mark& mark = marks_[depth % kMarks];
    if (mark.known) {
      TakeBack(mark.changes);
      // Must be set before Look below, which would otherwise take the jump from the later room to
      // the restored one for a move and add a way.
      record_.current = mark.current;
    }
  }
  started_ = true;
  depth_ = depth;
  Look(game.state);
  // Marked after Look, so that what is seen at this prompt survives a return to it. The slots are
  // reused in a circle, each new depth replacing the one kMarks earlier.
  marks_[depth % kMarks] = {log_.size(), record_.current, true};
}

// Catches rooms described in the middle of a command line. Looking only at prompts, a line that
// passes through two rooms would join its first and last room by a game move.
void PlayMap::RoomDescribed(const Game& game) {
  if (started_) Look(game.state);
}

void PlayMap::BeforeInput(InputKind kind, bool /*colour_mode*/, bool /*pictures_shown*/) {
  // The opening's questions come before the first prompt: a saved game
  // taken up there is where the map starts, not a move.
  if (kind != InputKind::kLine && game_ && started_) Look(game_->state);
}

void PlayMap::Look(const GameState& state) {
  const int room = state.PlayerRoom();
  // Numbers below 1 or outside the game's room table are not put on the map, and the current room
  // stays as it was.
  if (room < 1 || room >= state.RoomCount()) return;
  const std::size_t index = RoomIndex(room);
  See(state, index);
  const auto before_index = static_cast<std::size_t>(record_.current);
  if (record_.current >= 0 && before_index < record_.rooms.size() && before_index != index) {
    // The exits are read from the game and not from the record, so a room left in the dark still
    // gives the right direction. If exit 2 holds 12 and the player is now in room 12, the way has
    // direction 2. When two exits lead there, the lower number is taken, and when none does, it is
    // a game move.
    const MapExits exits = ExitsOf(state, record_.rooms[before_index].room);
    const auto way = std::find(exits.begin(), exits.end(), room);
    Move(before_index, index,
         way == exits.end() ? kGameMove : static_cast<int>(way - exits.begin()));
  }
  record_.current = static_cast<int>(index);
}

namespace {

// The saved map's numbers: four bytes each, little-endian.
constexpr std::int64_t kMapForm = 1;
constexpr std::size_t kNameLimit = 256;
// Checked before a vector is resized, so that a damaged count cannot ask for an enormous amount of
// memory.
constexpr std::size_t kCountLimit = 1 << 16;

// Writes the low 32 bits, lowest byte first: 300 becomes 2C 01 00 00. A value of -1 becomes four
// bytes of FF, which Number reads back as -1 through its signed cast.
void Put(std::string& out, std::int64_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

class MapReader {
 public:
  explicit MapReader(std::string_view bytes) : bytes_(bytes) {}
  // The next number, which must lie from lowest to highest.
  template <typename T>
  bool Number(T& into, std::int64_t lowest, std::int64_t highest) {
    // A number out of range leaves into unchanged, but its bytes are already used up, so reading
    // cannot go on after a false. The limits must suit T, because the cast itself checks nothing.
    if (bytes_.size() < 4) return false;
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i)
      u |= std::uint32_t{static_cast<unsigned char>(bytes_[i])} << (8 * i);
    bytes_.remove_prefix(4);
    const auto value = static_cast<std::int64_t>(static_cast<std::int32_t>(u));
    if (value < lowest || value > highest) return false;
    into = static_cast<T>(value);
    return true;
  }
  bool Exits(MapExits& exits) {
    for (Int16& exit : exits)
      if (!Number(exit, -32768, 32767)) return false;
    return true;
  }
  bool Text(std::string& text) {
    std::size_t size = 0;
    // The length is checked against the bytes that remain before any are taken.
    if (!Number(size, 0, kNameLimit) || bytes_.size() < size) return false;
    text.assign(bytes_.substr(0, size));
    bytes_.remove_prefix(size);
    return true;
  }
  bool AtEnd() const { return bytes_.empty(); }

 private:
  std::string_view bytes_;
};

}  // namespace

// The order and width of the fields here must match the reads in Restore, and a change of layout
// needs another kMapForm for old data to be refused.
void PlayMap::Save(const UndoHistory& undo, std::string& out) const {
  out.clear();
  Put(out, kMapForm);
  Put(out, static_cast<std::int64_t>(record_.rooms.size()));
  for (const MapRoom& room : record_.rooms) {
    Put(out, room.room);
    Put(out, static_cast<std::int64_t>(room.name.size()));
    out += room.name;
    for (Int16 exit : room.exits) Put(out, exit);
    Put(out, room.seen ? 1 : 0);
  }
  Put(out, static_cast<std::int64_t>(record_.moves.size()));
  for (const MapMove& move : record_.moves) {
    Put(out, static_cast<std::int64_t>(move.from));
    Put(out, static_cast<std::int64_t>(move.to));
    Put(out, move.direction);
  }
  Put(out, record_.current);
  Put(out, static_cast<std::int64_t>(log_.size()));
  for (const Change& change : log_) {
    Put(out, static_cast<std::int64_t>(change.kind));
    Put(out, static_cast<std::int64_t>(change.room));
    for (Int16 exit : change.exits_before) Put(out, exit);
    Put(out, change.first_sight ? 1 : 0);
  }
  // The marks of the levels, oldest first, and of the prompt.
  const std::uint64_t first = undo.Depth() - undo.Size();
  // One mark for each level of undo and one for the prompt: with three levels at depth 10, the
  // four marks of depths 7 to 10. Restore numbers them from 0 again.
  Put(out, static_cast<std::int64_t>(undo.Size() + 1));
  for (std::uint64_t depth = first; depth <= undo.Depth(); ++depth) {
    const Mark& mark = marks_[depth % kMarks];
    Put(out, static_cast<std::int64_t>(mark.changes));
    Put(out, mark.current);
    Put(out, mark.known ? 1 : 0);
  }
}

// Reads everything into locals and takes it over only when all of it is consistent. The number of
// levels comes from the caller and must agree with the marks saved.
bool PlayMap::Restore(std::string_view bytes, std::size_t levels) {
  MapReader in(bytes);
  MapRecord record;
  std::vector<Change> log;
  std::array<Mark, kMarks> marks{};
  auto read = [&] {
    std::int64_t form = 0;
    std::size_t count = 0;
    if (!in.Number(form, kMapForm, kMapForm) || !in.Number(count, 0, kRoomCapacity)) return false;
    record.rooms.resize(count);
    for (MapRoom& room : record.rooms)
      if (!in.Number(room.room, 1, kRoomCapacity - 1) || !in.Text(room.name) ||
          !in.Exits(room.exits) || !in.Number(room.seen, 0, 1))
        return false;
    // With no rooms the range for an index is 0 to -1, which no number meets. An empty map can
    // therefore have no ways and no log, and its current room must be -1.
    const auto rooms = static_cast<std::int64_t>(record.rooms.size());
    if (!in.Number(count, 0, kCountLimit)) return false;
    record.moves.resize(count);
    for (MapMove& move : record.moves)
      if (!in.Number(move.from, 0, rooms - 1) || !in.Number(move.to, 0, rooms - 1) ||
          !in.Number(move.direction, kGameMove, kMapDirections - 1))
        return false;
    if (!in.Number(record.current, -1, rooms - 1) || !in.Number(count, 0, kCountLimit))
      return false;
    log.resize(count);
    // Taking the log back from the end must find, each time, the room or
    // the way it added last.
    std::size_t rooms_left = record.rooms.size();
    std::size_t moves_left = record.moves.size();
    for (Change& change : log) {
      if (!in.Number(change.kind, 0, 2) || !in.Number(change.room, 0, rooms - 1) ||
          !in.Exits(change.exits_before) || !in.Number(change.first_sight, 0, 1))
        return false;
    }
    // Goes through the log as TakeBack would, without changing the record. With two rooms and one
    // way between them, logged in that order, the way is checked against two rooms, and then the
    // rooms count down to none. A way must not name a room that is already gone by then, or taking
    // back would leave it pointing past the end.
    for (std::size_t i = log.size(); i-- > 0;) {
      const Change& change = log[i];
      if (change.kind == Change::Kind::kRoomAdded && rooms_left-- == 0) return false;
      if (change.kind == Change::Kind::kMoveAdded) {
        if (moves_left-- == 0) return false;
        const MapMove& move = record.moves[moves_left];
        if (move.from >= rooms_left || move.to >= rooms_left) return false;
      }
      if (change.kind == Change::Kind::kRoomSeen && change.room >= rooms_left) return false;
    }
    // The count must be exactly one more than the levels, and it must fit the array, since the
    // loop below writes by plain index.
    if (!in.Number(count, levels + 1, levels + 1) || count > kMarks) return false;
    for (std::size_t depth = 0; depth < count; ++depth) {
      Mark& mark = marks[depth];
      if (!in.Number(mark.changes, 0, static_cast<std::int64_t>(log.size())) ||
          !in.Number(mark.current, -1, rooms - 1) || !in.Number(mark.known, 0, 1))
        return false;
    }
    // Bytes left over mean that the data does not have this layout, so they are refused too.
    return in.AtEnd();
  };
  // On failure the map, log and marks are all emptied and started_ is false, so the next prompt
  // begins a new map. On success the first prompt goes on from the saved current room, with its
  // depth compared to levels.
  const bool sound = read();
  record_ = sound ? std::move(record) : MapRecord{};
  log_ = sound ? std::move(log) : std::vector<Change>{};
  marks_ = sound ? marks : std::array<Mark, kMarks>{};
  depth_ = levels;
  started_ = sound;
  return sound;
}

}  // namespace korv
