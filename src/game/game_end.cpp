// FIXME: placeholder until death and game over are built.
#include "game/game_end.h"

namespace korv {

void PlayerDies(Game&) {}
CommandEffect GameOver(Game&) { return CommandEffect::kContinue; }

}  // namespace korv
