#pragma once
// An in-memory host for tests: a cell console fed from a script of typed
// lines, files in memory, a printer into a string, random fractions from a
// list (or splitmix64), and reports collected in a list.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/cell_console.h"
#include "platform/memory_file_system.h"
#include "platform/splitmix_random.h"

namespace korv::testing {

class ScriptConsole : public CellConsole {
 public:
  std::deque<std::string> lines;  // what the player types, in order
  int key_waits = 0;
  int beeps = 0;
  std::vector<InputKind> waits;

 protected:
  InputStatus FetchLine(InputKind kind, std::string& line) override {
    waits.push_back(kind);
    if (lines.empty()) return InputStatus::kEnded;
    line = std::move(lines.front());
    lines.pop_front();
    return InputStatus::kReady;
  }
  InputStatus FetchKey() override {
    waits.push_back(InputKind::kKey);
    ++key_waits;
    return InputStatus::kReady;
  }
  bool PollKey() override { return true; }
  void SoundBeep() override { ++beeps; }
};

class StringPrinter : public Printer {
 public:
  std::string text;
  int width = 0;
  void Write(std::uint8_t ch) override { text.push_back(static_cast<char>(ch)); }
  void EndLine() override { text += "\r\n"; }
  void SetWidth(int columns) override { width = columns; }
};

class ListRandom : public Random {
 public:
  std::deque<double> fractions;  // used first, then splitmix64
  double NextFraction() override {
    if (fractions.empty()) return fallback.NextFraction();
    const double f = fractions.front();
    fractions.pop_front();
    return f;
  }
  SplitMixRandom fallback{1};
};

class TestSystem : public System {
 public:
  std::vector<std::string> reports;
  long slept_ms = 0;
  bool interrupt = false;
  SleepOutcome Sleep(int duration_ms) override {
    slept_ms += duration_ms;
    return SleepOutcome::kSlept;
  }
  bool InterruptRequested() override { return interrupt; }
  // The clock moves only while sleeping.
  std::int64_t NowMs() override { return slept_ms; }
  void ReportLine(std::string_view line) override { reports.emplace_back(line); }
};

// A whole test host with a game on it.
struct TestHost {
  TestHost();
  ScriptConsole console;
  MemoryFileSystem files;
  StringPrinter printer;
  ListRandom random;
  TestSystem system;
  Platform platform{console, console, printer, files, random, system, nullptr};
  std::unique_ptr<Game> game = std::make_unique<Game>(platform);

  // The text of a screen row, trailing blanks removed.
  std::string Row(int row) const { return console.RowText(row); }
  // All 24 rows joined with line feeds, trailing empty rows dropped.
  std::string Screen() const;
  // Sets the screen width (and colour mode for 40) without the start-up dialogue.
  void SetWidth(int columns, bool pictures = false);
  void Type(std::initializer_list<std::string> typed) {
    for (const auto& l : typed) console.lines.push_back(l);
  }
};

}  // namespace korv::testing
