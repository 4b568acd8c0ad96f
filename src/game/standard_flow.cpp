/*
 * Every override hands its call unchanged to the free function of the same name in korv, whose
 * qualifier keeps the member from calling itself.
 */
#include "game/standard_flow.h"

#include "game/game_end.h"
#include "game/input.h"
#include "game/save.h"
#include "game/turn_loop.h"

namespace korv {

namespace {

class Standard final : public GameFlow {
 public:
  void PlayerDies(Game& game) const override { korv::PlayerDies(game); }
  CommandEffect GameOver(Game& game) const override { return korv::GameOver(game); }
  void SaveGame(Game& game) const override { korv::SaveGame(game); }
  void RestoreGame(Game& game) const override { korv::RestoreGame(game); }
  void WaitForKeyPress(Game& game) const override { korv::WaitForKeyPress(game); }
  std::string AskText(Game& game, std::string_view prompt) const override {
    return korv::AskText(game, prompt);
  }
  void RestIgnored(Game& game) const override { korv::RestIgnored(game); }
};

}  // namespace

const GameFlow& StandardFlow() {
  // Built on the first call; later calls return the same object, so the reference stays valid
  // between games.
  static const Standard flow;
  return flow;
}

}  // namespace korv
