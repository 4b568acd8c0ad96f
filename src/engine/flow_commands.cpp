// FIXME: placeholder until the scan flow commands are built.
#include "engine/commands.h"

namespace korv {

CommandEffect RunFlowCommand(Game& game, int code) {
  SkipArguments(game, code);
  return CommandEffect::kContinue;
}

}  // namespace korv
