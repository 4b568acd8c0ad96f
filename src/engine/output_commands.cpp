// Commands that print words, item names and numbers, clear the screen,
// pause, show pictures, set the prompt's name, and start saving, restoring
// and the end of the game.
#include <algorithm>
#include <cstdint>

#include "engine/access.h"
#include "engine/arguments.h"
#include "engine/commands.h"
#include "output/room_description.h"
#include "output/writer.h"
#include "parser/parser.h"
#include "pictures/display.h"
#include "state/game.h"
#include "state/program_exit.h"

namespace korv {

namespace {

// The game's end, saving and restoring are the game flow's.
CommandEffect GameOver(Game& game) {
  return game.flow.GameOver(game);
}
void SaveGame(Game& game) {
  game.flow.SaveGame(game);
}
void RestoreGame(Game& game) {
  game.flow.RestoreGame(game);
}

// The pauses are counts of steps: command 88 counts 47,766 steps, command 93
// 9,001 steps for each unit of its counter. One step lasts 2000/47766 ms, so
// command 88 pauses for two seconds and each unit of command 93 for about
// 377 ms. The pause sleeps in slices so that an interrupt ends it soon.
constexpr std::int64_t kLongPauseSteps = 47766;
constexpr std::int64_t kShortPauseSteps = 9001;
constexpr std::int64_t kLongPauseMs = 2000;
constexpr int kPauseSliceMs = 100;

void Pause(Game& game, std::int64_t steps) {
  if (game.settings.NoPause || steps <= 0) return;
  std::int64_t remaining_ms = (steps * kLongPauseMs + kLongPauseSteps / 2) / kLongPauseSteps;
  System& system = game.platform.system;
  while (remaining_ms > 0) {
    if (system.InterruptRequested()) throw ProgramExit{kInterruptStatus, ""};
    const int slice_ms = static_cast<int>(std::min<std::int64_t>(remaining_ms, kPauseSliceMs));
    if (system.Sleep(slice_ms) == SleepOutcome::kInterrupted)
      throw ProgramExit{kInterruptStatus, ""};
    remaining_ms -= slice_ms;
  }
}

// The name of an item; the empty text for a number outside the item table.
std::string_view ItemNameOf(Game& game, Int16 item) {
  if (!ValidItem(game, item)) return {};
  return game.state.ItemName[static_cast<std::size_t>(item)];
}

// Clears text and picture. The cursor goes to row 1, column 1 as after any
// clearing; with pictures shown the next prompt pages the text window back
// into place, as the original program did.
void ClearScreen(Game& game) {
  game.platform.console.Clear();
}

void RunSelector(Game& game) {
  const Int16 selector = ReadRaw(game);
  const Argument value = ReadArgument(game);
  switch (selector) {
    case 1:
      RestoreGame(game);
      break;
    case 6:
      HitAnyKey(game);
      break;
    case 9: {
      const Int16 attributes = ReadItemAttributes(game, value.item);
      WriteItemAttributes(game, value.item, game.state.Counter(counter::kAttributeExchange));
      game.state.SetCounter(counter::kAttributeExchange, attributes);
      break;
    }
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 10:
    case 11:
      RunPictureSelector(game, selector, value.raw);
      break;
    default:
      break;
  }
}

}  // namespace

CommandEffect RunOutputCommand(Game& game, int code) {
  switch (code) {
    case 63:
      return GameOver(game);
    case 70:
      ClearScreen(game);
      break;
    case 71:
      SaveGame(game);
      break;
    case 84:
      PrintWrapped(game, EntryFirstWord(NounEntry(game, game.parser.command.Noun)));
      break;
    case 85:
      PrintWrapped(game, ItemNameOf(game, ReadItem(game)));
      break;
    case 86:
      PrintWrapped(game, EntryFirstWord(NounEntry(game, ReadItemNoun(game, ReadItem(game)))));
      break;
    case 88:
      Pause(game, kLongPauseSteps);
      break;
    case 89:
      DrawRoomPicture(game);
      break;
    case 90:
      ShowSpecialPicture(game, ReadRaw(game));
      game.state.SetFlag(flag::kRedrawPicture, true);
      HitAnyKey(game);
      break;
    case 93: {
      const Int16 units = ReadCounter(game, ReadRaw(game));
      Pause(game, units * kShortPauseSteps);
      break;
    }
    case 110:
      RunSelector(game);
      break;
    case 119:
      game.state.PromptNameRef = ReadRaw(game);
      break;
    case 122:
      PrintWrapped(game, WithArticle(ItemNameOf(game, ReadItem(game))));
      break;
    case 87:
    case 96:
    case 120:
      break;
    default:
      SkipArguments(game, code);
      break;
  }
  return CommandEffect::kContinue;
}

}  // namespace korv
