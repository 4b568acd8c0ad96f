// What the resume point costs a command: the demo's win walkthrough played
// in 40 and in 80 columns, with pictures, through the in-memory host with
// the resume writer and the map of play beside it, as a window or a
// terminal has them (writing into a copy of the game), and a long
// walkthrough of the sample in 40 columns whose undo history stays full.
// The game thread's time at each prompt is held as a multiple of the
// byte-by-byte copy timed between the runs; the bytes the process writes
// (the kernel's count, /proc/self/io) per command are held to a number.
//
//   korv_resume_bench DEMO_DIR WIN_WALK SAMPLE_DIR SAMPLE_WALK SCRATCH [--short]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "budget_report.h"
#include "byte_baseline.h"
#include "comforts/play_map.h"
#include "comforts/resume_writer.h"
#include "comforts/watcher_fan_out.h"
#include "game/standard_flow.h"
#include "game/startup.h"
#include "hosts/memory/memory_host.h"
#include "hosts/posix/host_file_system.h"
#include "state/game.h"

namespace {

using korv::bench::BudgetReport;

// The game thread's part of the resume point at a prompt (median), as a
// multiple of the 16 KB byte-by-byte copy timed between the runs: about 3
// when an entry is taken, 10 to 37 when the whole record was taken at
// every prompt. The goal is the absolute time a player's machine should
// spend.
constexpr double kPromptBudgetRatio = 8.0;
constexpr double kPromptGoalMs = 0.3;
// Bytes written a command, over the whole walkthrough (compactions and the
// first whole file included).
constexpr double kBytesBudget = 8192.0;
constexpr int kReferenceCopies = 51;

[[noreturn]] void Unmeasurable(const std::string& why) {
  std::fprintf(stderr, "korv_resume_bench: %s\n", why.c_str());
  std::exit(2);
}

// The kernel's count of bytes this process has handed to write().
long long BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value)
    if (name == "wchar:") return value;
  Unmeasurable("no wchar in /proc/self/io");
}

// Times the writer's part of each prompt, on the game's thread, then waits
// until the writer is done, as a player who reads before typing does: so
// every prompt's resume point is written.
class TimedWatcher : public korv::TurnWatcher {
 public:
  explicit TimedWatcher(korv::ResumeWriter& writer, std::vector<double>& ms)
      : writer_(writer), ms_(ms) {}
  void AtCommandPrompt(const korv::Game& game) override {
    const auto start = std::chrono::steady_clock::now();
    writer_.AtCommandPrompt(game);
    ms_.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    if (const std::string why = writer_.Finish(); !why.empty()) Unmeasurable(why);
  }

 private:
  korv::ResumeWriter& writer_;
  std::vector<double>& ms_;
};

struct Played {
  std::vector<double> prompt_ms;
  long long bytes = 0;
  int prompts = 0;
};

// One run of the lines on a fresh copy of the game.
void Play(const std::string& game_dir, const std::string& scratch,
          const std::vector<std::string>& lines, Played& played) {
  std::error_code error;
  std::filesystem::remove_all(scratch, error);
  std::filesystem::copy(game_dir, scratch, error);
  if (error) Unmeasurable("cannot copy " + game_dir + " to " + scratch);
  korv::HostFileSystem files(scratch);
  korv::MemoryHost host(files);
  korv::Game game(host.platform, korv::StandardFlow());
  for (const std::string& line : lines) host.console.lines.push_back(line);
  const std::size_t before_prompts = played.prompt_ms.size();
  const long long before = BytesWritten();
  {
    // The map sees the prompt first, as the comforts have it.
    korv::PlayMap map;
    map.Follow(&game);
    korv::ResumeWriter writer(scratch, &map);
    TimedWatcher timed(writer, played.prompt_ms);
    korv::TurnWatcherFanOut watchers;
    watchers.Add(map);
    watchers.Add(timed);
    game.turn_watcher = &watchers;
    const int status = korv::RunProgram(game);
    if (status != 0) Unmeasurable("the walkthrough ended with status " + std::to_string(status));
    if (const std::string why = writer.Finish(); !why.empty()) Unmeasurable(why);
  }
  played.bytes += BytesWritten() - before;
  played.prompts += static_cast<int>(played.prompt_ms.size() - before_prompts);
  if (!std::filesystem::exists(scratch + "/korv-resume.dat"))
    Unmeasurable("no resume point written in " + scratch);
  std::filesystem::remove_all(scratch, error);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// The typed lines of a walkthrough test ("> LINE"), or of the bench's
// walkthrough (the lines before "---" once, then its round repeated to
// `commands` lines).
std::vector<std::string> ReadLines(const std::string& path, int commands = 0) {
  std::ifstream in(path);
  if (!in) Unmeasurable("cannot read " + path);
  std::vector<std::string> lines, round;
  bool in_round = false;
  for (std::string line; std::getline(in, line);) {
    if (commands == 0) {
      if (line.rfind("> ", 0) == 0) lines.push_back(line.substr(2));
    } else if (line == "---") {
      in_round = true;
    } else if (!line.empty() && line[0] != '#') {
      (in_round ? round : lines).push_back(line);
    }
  }
  if (commands > 0 && round.empty()) Unmeasurable("no round after \"---\" in " + path);
  for (std::size_t i = 0; commands > 0 && lines.size() < static_cast<std::size_t>(commands); ++i)
    lines.push_back(round[i % round.size()]);
  return lines;
}

void Measure(BudgetReport& report, const std::string& what, const std::string& game_dir,
             const std::string& scratch, const std::vector<std::string>& lines, int runs) {
  Played played;
  std::vector<double> reference;
  for (int i = 0; i < runs; ++i) {
    reference.push_back(korv::bench::ByteByByteMicroseconds(kReferenceCopies));
    Play(game_dir, scratch, lines, played);
  }
  const double median_ms = Median(played.prompt_ms);
  std::printf("%s (%d prompts, %d runs)\n", what.c_str(), played.prompts / runs, runs);
  report.Figure("reference: copying 16 KB byte by byte", Median(reference), "us");
  report.Ratio("resume on the game thread, a prompt (median)", median_ms * 1000.0,
               Median(reference), "us", kPromptBudgetRatio);
  report.Goal("resume on the game thread, a prompt (median)", median_ms, "ms", kPromptGoalMs);
  report.Figure("resume on the game thread, a prompt (slowest)",
                *std::max_element(played.prompt_ms.begin(), played.prompt_ms.end()), "ms");
  report.Exact("resume bytes written a command", static_cast<double>(played.bytes) / played.prompts,
               "B", kBytesBudget);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6)
    Unmeasurable(
        "usage: korv_resume_bench DEMO_DIR WIN_WALK SAMPLE_DIR SAMPLE_WALK SCRATCH [--short]");
  const bool short_run = argc > 6 && std::string(argv[6]) == "--short";
  const std::string demo = argv[1], sample = argv[3], scratch = std::string(argv[5]) + "/resume";
  const int runs = short_run ? 3 : 9;
  // The demo's win, as its walkthrough test types it (in 40 columns), and
  // the same lines in 80.
  std::vector<std::string> win = ReadLines(argv[2]);
  if (win.empty() || win[0] != "40") Unmeasurable("the win walkthrough does not start with 40");
  BudgetReport report;
  Measure(report, "the demo's win, 40 columns", demo, scratch, win, runs);
  win[0] = "80";
  Measure(report, "the demo's win, 80 columns", demo, scratch, win, runs);
  // The sample's round repeated: a full undo history, in 40 columns.
  const int commands = short_run ? 600 : 2000;
  std::vector<std::string> long_walk = ReadLines(argv[4], commands);
  long_walk.insert(long_walk.begin(), "40");
  Measure(report, "the sample, " + std::to_string(commands) + " commands in 40 columns", sample,
          scratch, long_walk, short_run ? 1 : 3);
  return report.ExitStatus();
}
