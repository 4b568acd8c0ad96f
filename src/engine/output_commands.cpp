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

// The pauses are counts of steps: pause counts 47,766 steps, pause_for
// 9,001 steps for each unit of its counter. One step lasts 2000/47766 ms, so
// pause lasts two seconds and each unit of pause_for about 377 ms. The
// pause sleeps in slices so that an interrupt ends it soon.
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
  const auto selector = static_cast<FunctionSelector>(ReadRaw(game));
  const Argument value = ReadArgument(game);
  switch (selector) {
    case FunctionSelector::kRestore:
      RestoreGame(game);
      break;
    case FunctionSelector::kWaitKey:
      HitAnyKey(game);
      break;
    case FunctionSelector::kSwapAttributes: {
      const Int16 attributes = ReadItemAttributes(game, value.item);
      WriteItemAttributes(game, value.item, game.state.Counter(counter::kAttributeExchange));
      game.state.SetCounter(counter::kAttributeExchange, attributes);
      break;
    }
    case FunctionSelector::kStoreSpecial:
    case FunctionSelector::kClearStore:
    case FunctionSelector::kRecall:
    case FunctionSelector::kDrawSpecial:
    case FunctionSelector::kDrawOverlayOf:
    case FunctionSelector::kDrawRoomOf:
    case FunctionSelector::kStoreOverlayOf:
    case FunctionSelector::kStoreRoomOf:
      RunPictureSelector(game, selector, value.raw);
      break;
    default:
      break;
  }
}

}  // namespace

CommandEffect RunOutputCommand(Game& game, Opcode op) {
  switch (op) {
    case Opcode::kGameOver:
      return GameOver(game);
    case Opcode::kClearScreen:
      ClearScreen(game);
      break;
    case Opcode::kSave:
      SaveGame(game);
      break;
    case Opcode::kPrintNoun:
      PrintWrapped(game, EntryFirstWord(NounEntry(game, game.parser.command.Noun)));
      break;
    case Opcode::kPrintName:
      PrintWrapped(game, ItemNameOf(game, ReadItem(game)));
      break;
    case Opcode::kPrintItemNoun:
      PrintWrapped(game, EntryFirstWord(NounEntry(game, ReadItemNoun(game, ReadItem(game)))));
      break;
    case Opcode::kPause:
      Pause(game, kLongPauseSteps);
      break;
    case Opcode::kDrawRoom:
      DrawRoomPicture(game);
      break;
    case Opcode::kShowPicture:
      ShowSpecialPicture(game, ReadRaw(game));
      game.state.SetFlag(flag::kRedrawPicture, true);
      HitAnyKey(game);
      break;
    case Opcode::kPauseFor: {
      const Int16 units = ReadCounter(game, ReadRaw(game));
      Pause(game, units * kShortPauseSteps);
      break;
    }
    case Opcode::kFunction:
      RunSelector(game);
      break;
    case Opcode::kPromptName:
      game.state.PromptNameRef = ReadRaw(game);
      break;
    case Opcode::kPrintA:
      PrintWrapped(game, WithArticle(ItemNameOf(game, ReadItem(game))));
      break;
    case Opcode::kIdle87:
    case Opcode::kIdle96:
    case Opcode::kIdle120:
      break;
    default:
      SkipArguments(game, op);
      break;
  }
  return CommandEffect::kContinue;
}

}  // namespace korv
