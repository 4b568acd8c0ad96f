// Commands that move items and the player, switch darkness, and read and
// write the room table.
#include <algorithm>

#include "engine/access.h"
#include "engine/arguments.h"
#include "engine/commands.h"
#include "output/room_description.h"
#include "output/writer.h"
#include "pictures/display.h"
#include "state/game.h"

namespace korv {

namespace {

// Death is the game flow's.
void PlayerDies(Game& game) {
  game.flow.PlayerDies(game);
}

void MoveItem(Game& game, Int16 item, Int16 location) {
  // The change is noted with the item already in its new place; kMove and kPut note it while the
  // item is still in the old one.
  WriteItemLocation(game, item, location);
  NoteOverlayChange(game, item);
}

// Take within the carrying limit: the carried items from 1 up are counted
// (an item already carried counts too); at the limit the entry ends before
// the item argument is read.
CommandEffect Take(Game& game) {
  GameState& state = game.state;
  // Counted afresh from the item locations on each take, so commands that move items need not keep
  // kCarriedCount up to date.
  Int16 carried = 0;
  // HighestItem is capped at the last array index, so the loop stays within ItemLocation whatever
  // the state holds.
  const int last = std::min<int>(state.HighestItem, kItemCapacity - 1);
  for (int i = 1; i <= last; ++i)
    if (state.ItemLocation[static_cast<std::size_t>(i)] == kCarried) carried = Add16(carried, 1);
  // Stored before the limit is tested, so a refused take also leaves the current count in the
  // counter.
  state.SetCounter(counter::kCarriedCount, carried);
  // With a limit of 6, a take goes ahead at 5 carried items and is refused at 6. Ending the entry
  // keeps later commands from acting as if the item had been taken.
  if (state.Counter(counter::kCarryLimit) <= carried) {
    PrintWrapped(game, game.output.TooMuchToCarryText);
    NewLine(game);
    return CommandEffect::kEndEntry;
  }
  state.SetCounter(counter::kCarriedCount, Add16(carried, 1));
  MoveItem(game, ReadItem(game), kCarried);
  return CommandEffect::kContinue;
}

}  // namespace

CommandEffect RunItemCommand(Game& game, Opcode op) {
  GameState& state = game.state;
  switch (op) {
    case Opcode::kTake:
      return Take(game);
    case Opcode::kDrop:
      MoveItem(game, ReadItem(game), state.PlayerRoom());
      break;
    case Opcode::kGoto: {
      const Int16 room = ReadRaw(game);
      // A room that is not valid leaves the player in place, but the redraw flag is set either
      // way.
      if (ValidRoom(game, room)) state.SetCounter(counter::kPlayerRoom, room);
      state.SetFlag(flag::kRedrawPicture, true);
      break;
    }
    case Opcode::kDarken:
      state.SetFlag(flag::kDark, true);
      break;
    case Opcode::kLighten:
      state.SetFlag(flag::kDark, false);
      break;
    case Opcode::kRemove:
      MoveItem(game, ReadItem(game), kOutOfPlay);
      break;
    case Opcode::kDie:
      // If the call returns, the result is still kContinue, so the entry's remaining commands run
      // after the death.
      PlayerDies(game);
      break;
    case Opcode::kMove: {
      const Int16 item = ReadItem(game);
      // Must stay between the two reads' effects: the item is known, but its location has not yet
      // been overwritten.
      NoteOverlayChange(game, item);
      WriteItemLocation(game, item, ReadRaw(game));
      break;
    }
    case Opcode::kInventory:
      ShowInventory(game);
      break;
    case Opcode::kExchange: {
      const Int16 first = ReadItem(game);
      NoteOverlayChange(game, first);
      const Int16 second = ReadItem(game);
      // The first location is kept because the next line overwrites it. Items in rooms 5 and 9 end
      // in 9 and 5; naming one item twice leaves it where it was.
      const Int16 location = ReadItemLocation(game, first);
      WriteItemLocation(game, first, ReadItemLocation(game, second));
      WriteItemLocation(game, second, location);
      NoteOverlayChange(game, second);
      break;
    }
    case Opcode::kGive:
      // Unlike kTake, this neither tests the carrying limit nor updates kCarriedCount.
      MoveItem(game, ReadItem(game), kCarried);
      break;
    case Opcode::kPut: {
      const Int16 first = ReadItem(game);
      NoteOverlayChange(game, first);
      const Int16 second = ReadItem(game);
      // Only the first item moves. If the second is carried, the first becomes carried too, with
      // no test of the limit.
      WriteItemLocation(game, first, ReadItemLocation(game, second));
      break;
    }
    case Opcode::kDescribe:
      DescribeRoom(game);
      break;
    case Opcode::kStoreLocation: {
      const Int16 item = ReadItem(game);
      const Int16 slot = ReadRaw(game);
      WriteCounter(game, slot, ReadItemLocation(game, item));
      break;
    }
    case Opcode::kReadCell: {
      const Int16 a = ReadRaw(game);
      const Int16 b = ReadRaw(game);
      const Int16 c = ReadRaw(game);
      // b and c name counters that hold the room and the column, while a is itself the receiving
      // counter. With 7 in counter 4 and 2 in counter 5, arguments 1, 4 and 5 put column 2 of room
      // 7 into counter 1.
      WriteCounter(game, a, ReadRoomCell(game, ReadCounter(game, b), ReadCounter(game, c)));
      break;
    }
    case Opcode::kWriteCell: {
      const Int16 a = ReadRaw(game);
      const Int16 b = ReadRaw(game);
      const Int16 c = ReadRaw(game);
      // Here all three arguments name counters: a holds the room, b the column and c the value to
      // write.
      WriteRoomCell(game, ReadCounter(game, a), ReadCounter(game, b), ReadCounter(game, c));
      break;
    }
    default:
      SkipArguments(game, op);
      break;
  }
  return CommandEffect::kContinue;
}

}  // namespace korv
