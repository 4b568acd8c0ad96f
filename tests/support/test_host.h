#pragma once
// The in-memory host with a game on it, for tests: what the player types,
// the files, the printer's text, the random fractions and the reports are
// all in reach (platform/memory_host.h).

#include <initializer_list>
#include <memory>
#include <string>

#include "game/standard_flow.h"
#include "hosts/memory/memory_host.h"
#include "state/game.h"

namespace korv::testing {

struct TestHost : MemoryHost {
  explicit TestHost(const GameFlow& flow = StandardFlow())
      : game(std::make_unique<Game>(platform, flow)) {}

  std::unique_ptr<Game> game;

  // The text of a screen row, trailing blanks removed.
  std::string Row(int row) const { return console.RowText(row); }
  // Sets the screen width (and colour mode for 40) without the start-up dialogue.
  void SetWidth(int columns, bool pictures = false);
  void Type(std::initializer_list<std::string> typed) {
    for (const auto& l : typed) console.lines.push_back(l);
  }
};

}  // namespace korv::testing
