/*
 * Treats death as a move within the running game, and the game's end as a question answered by an
 * exception or a return value.
 */
#include "game/game_end.h"

#include "game/input.h"
#include "output/room_description.h"
#include "output/writer.h"
#include "state/game.h"
#include "state/program_exit.h"

namespace korv {

namespace {
// The directory made current when the program ends.
constexpr std::string_view kHomeDirectory = "\\KORVPLUS";
}  // namespace

void PlayerDies(Game& game) {
  GameState& state = game.state;
  PrintWrapped(game, "I'm dead...");
  NewLine(game);
  state.SetCounter(counter::kPlayerRoom, state.Counter(counter::kDeathRoom));
  state.SetFlag(flag::kDark, false);
  state.SetFlag(flag::kRedrawPicture, true);
  DescribeRoom(game);
}

CommandEffect GameOver(Game& game) {
  PrintWrapped(game, "The game is now over. Do you want to play again?");
  const std::string reply = AskText(game, "");
  // AskText has dropped leading spaces, so " nope" ends the game too; an empty reply restarts it.
  if (!reply.empty() && (reply.front() == 'N' || reply.front() == 'n')) {
    game.platform.files.ChangeDirectory(kHomeDirectory);
    throw ProgramExit{0, ""};
  }
  // Any effect but kContinue makes RunList return at once, leaving the entry's remaining commands
  // unrun.
  return CommandEffect::kGameRestarted;
}

}  // namespace korv
