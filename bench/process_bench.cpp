// Whole-process measurements of the korv executable: the time from start to
// the first line wait on the sample adventure and on the largest one (also
// beyond the start of a program that does nothing, run beside it), a long
// walkthrough of the sample adventure (per command, beyond the start-up, in
// time and in instructions counted by callgrind), what the automatic
// snapshot adds to a command, the peak resident memory of both, and the
// processor time of a program that waits at a line. Times are held as
// ratios to a reference measured beside them (the start of a program that
// does nothing, a processor-bound copy of memory) and shown against their
// absolute goals; the exit status is 1 when a budget does not hold, 2 when
// a measurement could not be made.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "budget_report.h"
#include "byte_baseline.h"

extern char** environ;

namespace {

using korv::bench::BudgetReport;

// Start to the first line wait on the sample adventure and on the largest
// one, as a multiple of the start of a program that does nothing, run after
// each: the kernel, the dynamic loader and the C library slow down with the
// machine's load as the program's own start does. The goals are the
// absolute times of a quiet development machine.
constexpr double kSampleStartupBudgetRatio = 3.0;
constexpr double kCapacityStartupBudgetRatio = 3.5;
constexpr double kSampleStartupGoalMs = 1.5;
constexpr double kCapacityStartupGoalMs = 2.0;
// One command of the walkthrough beyond the start-up, as a multiple of the
// byte-by-byte copy of the video memory (16 KB) timed between the runs:
// about 0.2 on the development machine. The goal is half of what the
// command took before its turn was made twice as fast.
constexpr double kCommandBudgetRatio = 0.5;
constexpr double kCommandGoalUs = 1.3;
constexpr int kReferenceCopies = 51;
// The same command in instructions, counted by callgrind: the same on a busy
// machine as on a quiet one, so it shows a change of the program's own work.
// 7,453 when the command was last made cheaper; the budget keeps it there,
// with room for the compiler's choices, not for more work.
constexpr double kCommandInstructionsBudget = 7460;
constexpr int kCountedShort = 200;
constexpr int kCountedLong = 2200;
constexpr double kResidentBudgetMiB = 8.0;
constexpr double kIdleBudgetPercent = 1.0;
// What the automatic snapshot adds to a command with a full undo history,
// as a multiple of the same copy; the goal is what a player should not
// notice on the game's thread.
constexpr double kAutosaveBudgetRatio = 70.0;
constexpr double kAutosaveGoalUs = 300.0;
constexpr int kAutosaveCommands = 1000;

struct Options {
  std::string korv;
  std::string capacity_dir;
  std::string sample_dir;
  std::string walkthrough;
  std::string scratch = "/tmp";
  int startup_runs = 200;
  int walkthrough_runs = 9;
  int commands = 10000;
  int idle_seconds = 10;
};

struct ProcessRun {
  int status = -1;  // exit status, or 128 + signal
  double wall_ms = 0;
  double cpu_ms = 0;
};

[[noreturn]] void Unmeasurable(const std::string& why) {
  std::fprintf(stderr, "korv_process_bench: %s\n", why.c_str());
  std::exit(2);
}

double Milliseconds(const timeval& t) {
  return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

ProcessRun Finish(pid_t pid, std::chrono::steady_clock::time_point started) {
  int wait_status = 0;
  rusage usage{};
  if (::wait4(pid, &wait_status, 0, &usage) != pid) Unmeasurable("wait4 failed");
  ProcessRun run;
  run.wall_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  run.cpu_ms = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  return run;
}

// Starts the program with standard input from a file (or the given
// descriptor) and standard output into a file (or the given descriptor).
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& input, int input_fd,
            const std::string& output, int output_fd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input_fd, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  }
  if (output_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) Unmeasurable("cannot start " + arguments[0]);
  return pid;
}

ProcessRun RunWithInput(const std::vector<std::string>& arguments, const std::string& input,
                        const std::string& output) {
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = Spawn(arguments, input, -1, output);
  return Finish(pid, started);
}

// The same with standard output into a pipe that is read here as it
// fills, the way a program reading korv's output sees it. Writing into a
// file would time the file system as well (emptying the last run's file,
// taking pages for the new one).
ProcessRun RunIntoPipe(const std::vector<std::string>& arguments, const std::string& input) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) Unmeasurable("pipe failed");
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = Spawn(arguments, input, -1, "", fds[1]);
  ::close(fds[1]);
  char buffer[65536];
  while (::read(fds[0], buffer, sizeof buffer) > 0) {
  }
  ::close(fds[0]);
  return Finish(pid, started);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) Unmeasurable("cannot write " + path);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// The nanoseconds the process has run on a processor, from the scheduler.
std::optional<double> RunTimeNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  if (!(in >> ns)) return std::nullopt;
  return ns;
}

char ProcessState(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

// The peak resident memory of a run, in MiB. The input comes through a pipe
// that stays open: once everything is written and the program sleeps, it
// waits for more at its last input wait, and its own high-water mark is
// read there. (The maximum that wait4 gives is no use: it keeps the high
// water of the memory the child started in, which is this program's.)
double PeakResidentAtLastWait(const std::vector<std::string>& arguments, const std::string& typed) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) Unmeasurable("pipe failed");
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = Spawn(arguments, "", pipe_fds[0], "/dev/null");
  ::close(pipe_fds[0]);
  std::thread writer([fd = pipe_fds[1], &typed] {
    for (std::size_t at = 0; at < typed.size();) {
      const ssize_t wrote = ::write(fd, typed.data() + at, typed.size() - at);
      if (wrote <= 0) return;
      at += static_cast<std::size_t>(wrote);
    }
  });
  writer.join();
  // Asleep twice in a row with no processor time spent between: waiting.
  std::optional<double> last;
  for (int polls = 0; polls < 5000; ++polls) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::optional<double> now = RunTimeNs(pid);
    if (ProcessState(pid) == 'S' && now && last && *now == *last) break;
    last = now;
  }
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
  double kib = -1;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) kib = std::atof(line.c_str() + 6);
  ::close(pipe_fds[1]);
  if (Finish(pid, started).status != 0 || kib < 0)
    Unmeasurable("no peak resident memory for " + arguments[0]);
  return kib / 1024.0;
}

// A dynamically linked program of the C library that does nothing.
constexpr const char* kTrue = "/bin/true";

struct StartupTimes {
  double median_ms = 0;
  // With beside_nothing: the median of the runs of kTrue, one after each
  // run, and the median of the differences of the two runs of each pair.
  double nothing_ms = 0;
  double beyond_nothing_ms = 0;
};

// The wall time from start to exit of runs whose input (the answers before
// the first line wait) then ends, so that each stops at its first line
// wait. When last_block is given, a run before them writes a screen log
// (before the directory, the last argument), which must end with that
// wait's block. The timed runs write no file, their output goes to
// /dev/null unless another output is given: truncating the last run's file
// would time the file system giving back its blocks and its journal, which
// other programs' writes hold up by milliseconds at a time on a shared
// machine, rather than the program's start.
StartupTimes MeasureStartupTimes(const Options& o, const std::vector<std::string>& arguments,
                                 const std::string& typed, const std::string& last_block = "",
                                 const std::string& output = "/dev/null",
                                 bool beside_nothing = false) {
  const std::string input = o.scratch + "/startup-input.txt";
  WriteFile(input, typed);
  auto run = [&](const std::vector<std::string>& with) {
    const ProcessRun finished = RunWithInput(with, input, output);
    if (finished.status != 0)
      Unmeasurable(with[0] + " ended its start-up run with status " +
                   std::to_string(finished.status));
    return finished.wall_ms;
  };
  if (!last_block.empty()) {
    const std::string log = o.scratch + "/startup-log.txt";
    std::vector<std::string> logged = arguments;
    logged.insert(logged.end() - 1, {"--screen-log", log});
    ::unlink(log.c_str());
    run(logged);
    const std::string blocks = ReadFile(log);
    const std::size_t last = blocks.rfind("@@ ");
    if (last == std::string::npos || blocks.compare(last, last_block.size(), last_block) != 0)
      Unmeasurable("the start-up run did not end at its first line wait; screen log " + log);
  }
  std::vector<double> wall;
  std::vector<double> nothing;
  std::vector<double> beyond;
  for (int i = 0; i < o.startup_runs; ++i) {
    wall.push_back(run(arguments));
    if (!beside_nothing) continue;
    nothing.push_back(run({kTrue}));
    beyond.push_back(wall.back() - nothing.back());
  }
  StartupTimes times;
  times.median_ms = Median(wall);
  if (beside_nothing) {
    times.nothing_ms = Median(nothing);
    times.beyond_nothing_ms = Median(beyond);
  }
  return times;
}

// The walkthrough's arguments: the sample adventure without pauses.
std::vector<std::string> SampleArguments(const Options& o) {
  return {o.korv, "--ui", "plain", "--no-pause", "--seed", "1", o.sample_dir};
}

// The sample adventure asks about a saved game before its first line wait.
constexpr const char* kSampleStartTyped = "80\nn\n";

void ReportStartup(BudgetReport& report, const std::string& what, const StartupTimes& times,
                   double budget_ratio, double goal_ms) {
  report.Figure("reference: " + std::string(kTrue) + " beside it", times.nothing_ms, "ms");
  report.Ratio(what, times.median_ms, times.nothing_ms, "ms", budget_ratio);
  report.Goal(what, times.median_ms, "ms", goal_ms);
  report.Figure("  beyond the program that does nothing", times.beyond_nothing_ms, "ms");
}

void MeasureStartup(BudgetReport& report, const Options& o) {
  const std::vector<std::string> capacity = {o.korv, "--ui", "plain", o.capacity_dir};
  const std::vector<std::string> sample = SampleArguments(o);
  // Each run is followed by one of a program that does nothing (the kernel,
  // the dynamic loader and the C library), which shows how loaded the
  // machine is.
  std::printf("start-up (%d runs each, median wall time, from start to exit, beside %s)\n",
              o.startup_runs, kTrue);
  ReportStartup(report, "start to first line wait, sample adventure",
                MeasureStartupTimes(o, sample, kSampleStartTyped, "@@ 3 line ", "/dev/null", true),
                kSampleStartupBudgetRatio, kSampleStartupGoalMs);
  ReportStartup(report, "start to first line wait, capacity adventure",
                MeasureStartupTimes(o, capacity, "80\n", "@@ 2 line ", "/dev/null", true),
                kCapacityStartupBudgetRatio, kCapacityStartupGoalMs);
  report.Exact("peak resident memory, start-up", PeakResidentAtLastWait(capacity, "80\n"), "MiB",
               kResidentBudgetMiB);
}

// The walkthrough file: lines typed once, the line "---", then one round
// that is repeated. Lines beginning with "#" are comments.
struct Walkthrough {
  std::vector<std::string> once;
  std::vector<std::string> round;
};

Walkthrough ReadWalkthrough(const std::string& path) {
  std::istringstream text(ReadFile(path));
  Walkthrough w;
  bool in_round = false;
  for (std::string line; std::getline(text, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line == "---") {
      in_round = true;
      continue;
    }
    (in_round ? w.round : w.once).push_back(line);
  }
  if (w.round.empty()) Unmeasurable("no round of commands after \"---\" in " + path);
  return w;
}

// The walkthrough's input: the start, then commands up to the number given.
std::string WalkthroughInput(const Walkthrough& w, int commands) {
  std::string typed = "80\n";
  for (const std::string& line : w.once) typed += line + "\n";
  for (std::size_t i = 0; w.once.size() + i < static_cast<std::size_t>(commands); ++i)
    typed += w.round[i % w.round.size()] + "\n";
  return typed;
}

void MeasureWalkthrough(BudgetReport& report, const Options& o) {
  const Walkthrough w = ReadWalkthrough(o.walkthrough);
  const std::string typed = WalkthroughInput(w, o.commands);
  const std::string input = o.scratch + "/walkthrough-input.txt";
  const std::string output = o.scratch + "/walkthrough-output.txt";
  WriteFile(input, typed);
  const std::vector<std::string> arguments = SampleArguments(o);
  // One untimed run into a file shows that every command was taken.
  const ProcessRun checked = RunWithInput(arguments, input, output);
  if (checked.status != 0)
    Unmeasurable("walkthrough ended with status " + std::to_string(checked.status));
  const std::string shown = ReadFile(output);
  const std::size_t refused =
      Count(shown, "I didn't completely understand") + Count(shown, "I can't do that yet") +
      Count(shown, "Try again please") + Count(shown, "I can't go that way") +
      Count(shown, "too much to carry") + Count(shown, "not carrying");
  const std::size_t prompts = Count(shown, "I WANT YOU TO ");
  if (prompts < static_cast<std::size_t>(o.commands))
    Unmeasurable("the walkthrough ended after " + std::to_string(prompts) + " prompts; see " +
                 output);
  if (refused != 0)
    Unmeasurable(std::to_string(refused) + " commands of the walkthrough were refused; see " +
                 output);
  // What a command costs beyond the start-up: the same program started the
  // same way and stopped at its first line wait is taken off. The timed
  // runs write into a pipe; each whole run is followed by start-up runs, so
  // that a change of the machine's load falls on both.
  const std::string startup_input = o.scratch + "/walkthrough-startup-input.txt";
  WriteFile(startup_input, kSampleStartTyped);
  constexpr int kStartupsPerRun = 9;
  std::vector<double> wall;
  std::vector<double> startup;
  std::vector<double> reference;
  for (int i = 0; i < o.walkthrough_runs; ++i) {
    reference.push_back(korv::bench::ByteByByteMicroseconds(kReferenceCopies));
    const ProcessRun run = RunIntoPipe(arguments, input);
    if (run.status != 0)
      Unmeasurable("walkthrough ended with status " + std::to_string(run.status));
    wall.push_back(run.wall_ms);
    for (int k = 0; k < kStartupsPerRun; ++k) {
      const ProcessRun start = RunIntoPipe(arguments, startup_input);
      if (start.status != 0)
        Unmeasurable("start-up run ended with status " + std::to_string(start.status));
      startup.push_back(start.wall_ms);
    }
  }
  const double startup_ms = Median(startup);
  const double per_command_us = (Median(wall) - startup_ms) * 1000.0 / o.commands;
  std::printf(
      "walkthrough of the sample adventure (%d commands, %d runs, median, whole process, output "
      "into a pipe)\n",
      o.commands, o.walkthrough_runs);
  report.Figure("whole run", Median(wall), "ms");
  report.Figure("start-up alone", startup_ms, "ms");
  report.Figure("reference: copying 16 KB byte by byte", Median(reference), "us");
  report.Ratio("one walkthrough command beyond the start-up", per_command_us, Median(reference),
               "us", kCommandBudgetRatio);
  report.Goal("one walkthrough command beyond the start-up", per_command_us, "us", kCommandGoalUs);
  report.Exact("peak resident memory, walkthrough", PeakResidentAtLastWait(arguments, typed), "MiB",
               kResidentBudgetMiB);
}

// The instructions callgrind counts for the walkthrough at two lengths; their
// difference over the commands between is what one command costs. Without
// valgrind the budget is not measured, so it does not hold.
void MeasureInstructions(BudgetReport& report, const Options& o) {
  const char* valgrind = "/usr/bin/valgrind";
  if (::access(valgrind, X_OK) != 0) {
    std::printf("instructions of the walkthrough (callgrind)\n");
    report.NotMeasured(std::string("instructions of one walkthrough command (no ") + valgrind +
                       ")");
    return;
  }
  const Walkthrough w = ReadWalkthrough(o.walkthrough);
  auto count = [&](int commands) {
    const std::string input = o.scratch + "/counted-input.txt";
    const std::string counts = o.scratch + "/counted.callgrind";
    WriteFile(input, WalkthroughInput(w, commands));
    std::vector<std::string> arguments = {valgrind, "--tool=callgrind",
                                          "--callgrind-out-file=" + counts};
    for (const std::string& a : SampleArguments(o)) arguments.push_back(a);
    const ProcessRun run = RunWithInput(arguments, input, o.scratch + "/counted-output.txt");
    if (run.status != 0)
      Unmeasurable("callgrind run ended with status " + std::to_string(run.status));
    const std::string text = ReadFile(counts);
    const std::size_t at = text.find("\ntotals: ");
    if (at == std::string::npos) Unmeasurable("no totals in " + counts);
    return std::strtod(text.c_str() + at + 9, nullptr);
  };
  const double per_command = (count(kCountedLong) - count(kCountedShort)) /
                             static_cast<double>(kCountedLong - kCountedShort);
  std::printf("instructions of the walkthrough (callgrind, %d against %d commands)\n", kCountedLong,
              kCountedShort);
  report.Exact("instructions of one walkthrough command", per_command, "instr",
               kCommandInstructionsBudget);
}

// The same walkthrough with and without --autosave, on a copy of the sample
// adventure (the snapshot is written beside the game). The end of the run
// waits for the last records, which is counted too.
void MeasureAutosave(BudgetReport& report, const Options& o) {
  const std::string game = o.scratch + "/autosave-game";
  std::error_code error;
  std::filesystem::remove_all(game, error);
  std::filesystem::copy(o.sample_dir, game, error);
  if (error) Unmeasurable("cannot copy " + o.sample_dir + " to " + game);
  const std::string input = o.scratch + "/autosave-input.txt";
  const std::string output = o.scratch + "/autosave-output.txt";
  WriteFile(input, WalkthroughInput(ReadWalkthrough(o.walkthrough), kAutosaveCommands));
  std::vector<std::string> arguments = SampleArguments(o);
  arguments.back() = game;
  std::vector<double> without, with, reference;
  for (int i = 0; i < o.walkthrough_runs; ++i) {
    reference.push_back(korv::bench::ByteByByteMicroseconds(kReferenceCopies));
    without.push_back(RunWithInput(arguments, input, output).wall_ms);
    std::vector<std::string> saving = arguments;
    saving.insert(saving.end() - 1, "--autosave");
    const ProcessRun run = RunWithInput(saving, input, output);
    if (run.status != 0 || !std::filesystem::exists(game + "/korv-resume.2.dat"))
      Unmeasurable("the walkthrough with --autosave wrote no snapshots in " + game);
    with.push_back(run.wall_ms);
  }
  std::printf("automatic snapshot (%d commands, %d runs, median, whole process)\n",
              kAutosaveCommands, o.walkthrough_runs);
  report.Figure("whole run without --autosave", Median(without), "ms");
  report.Figure("whole run with --autosave", Median(with), "ms");
  report.Figure("reference: copying 16 KB byte by byte", Median(reference), "us");
  const double added_us = (Median(with) - Median(without)) * 1000.0 / kAutosaveCommands;
  report.Ratio("what --autosave adds to one command", added_us, Median(reference), "us",
               kAutosaveBudgetRatio);
  report.Goal("what --autosave adds to one command", added_us, "us", kAutosaveGoalUs);
}

// The program waits at its first line wait with an input pipe that stays
// open; what it spends meanwhile is its idle cost.
void MeasureIdle(BudgetReport& report, const Options& o) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) Unmeasurable("pipe failed");
  const std::vector<std::string> arguments = {o.korv, "--ui", "plain", o.capacity_dir};
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = Spawn(arguments, "", pipe_fds[0], o.scratch + "/idle-output.txt");
  ::close(pipe_fds[0]);
  if (::write(pipe_fds[1], "80\n", 3) != 3) Unmeasurable("cannot write to the program");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // start-up is over well before
  const std::optional<double> before = RunTimeNs(pid);
  std::this_thread::sleep_for(std::chrono::seconds(o.idle_seconds));
  const std::optional<double> after = RunTimeNs(pid);
  const char state = ProcessState(pid);
  ::close(pipe_fds[1]);  // the input ends: the program stops at its line wait
  const ProcessRun run = Finish(pid, started);
  if (run.status != 0) Unmeasurable("idle run ended with status " + std::to_string(run.status));
  std::printf("idle at a line wait (%d s, input pipe open)\n", o.idle_seconds);
  std::printf("  %-64s %10c      (S: asleep in the kernel)\n", "process state while waiting",
              state);
  if (before && after) {
    const double idle_percent = (*after - *before) / (o.idle_seconds * 1e9) * 100.0;
    report.Figure("processor time while waiting", (*after - *before) / 1e6, "ms");
    report.Exact("processor time while waiting / wall time", idle_percent, "%", kIdleBudgetPercent,
                 true);
    std::printf("  %-64s %10.3f ms  (start-up and exit included)\n",
                "processor time of the whole run", run.cpu_ms);
  } else {
    // Without the scheduler's figure the whole run counts, start-up included.
    report.Exact("processor time of the whole run / idle time",
                 run.cpu_ms / (o.idle_seconds * 10.0), "%", kIdleBudgetPercent, true);
  }
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--korv")
      o.korv = value;
    else if (name == "--capacity-dir")
      o.capacity_dir = value;
    else if (name == "--sample-dir")
      o.sample_dir = value;
    else if (name == "--walkthrough")
      o.walkthrough = value;
    else if (name == "--scratch")
      o.scratch = value;
    else if (name == "--startup-runs")
      o.startup_runs = std::atoi(value.c_str());
    else if (name == "--walkthrough-runs")
      o.walkthrough_runs = std::atoi(value.c_str());
    else if (name == "--commands")
      o.commands = std::atoi(value.c_str());
    else if (name == "--idle-seconds")
      o.idle_seconds = std::atoi(value.c_str());
    else
      Unmeasurable("unknown option " + name);
  }
  if (o.korv.empty() || o.capacity_dir.empty() || o.sample_dir.empty() || o.walkthrough.empty() ||
      o.startup_runs < 1 || o.walkthrough_runs < 1 || o.commands < 1 || o.idle_seconds < 1)
    Unmeasurable(
        "usage: korv_process_bench --korv EXE --capacity-dir DIR --sample-dir DIR --walkthrough "
        "FILE "
        "[--scratch DIR] [--startup-runs N] [--walkthrough-runs N] [--commands N] [--idle-seconds "
        "N]");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  ::signal(SIGPIPE, SIG_IGN);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  BudgetReport report;
  MeasureStartup(report, options);
  MeasureWalkthrough(report, options);
  MeasureInstructions(report, options);
  MeasureAutosave(report, options);
  MeasureIdle(report, options);
  return report.ExitStatus();
}
