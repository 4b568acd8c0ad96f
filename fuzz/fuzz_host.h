#pragma once
// An in-memory host for the fuzz targets: files in memory, a console fed
// from lines taken out of the fuzz input, a printer that drops everything,
// and budgets that end every run. A run ends when the typed lines run out,
// when it has waited for input too often, or when it has asked for an
// interrupt too often; the engine asks every 1,024 entries it examines, so
// an adventure that loops for ever without waiting ends with status 130,
// as Ctrl+C would end it.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "game/game.h"
#include "platform/cell_console.h"
#include "platform/memory_file_system.h"
#include "platform/splitmix_random.h"

namespace korv::fuzz {

constexpr int kInterruptStatus = 130;
// Input waits of one run before it is ended.
constexpr int kWaitBudget = 400;
// Interrupt checks of one run (about a thousand entries each) before it is ended.
constexpr int kInterruptBudget = 64;

class FuzzConsole : public CellConsole {
 public:
  std::deque<std::string> lines;

 protected:
  InputStatus FetchLine(InputKind, std::string& line) override {
    if (!CountWait()) return InputStatus::kInterrupted;
    if (lines.empty()) return InputStatus::kEnded;
    line = std::move(lines.front());
    lines.pop_front();
    if (line.size() > kMaxInputLine) line.resize(kMaxInputLine);
    return InputStatus::kReady;
  }
  InputStatus FetchKey() override {
    return CountWait() ? InputStatus::kReady : InputStatus::kInterrupted;
  }
  bool PollKey() override { return true; }

 private:
  // False once the run has waited too often: it is then ended as an
  // interrupt would end it.
  bool CountWait() { return ++waits_ <= kWaitBudget; }
  int waits_ = 0;
};

class DroppingPrinter : public Printer {
 public:
  void Write(std::uint8_t) override {}
  void EndLine() override {}
  void SetWidth(int) override {}
};

class BudgetSystem : public System {
 public:
  SleepOutcome Sleep(int) override { return SleepOutcome::kSlept; }
  bool InterruptRequested() override { return ++checks_ > kInterruptBudget; }
  std::int64_t NowMs() override { return 0; }
  void ReportLine(std::string_view) override {}

 private:
  int checks_ = 0;
};

// Files in memory, and one picture file served under every picture name.
class FuzzFileSystem : public MemoryFileSystem {
 public:
  std::string picture;

  std::optional<std::string> FindName(std::string_view name) override {
    if (IsPicture(name)) return std::string(name);
    return MemoryFileSystem::FindName(name);
  }
  std::unique_ptr<InputFile> Open(std::string_view name) override {
    if (!IsPicture(name)) return MemoryFileSystem::Open(name);
    MemoryFileSystem one;
    one.AddFile("P", picture);
    return one.Open("P");
  }

 private:
  bool IsPicture(std::string_view name) const { return !picture.empty() && name.ends_with(".PAK"); }
};

struct FuzzHost {
  FuzzConsole console;
  FuzzFileSystem files;
  DroppingPrinter printer;
  SplitMixRandom random{1};
  BudgetSystem system;
  Platform platform{console, console, printer, files, random, system, nullptr};
};

// Splits text at the first occurrence of the separator: what comes before it
// is returned, text keeps what follows it (or becomes empty).
inline std::string_view TakeSection(std::string_view& text, std::string_view separator) {
  const std::size_t at = text.find(separator);
  const std::string_view section = text.substr(0, at);
  text = at == std::string_view::npos ? std::string_view() : text.substr(at + separator.size());
  return section;
}

}  // namespace korv::fuzz
