// FIXME: placeholder until save and restore are built.
#include "game/save.h"

namespace korv {

void SaveGame(Game&) {}
void RestoreGame(Game&) {}

}  // namespace korv
