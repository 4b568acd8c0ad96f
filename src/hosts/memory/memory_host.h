#pragma once
// A host held wholly in memory, for runs nobody watches on a screen: the
// tests, the benchmarks, the fuzz targets and walkthrough tests. A cell
// console fed from a script of typed lines, files in memory, a printer into
// a string (or dropping everything), random fractions from a list and then
// splitmix64, and a system that sleeps at once and collects the reports.
// Budgets of waits and interrupt checks end runs that would go on for ever.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/splitmix_random.h"
#include "hosts/memory/memory_file_system.h"
#include "platform/platform.h"
#include "screen/cell_console.h"

namespace korv {

class ScriptConsole : public CellConsole {
 public:
  std::deque<std::string> lines;  // what the player types, in order
  int key_waits = 0;
  int beeps = 0;
  std::vector<InputKind> waits;
  // When not negative: the input ends after so many waits, lines left or not.
  int wait_budget = -1;

 protected:
  InputStatus FetchLine(InputKind kind, std::string& line) override {
    waits.push_back(kind);
    if (lines.empty() || BudgetSpent()) return InputStatus::kEnded;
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

 private:
  bool BudgetSpent() const {
    return wait_budget >= 0 && waits.size() > static_cast<std::size_t>(wait_budget);
  }
};

// Keeps the printer's text with its line ends as the printer file has them,
// or drops everything (drop), so that long runs do not grow.
class MemoryPrinter : public Printer {
 public:
  std::string text;
  int width = 0;
  bool drop = false;
  void Write(std::uint8_t ch) override {
    if (!drop) text.push_back(static_cast<char>(ch));
  }
  void EndLine() override {
    if (!drop) text += "\r\n";
  }
  void SetWidth(int columns) override { width = columns; }
};

class ListRandom : public Random {
 public:
  std::deque<double> fractions;  // used first, then splitmix64 seeded with 1
  double NextFraction() override {
    if (fractions.empty()) return fallback.NextFraction();
    const double f = fractions.front();
    fractions.pop_front();
    return f;
  }
  SplitMixRandom fallback{1};
};

class MemorySystem : public System {
 public:
  std::vector<std::string> reports;
  long slept_ms = 0;
  bool interrupt = false;
  // When not negative: the interrupt is requested once so many checks have
  // answered no (the engine checks every 1,024 entries it examines).
  int interrupt_budget = -1;
  SleepOutcome Sleep(int duration_ms) override {
    slept_ms += duration_ms;
    return SleepOutcome::kSlept;
  }
  bool InterruptRequested() override {
    return interrupt || (interrupt_budget >= 0 && ++interrupt_checks_ > interrupt_budget);
  }
  // The clock moves only while sleeping.
  std::int64_t NowMs() override { return slept_ms; }
  void ReportLine(std::string_view line) override { reports.emplace_back(line); }

 private:
  int interrupt_checks_ = 0;
};

struct MemoryHost {
  MemoryHost() = default;
  // A host whose files are the ones given instead of its own.
  explicit MemoryHost(FileSystem& other_files)
      : platform{console, console, printer, other_files, random, system, nullptr} {}
  MemoryHost(const MemoryHost&) = delete;
  MemoryHost& operator=(const MemoryHost&) = delete;

  ScriptConsole console;
  MemoryFileSystem files;
  MemoryPrinter printer;
  ListRandom random;
  MemorySystem system;
  Platform platform{console, console, printer, files, random, system, nullptr};

  // All 24 text rows joined with line feeds, trailing empty rows dropped.
  std::string Screen() const;
};

}  // namespace korv
