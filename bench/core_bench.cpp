// Benchmarks of the interpreter core on the adventure at the table
// capacities, and the budgets they are held to. Prints Google Benchmark's
// table, then one line per budget; the exit status is 1 when a budget that
// was measured does not hold.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_host.h"
#include "budget_report.h"
#include "byte_baseline.h"
#include "capacity_adventure.h"
#include "database/loader.h"
#include "engine/action_index.h"
#include "engine/action_scan.h"
#include "game/startup.h"
#include "game/turn_loop.h"
#include "parser/parser.h"
#include "pictures/picture_encoder.h"
#include "pictures/picture_file.h"
#include "screen/composed_screen.h"
#include "state/game.h"

namespace korv::bench {

namespace {

const std::string& DatabaseText() {
  static const std::string text = CapacityAdventureText();
  return text;
}

// The typed line that runs through every substitution entry and names the
// last verb and the last noun once substituted.
std::string ChainLine() {
  return std::string(kChainStart) + " " + kLastNoun;
}

BenchHost& StartedHost() {
  static BenchHost* host = [] {
    auto* h = new BenchHost(DatabaseText());
    h->StartGame();
    return h;
  }();
  return *host;
}

void BM_LoadDatabase(benchmark::State& state) {
  BenchHost host(DatabaseText());
  Game& game = *host.game;
  for (auto _ : state) {
    std::unique_ptr<InputFile> file = host.files.Open(kCapacityFileName);
    LoadDatabase(game, *file, kCapacityFileName);
    benchmark::DoNotOptimize(game.state.ActionTable.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DatabaseText().size()));
}
BENCHMARK(BM_LoadDatabase);

void BM_NormaliseLine(benchmark::State& state) {
  Game& game = *StartedHost().game;
  const std::string line = ChainLine();
  for (auto _ : state) {
    game.parser.CommandLine.assign(line);
    NormaliseLine(game);
    benchmark::DoNotOptimize(game.parser.CommandLine.data());
  }
}
BENCHMARK(BM_NormaliseLine);

void BM_ScanCommandLine(benchmark::State& state) {
  Game& game = *StartedHost().game;
  const std::string line = ChainLine();
  for (auto _ : state) {
    game.parser.CommandLine.assign(line);
    game.parser.CommandRejected = false;
    ScanCommandLine(game);
    benchmark::DoNotOptimize(game.parser.WordList.data());
  }
}
BENCHMARK(BM_ScanCommandLine);

// The command is answered only by the last entry of the table, so the scan
// passes over every entry with a verb before it.
void BM_CommandScanFindsLastEntry(benchmark::State& state) {
  Game& game = *StartedHost().game;
  for (auto _ : state) {
    ParsedCommand& command = game.parser.command;
    command = ParsedCommand{};
    command.Verb = kVerbCapacity - 1;
    command.Noun = kNounCapacity - 1;
    ActionScan(game);
  }
}
BENCHMARK(BM_CommandScanFindsLastEntry);

// What the first scan of a game adds: the index of the full action table.
void BM_LearnActionIndex(benchmark::State& state) {
  Game& game = *StartedHost().game;
  for (auto _ : state) {
    LearnActionIndex(game);
    benchmark::DoNotOptimize(game.scan.index.count);
  }
}
BENCHMARK(BM_LearnActionIndex);

void BM_AutomaticScan(benchmark::State& state) {
  Game& game = *StartedHost().game;
  for (auto _ : state) RunAutomaticActions(game);
}
BENCHMARK(BM_AutomaticScan);

// A whole turn at its most costly: every substitution, the last verb and
// noun of their tables, the last entry of the action table, then every
// automatic entry.
void BM_TurnWorstCase(benchmark::State& state) {
  Game& game = *StartedHost().game;
  const std::string typed = "s0 stone";
  for (auto _ : state) RunTurn(game, typed);
}
BENCHMARK(BM_TurnWorstCase);

// The command answered only by the last entry, typed as it stands: every
// substitution entry is searched and none applies, the verb and the noun
// are the last of their tables, then every automatic entry runs.
void BM_TurnLastEntry(benchmark::State& state) {
  Game& game = *StartedHost().game;
  const std::string typed = "zap stone";
  for (auto _ : state) RunTurn(game, typed);
}
BENCHMARK(BM_TurnLastEntry);

// A common turn: LOOK, answered by the first verb entry, describes the room.
void BM_TurnLook(benchmark::State& state) {
  Game& game = *StartedHost().game;
  for (auto _ : state) RunTurn(game, "look");
}
BENCHMARK(BM_TurnLook);

// A full-screen picture (200 scan lines of 80 bytes) of the kind a title
// picture is: a sky of long runs, a coast of short runs and a sea of
// dithered pixels that only literal runs can hold.
PictureBytes FullScreenPicture() {
  constexpr int kLines = kScreenHeightPx;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kScreenWidthPx) * kLines);
  std::uint32_t noise = 12345;
  for (int y = 0; y < kLines; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      std::uint8_t value = 0;
      if (y < 60) {
        value = (y / 10 + x / 64) % 2 ? 1 : 3;
      } else if (y < 140) {
        value = static_cast<std::uint8_t>((x / 24 + y / 5) % 4);
      } else {
        noise = noise * 1103515245u + 12345u;
        value = static_cast<std::uint8_t>((noise >> 16) % 4);
      }
      pixels[static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(x)] = value;
    }
  }
  PictureLayout layout;
  layout.scan_lines = kLines;
  auto file = EncodePicture(layout, pixels);
  if (!file) std::abort();
  PictureBytes buffer{};
  const std::vector<std::uint8_t>& bytes = file.value();
  std::copy(bytes.begin() + kImageFileHeaderBytes, bytes.end(), buffer.begin());
  return buffer;
}

void BM_DecodeFullScreenPicture(benchmark::State& state) {
  static const PictureBytes picture = FullScreenPicture();
  ScriptConsole screen;
  screen.SwitchToGraphics();
  for (auto _ : state) {
    DecodePicture(picture, screen);
    benchmark::DoNotOptimize(screen.Video().data());
    benchmark::ClobberMemory();
  }
  state.counters["data_bytes"] = ReadPictureHeader(picture).DataLength;
}
BENCHMARK(BM_DecodeFullScreenPicture);

void BM_ByteByByteBaseline(benchmark::State& state) {
  ScriptConsole screen;
  screen.SwitchToGraphics();
  DecodePicture(FullScreenPicture(), screen);
  const VideoMemory decoded = screen.Video();
  for (auto _ : state) {
    CopyByteByByte(decoded, screen.Video());
    benchmark::DoNotOptimize(screen.Video().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ByteByByteBaseline);

// A screen full of text, every cell written, for the composed-screen
// benchmarks.
ScreenText FullText(int columns) {
  ScreenText text;
  text.columns = columns;
  for (std::size_t row = 0; row < text.cells.size(); ++row)
    for (std::size_t column = 0; column < text.cells[row].size(); ++column)
      text.cells[row][column] = static_cast<std::uint8_t>(33 + (row * 7 + column) % 94);
  return text;
}

// A full 640 by 200 frame of the text screen with the cursor.
void BM_ComposeTextScreen80(benchmark::State& state) {
  const ScreenText text = FullText(80);
  static RgbImage image;
  for (auto _ : state) {
    ComposeScreen(text, {}, {24, 80, true}, image);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeTextScreen80);

// The graphics screen: a decoded picture with every cell of text over it.
void BM_ComposeGraphicsScreen(benchmark::State& state) {
  ScriptConsole screen;
  screen.SwitchToGraphics();
  DecodePicture(FullScreenPicture(), screen);
  const ScreenText text = FullText(40);
  static RgbImage image;
  for (auto _ : state) {
    ComposeScreen(text, {&screen.Video(), 1, 1}, {24, 40, true}, image);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeGraphicsScreen);

// Keeps the median of every benchmark that ran with repetitions (or its
// single figure without them), in nanoseconds.
class BudgetReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // A benchmark that stopped with an error has no figure to hold.
      if (run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const double ns = run.GetAdjustedRealTime() * Scale(run.time_unit);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        median_ns[name] = ns;
      } else if (run.run_type == Run::RT_Iteration && !median_ns.count(name)) {
        single_ns[name] = ns;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The median when repetitions were asked for, else the one figure.
  const double* Figure(const std::string& name) const {
    if (auto it = median_ns.find(name); it != median_ns.end()) return &it->second;
    if (auto it = single_ns.find(name); it != single_ns.end()) return &it->second;
    return nullptr;
  }

 private:
  static double Scale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      default:
        return 1.0;
    }
  }
  std::map<std::string, double> median_ns;
  std::map<std::string, double> single_ns;
};

// Every time is held as a multiple of the byte-by-byte copy of the video
// memory measured in the same run (about 3.7 us on a quiet development
// machine), so that a budget means the same on a busy machine; the goals
// are the absolute times the budgets were before, reported only.
constexpr const char* kReference = "BM_ByteByByteBaseline";

struct Budget {
  const char* what;
  const char* benchmark;
  double limit;    // the largest multiple of the reference
  double goal_ns;  // 0 for none
};

constexpr Budget kBudgets[] = {
    {"turn on the largest tables, last entry", "BM_TurnLastEntry", 5.0, 20'000.0},
    {"turn with the substitution chain", "BM_TurnWorstCase", 5.0, 20'000.0},
    {"loading the largest database", "BM_LoadDatabase", 250.0, 1'000'000.0},
    {"full-screen picture", "BM_DecodeFullScreenPicture", 4.0, 0},
    {"composing a 640 by 200 text frame", "BM_ComposeTextScreen80", 250.0, 1'000'000.0},
    {"composing the graphics screen with text", "BM_ComposeGraphicsScreen", 250.0, 1'000'000.0},
    {"compiling a source at the table capacities", "BM_CompileAtCapacity", 5'000.0, 20'000'000.0},
    {"decompiling tables at their capacities", "BM_DecompileAtCapacity", 5'000.0, 20'000'000.0},
};

int CheckBudgets(const BudgetReporter& reporter) {
  BudgetReport report;
  std::printf("\nbudgets (median of the repetitions)\n");
  const double* reference = reporter.Figure(kReference);
  if (!reference) {
    report.NotMeasured(std::string("the reference ") + kReference);
    return report.ExitStatus();
  }
  report.Figure("reference: copying 16 KB byte by byte", *reference / 1000.0, "us");
  for (const Budget& budget : kBudgets) {
    const double* figure = reporter.Figure(budget.benchmark);
    if (!figure) {
      report.NotMeasured(budget.what);
      continue;
    }
    report.Ratio(budget.what, *figure / 1000.0, *reference / 1000.0, "us", budget.limit);
    if (budget.goal_ns > 0)
      report.Goal(budget.what, *figure / 1000.0, "us", budget.goal_ns / 1000.0);
  }
  return report.ExitStatus();
}

}  // namespace

}  // namespace korv::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  korv::bench::BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return korv::bench::CheckBudgets(reporter);
}
