#pragma once
// An in-memory host for the benchmarks: a cell console that nobody reads,
// files in memory, a printer that drops everything, and a seeded random
// source. Nothing here waits or allocates once the game has started.

#include <memory>
#include <string>

#include "game/game.h"
#include "platform/cell_console.h"
#include "platform/memory_file_system.h"
#include "platform/splitmix_random.h"

namespace korv::bench {

class SilentConsole : public CellConsole {};

class NullPrinter : public Printer {
 public:
  void Write(std::uint8_t) override {}
  void EndLine() override {}
  void SetWidth(int) override {}
};

class QuietSystem : public System {
 public:
  SleepOutcome Sleep(int) override { return SleepOutcome::kSlept; }
  bool InterruptRequested() override { return false; }
  std::int64_t NowMs() override { return 0; }
  void ReportLine(std::string_view) override {}
};

struct BenchHost {
  // Holds the database text under its file name; the game is not started.
  explicit BenchHost(const std::string& database_text);

  // Starts a game in 80 columns without pictures, as the start-up dialogue
  // would leave it, and runs the automatic actions of the game's start.
  void StartGame();

  SilentConsole console;
  MemoryFileSystem files;
  NullPrinter printer;
  SplitMixRandom random{1};
  QuietSystem system;
  Platform platform{console, console, printer, files, random, system, nullptr};
  std::unique_ptr<Game> game = std::make_unique<Game>(platform);
};

// One turn as the turn loop runs it for a typed line: the prompt, the
// upper-cased line, the parser, the command scan and the automatic scan.
void RunTurn(Game& game, std::string_view typed);

}  // namespace korv::bench
