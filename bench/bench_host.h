#pragma once
// The in-memory host for the benchmarks (platform/memory_host.h), with a
// printer that drops everything. Nothing here waits or allocates once the
// game has started.

#include <memory>
#include <string>

#include "game/standard_flow.h"
#include "hosts/memory/memory_host.h"
#include "state/game.h"

namespace korv::bench {

struct BenchHost : MemoryHost {
  // Holds the database text under its file name; the game is not started.
  explicit BenchHost(const std::string& database_text);

  // Starts a game in 80 columns without pictures, as the start-up dialogue
  // would leave it, and runs the automatic actions of the game's start.
  void StartGame();

  std::unique_ptr<Game> game = std::make_unique<Game>(platform, StandardFlow());
};

// One turn as the turn loop runs it for a typed line: the prompt, the
// upper-cased line, the parser, the command scan and the automatic scan.
void RunTurn(Game& game, std::string_view typed);

}  // namespace korv::bench
