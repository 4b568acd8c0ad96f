#pragma once
// A game on a test host with an action table built from encoded entries:
// messages 1 to 60 read "m1" to "m60", so running an entry that prints a
// message shows on the screen which entry ran.

#include <initializer_list>
#include <string>
#include <vector>

#include "database/game_state.h"
#include "engine/action_scan.h"
#include "game/standard_flow.h"
#include "state/game.h"
#include "state/program_exit.h"
#include "support/action_table.h"
#include "support/test_host.h"

namespace korv::testing {

using action_format::AdverbItem;
using action_format::Condition;
using action_format::Entry;
using action_format::Particle;
using action_format::Preposition;

constexpr int kTestMessages = 60;

struct ScanBench {
  explicit ScanBench(const GameFlow& flow = StandardFlow()) : host(flow) {
    host.SetWidth(80);
    GameState& state = game.state;
    for (int i = 1; i <= kTestMessages; ++i)
      state.Messages[static_cast<std::size_t>(i)] = "m" + std::to_string(i);
    state.HighestMessage = kTestMessages;
    state.HighestItem = 10;
    state.HighestRoom = 10;
  }

  // Puts the elements into the action table, its last element last.
  void LoadElements(const std::vector<Int16>& elements) {
    for (std::size_t i = 0; i < elements.size(); ++i) game.state.ActionTable[i] = elements[i];
    game.state.HighestAction = static_cast<Int16>(static_cast<int>(elements.size()) - 1);
    ForgetFirstVerbEntry(game);
  }
  void Load(std::initializer_list<Entry> entries) { LoadElements(testing::EncodeTable(entries)); }

  // Sets the parsed command; the other slots are cleared.
  void Command(int verb, int noun = 0) {
    game.parser.command = ParsedCommand{};
    game.parser.command.Verb = static_cast<Int16>(verb);
    game.parser.command.Noun = static_cast<Int16>(noun);
  }

  // Runs a scan and gives the whole screen.
  std::string Scan() {
    ActionScan(game);
    return host.Screen();
  }
  // Runs the automatic scan as the turn loop does.
  std::string Automatic() {
    Command(0);
    return Scan();
  }
  // Clears the screen, so the next scan's output stands alone.
  void ClearScreen() {
    host.console.Clear();
    host.console.SetCursor(1, 1);
  }

  bool Flag(int slot) const { return game.state.FlagSet(slot); }

  TestHost host;
  Game& game = *host.game;
};

inline const std::string kNotUnderstood = "I didn't completely understand your commmand.";
inline const std::string kCannotDo = "I can't do that yet.";

}  // namespace korv::testing
