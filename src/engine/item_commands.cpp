// FIXME: placeholder until this command family is built: the command reads
// its arguments and does nothing.
#include "engine/commands.h"

namespace korv {

CommandEffect RunItemCommand(Game& game, int code) {
  SkipArguments(game, code);
  return CommandEffect::kContinue;
}

}  // namespace korv
