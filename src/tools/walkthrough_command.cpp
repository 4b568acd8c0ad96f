#include "tools/walkthrough_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "base/name_matching.h"
#include "base/splitmix_random.h"
#include "comforts/screen_log.h"
#include "comforts/walkthrough_recorder.h"
#include "game/standard_flow.h"
#include "game/startup.h"
#include "hosts/memory/memory_host.h"
#include "language/compiler.h"
#include "language/source_files.h"
#include "language/source_map_file.h"
#include "screen/cell_console.h"
#include "state/game.h"
#include "tools/compile_command.h"
#include "tools/coverage.h"
#include "tools/scan_trace.h"
#include "tools/table_walk.h"
#include "tools/tool_files.h"

namespace korv::authoring {

namespace fs = std::filesystem;

namespace {

// What the screen showed, in the order it was written: each row's text once,
// taken at every input wait, before the screen is cleared and as a row
// scrolls away, so that nothing the game printed is missed (a paged text
// window overwrites its rows).
class ScreenTranscript : public CellConsole {
 public:
  const std::string& Text() const { return text_; }

  // Takes every row written since it was last taken.
  void TakeAll() {
    for (int row = 1; row <= kLastTextRow; ++row)
      if (dirty_[row]) Take(row);
  }

  void Clear() override {
    TakeAll();
    CellConsole::Clear();
  }

 protected:
  // Text written over cells already taken is new from here on.
  void CellsWritten(int row, int first_column, int last_column) override {
    (void)last_column;
    taken_[row] = std::min(taken_[row], first_column - 1);
    dirty_[row] = true;
  }
  InputStatus FetchKey() override {
    TakeAll();
    return InputStatus::kReady;
  }
  bool PollKey() override { return true; }
  void BeforeScroll() override {
    if (dirty_[1]) Take(1);
    for (int row = 1; row < kLastTextRow; ++row) {
      taken_[row] = taken_[row + 1];
      dirty_[row] = dirty_[row + 1];
    }
    taken_[kLastTextRow] = 0;
    dirty_[kLastTextRow] = false;
  }
  // Ends the transcript's line at the end of an echoed line.
  void EndTakenLine() {
    TakeAll();
    if (open_row_ != 0) text_ += '\n';
    open_row_ = 0;
  }

 private:
  void Take(int row) {
    dirty_[row] = false;
    const std::string_view cells = RowView(row);
    const auto from = static_cast<std::size_t>(taken_[row]);
    if (cells.size() <= from) return;
    // A row taken before while the cursor stood in it goes on in the same
    // line of the transcript.
    if (open_row_ != 0 && (open_row_ != row || open_column_ != taken_[row])) text_ += '\n';
    text_.append(cells.substr(from));
    taken_[row] = static_cast<int>(cells.size());
    if (row == Row()) {
      open_row_ = row;
      open_column_ = taken_[row];
    } else {
      text_ += '\n';
      open_row_ = 0;
    }
  }

  std::string text_;
  int taken_[kScreenRows + 1] = {};  // columns of each row already in the text
  bool dirty_[kScreenRows + 1] = {};
  int open_row_ = 0;  // the row the text's last line was taken from while unfinished
  int open_column_ = 0;
};

// What watches a run's scan: its coverage, its trace, or both.
class RunObservers : public ScanObserver {
 public:
  void Add(ScanObserver& observer) { observers_.push_back(&observer); }
  bool Empty() const { return observers_.empty(); }

  void ScanBegins(const Game& game) override {
    for (ScanObserver* o : observers_) o->ScanBegins(game);
  }
  void EntryLookedAt(const Game& game, Int16 noun) override {
    for (ScanObserver* o : observers_) o->EntryLookedAt(game, noun);
  }
  void EntryPassed(const Game& game, PassReason reason, int value) override {
    for (ScanObserver* o : observers_) o->EntryPassed(game, reason, value);
  }
  void EntryMatched(const Game& game) override {
    for (ScanObserver* o : observers_) o->EntryMatched(game);
  }
  void ConditionTested(const Game& game, const ConditionTest& test) override {
    for (ScanObserver* o : observers_) o->ConditionTested(game, test);
  }
  void ConditionsEnd(const Game& game, bool hold) override {
    for (ScanObserver* o : observers_) o->ConditionsEnd(game, hold);
  }
  void CommandRuns(const Game& game, int code) override {
    for (ScanObserver* o : observers_) o->CommandRuns(game, code);
  }

 private:
  std::vector<ScanObserver*> observers_;
};

// How a walkthrough is played besides its checks.
struct RunWatch {
  bool bless = false;
  bool trace = false;            // the failing line's trace goes into the report
  Coverage* coverage = nullptr;  // follows the run
  const std::optional<SourceMapFile>* map = nullptr;  // names the trace's entries
};

// Plays one walkthrough: the typed lines are fed to the game one at a time,
// and each answer is checked at the next input wait (or at the end of the
// program). Key waits return at once, as in the headless front-end.
class WalkthroughRun : public ScreenTranscript {
 public:
  WalkthroughRun(const Walkthrough& walkthrough, FileSystem& files, const RunWatch& watch)
      : walkthrough_(walkthrough),
        bless_(watch.bless),
        coverage_(watch.coverage),
        platform_{*this, *this, printer_, files, random_, system_, nullptr} {
    printer_.drop = true;
    if (watch.trace) {
      trace_.emplace(step_trace_, watch.map ? *watch.map : std::nullopt);
      observers_.Add(*trace_);
    }
    if (coverage_) observers_.Add(*coverage_);
  }

  WalkthroughOutcome Play() {
    game_ = std::make_unique<Game>(platform_, StandardFlow());
    game_->settings.DeveloperMode = walkthrough_.developer;
    game_->settings.NoPause = true;
    if (!observers_.Empty()) game_->scan_observer = &observers_;
    const int status = RunProgram(*game_);
    if (coverage_) coverage_->RunEnds(*game_);
    TakeAll();
    if (outcome_.report.empty()) {
      if (status != 0) {
        std::string report = "the game stopped with exit status " + std::to_string(status);
        for (const std::string& line : system_.reports) report += "\n  " + line;
        Fail(Step(), report);
      } else if (!input_ended_) {
        CheckStep(true);
        if (outcome_.report.empty() && step_ + 1 < walkthrough_.steps.size())
          Fail(walkthrough_.steps[step_ + 1], "the game ended before this line was typed");
      }
    }
    outcome_.passed = outcome_.report.empty();
    outcome_.transcript = ShownText(Text());
    if (!outcome_.transcript.empty() && outcome_.transcript.back() != '\n')
      outcome_.transcript += '\n';
    return std::move(outcome_);
  }

 protected:
  InputStatus FetchLine(InputKind, std::string& line) override {
    TakeAll();
    CheckStep(false);
    if (!outcome_.report.empty() || ++step_ >= walkthrough_.steps.size()) {
      input_ended_ = true;
      return InputStatus::kEnded;
    }
    step_trace_.clear();  // the trace of this line's answer begins
    line = *Step().typed;
    return InputStatus::kReady;
  }

  // The answer begins after the echo of the typed line.
  void LineEchoed() override {
    EndTakenLine();
    answer_start_ = Text().size();
  }

 private:
  const WalkthroughStep& Step() const { return walkthrough_.steps[step_]; }

  // Checks the answer to the current step: what the screen showed from the
  // end of its echo up to the cursor (the next prompt included).
  void CheckStep(bool ended) {
    const std::string_view shown = std::string_view(Text()).substr(answer_start_);
    const std::string flowed = FlowedText(shown);
    const std::string video = game_->settings.ColourMode
                                  ? VideoLine(*this, game_->state.FlagSet(flag::kPicture))
                                  : std::string();
    const Response response{flowed, video, &game_->state, ended};
    if (bless_) {
      Answer(shown, response);
      if (Step().typed) ++outcome_.steps_played;
      return;
    }
    for (const WalkthroughCheck& check : Step().checks) {
      const std::optional<std::string> wrong = CheckResponse(check, response);
      if (!wrong) continue;
      std::string report = "check: " + ShownText(check.source) + "\n  " + *wrong + "\nresponse:\n";
      std::size_t at = 0;
      while (at < shown.size()) {
        const std::size_t end = std::min(shown.find('\n', at), shown.size());
        report += "  | ";
        report += ShownText(shown.substr(at, end - at));
        report += '\n';
        at = end + 1;
      }
      Fail(Step(), report);
      return;
    }
    if (Step().typed) ++outcome_.steps_played;
  }

  // Keeps the answer to the current step for the blessing: its whole rows
  // (the open row where the next prompt stands is not the answer's, but at
  // the end of the program it is) and which of its checks hold.
  void Answer(std::string_view shown, const Response& response) {
    WalkthroughOutcome::Answer& answer = outcome_.answers.emplace_back();
    while (!shown.empty()) {
      const std::size_t end = shown.find('\n');
      if (end == std::string_view::npos && !response.ended) break;
      answer.rows.emplace_back(shown.substr(0, end));
      if (end == std::string_view::npos) break;
      shown.remove_prefix(end + 1);
    }
    for (const WalkthroughCheck& check : Step().checks)
      answer.holds.push_back(!CheckResponse(check, response));
  }

  void Fail(const WalkthroughStep& step, const std::string& what) {
    outcome_.report = walkthrough_.path + ":" + std::to_string(step.line) + ": ";
    outcome_.report +=
        step.typed ? "after > " + ShownText(*step.typed) : std::string("at the start-up");
    outcome_.report += "\n" + what;
    if (outcome_.report.back() != '\n') outcome_.report += '\n';
    if (trace_) {
      // Beside the mismatch: what the scan did with the line.
      outcome_.report += "trace:\n";
      std::size_t at = 0;
      while (at < step_trace_.size()) {
        const std::size_t end = std::min(step_trace_.find('\n', at), step_trace_.size());
        outcome_.report += "  " + step_trace_.substr(at, end - at) + "\n";
        at = end + 1;
      }
    }
  }

  const Walkthrough& walkthrough_;
  bool bless_ = false;
  Coverage* coverage_ = nullptr;
  std::string step_trace_;  // the trace since the current line was typed
  std::optional<ScanTrace> trace_;
  RunObservers observers_;
  MemoryPrinter printer_;
  MemorySystem system_;
  SplitMixRandom random_{walkthrough_.seed};
  Platform platform_;
  std::unique_ptr<Game> game_;
  WalkthroughOutcome outcome_;
  std::size_t step_ = 0;
  std::size_t answer_start_ = 0;
  bool input_ended_ = false;
};

// The game directory's files, read into memory, so that the run's saves
// and printer never touch the disk.
Result<MemoryFileSystem> GameFiles(const std::string& directory) {
  MemoryFileSystem files;
  std::error_code error;
  fs::directory_iterator it(directory, error);
  if (error) return Error{"cannot read the game directory " + directory};
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) return Error{"cannot read the game directory " + directory};
    if (!it->is_regular_file(error)) continue;
    Result<std::vector<std::uint8_t>> bytes = ReadToolFile(it->path().string());
    if (!bytes) return bytes.error();
    files.AddFile(it->path().filename().string(), std::string(bytes->begin(), bytes->end()));
  }
  return files;
}

// A game given as its source: compiled, the pictures made from their
// images as `korv compile` makes them, into memory; the reports of a
// source that does not compile.
Result<MemoryFileSystem> CompiledGameFiles(const std::string& source,
                                           std::optional<SourceMapFile>& map) {
  DiskFileReader reader;
  CompileResult result = Compile(source, reader);
  const std::vector<CompiledFile> compiled = CompiledFiles(source, result);
  if (!result.ok())
    return Error{"the game's source does not compile:\n" + result.diagnostics.Format()};
  MemoryFileSystem files;
  for (const CompiledFile& file : compiled)
    files.AddFile(file.name, std::string(file.bytes.begin(), file.bytes.end()));
  const std::string directory = fs::path(source).parent_path().string();
  map = SourceMapIn(SourceMapText(result, directory.empty() ? "." : directory),
                    directory.empty() ? "." : directory);
  return files;
}

bool IsSource(const std::string& game) {
  return fs::path(game).extension() == ".kvs";
}

// The game's files: a source compiled (once for the run, however many
// walkthroughs play it), or a directory's files; a directory without a
// database is said with the fix.
// The games of a run, each with its source map when it has one.
struct KnownGame {
  MemoryFileSystem files;
  std::optional<SourceMapFile> map;
};

Result<MemoryFileSystem> WalkthroughGame(const std::string& game,
                                         std::map<std::string, KnownGame>& known) {
  if (const auto found = known.find(game); found != known.end()) return found->second.files;
  if (IsSource(game)) {
    std::optional<SourceMapFile> map;
    Result<MemoryFileSystem> files = CompiledGameFiles(game, map);
    if (files) known.emplace(game, KnownGame{*files, std::move(map)});
    return files;
  }
  Result<MemoryFileSystem> files = GameFiles(game);
  if (files && files->FindByPattern(kDatabaseNamePattern))
    known.emplace(game, KnownGame{*files, SourceMapBeside(game)});
  if (files && !files->FindByPattern(kDatabaseNamePattern))
    return Error{"no adventure database (KRV??.DAT) in " + game +
                 "; name the game the walkthrough plays with a line `game NAME.kvs` (its "
                 "source) or `game DIR`, relative to the walkthrough, or give --game DIR"};
  return files;
}

WalkthroughOutcome PlayOn(const Walkthrough& walkthrough, MemoryFileSystem& files,
                          const RunWatch& watch = {}) {
  WalkthroughRun run(walkthrough, files, watch);
  return run.Play();
}

// The walkthrough with the game's answers written in, as --record writes
// them: after each typed line the rows the game answered; the author's own
// checks kept where they still hold, the texts to find among them given by
// the rows; a check that no longer holds kept as a comment that says so.
// Everything else of the file (its settings, comments, blank lines) stays.
std::string BlessedText(std::string_view original, const Walkthrough& walkthrough,
                        const WalkthroughOutcome& outcome, int& no_longer) {
  struct Place {
    std::size_t step = 0;
    int check = -1;  // -1: the typed line
  };
  std::map<int, Place> places;  // by line
  for (std::size_t s = 0; s < walkthrough.steps.size(); ++s) {
    const WalkthroughStep& step = walkthrough.steps[s];
    if (step.typed) places[step.line] = {s, -1};
    for (std::size_t c = 0; c < step.checks.size(); ++c)
      places[step.checks[c].line] = {s, static_cast<int>(c)};
  }
  std::string out;
  int number = 0;
  while (!original.empty()) {
    const std::size_t end = original.find('\n');
    const std::string_view line = original.substr(0, end);
    original = end == std::string_view::npos ? std::string_view{} : original.substr(end + 1);
    ++number;
    const auto place = places.find(number);
    if (place == places.end() || place->second.step >= outcome.answers.size()) {
      out.append(line).push_back('\n');
      continue;
    }
    const WalkthroughStep& step = walkthrough.steps[place->second.step];
    const WalkthroughOutcome::Answer& answer = outcome.answers[place->second.step];
    if (place->second.check < 0) {
      out += ::korv::WalkthroughStep(&*step.typed, answer.rows);
      continue;
    }
    const WalkthroughCheck& check = step.checks[static_cast<std::size_t>(place->second.check)];
    // The rows stand for the texts to find after a typed line.
    if (step.typed && check.kind == WalkthroughCheck::Kind::kText && !check.negated) continue;
    if (answer.holds[static_cast<std::size_t>(place->second.check)]) {
      out.append(line).push_back('\n');
    } else {
      ++no_longer;
      out += "# no longer holds: ";
      out.append(line).push_back('\n');
    }
  }
  return out;
}

// The game a walkthrough plays: --game for every file, else what the file
// names (relative to it), else its own directory.
std::string GameOf(const std::string& path, const Walkthrough& walkthrough,
                   const std::optional<std::string>& given) {
  if (given) return *given;
  const fs::path own = fs::path(path).parent_path();
  const std::string game = walkthrough.game_directory.empty()
                               ? own.string()
                               : (own / walkthrough.game_directory).lexically_normal().string();
  return game.empty() ? "." : game;
}

// Prints what each game's walkthroughs never reached, and writes the lcov
// file when one is named; false, said, when it cannot be written.
bool WriteCoverage(
    const ToolArguments& arguments, const std::string& file,
    const std::vector<std::pair<std::string, std::unique_ptr<Coverage>>>& coverages) {
  std::string lcov;
  for (const auto& [game, coverage] : coverages) {
    std::printf("coverage of %s: %s\n", ShownText(game).c_str(), coverage->SummaryLine().c_str());
    for (const std::string& line : coverage->Unreached())
      std::printf("  %s\n", ShownText(line).c_str());
    lcov += coverage->Lcov();
    if (!file.empty() && !coverage->HasMap())
      std::fprintf(stderr, "korv test: %s has no source map (%s): the lcov file leaves it out\n",
                   ShownText(game).c_str(), std::string(kSourceMapName).c_str());
  }
  if (file.empty()) return true;
  const Result<void> written = WriteToolFileAt(arguments.open_directory, file, lcov);
  if (!written) {
    std::fprintf(stderr, "korv test: %s\n", written.error().message.c_str());
    return false;
  }
  return true;
}

}  // namespace

WalkthroughOutcome PlayWalkthrough(const Walkthrough& walkthrough,
                                   const std::string& game_directory) {
  Result<MemoryFileSystem> files = GameFiles(game_directory);
  if (!files) return {false, 0, walkthrough.path + ": " + files.error().message + "\n", {}, {}};
  return PlayOn(walkthrough, *files);
}

int RunTestTool(const ToolArguments& arguments) {
  if (arguments.operands.empty()) {
    std::fputs("korv test: no walkthrough files given\n", stderr);
    return 2;
  }
  const std::optional<std::string> game = arguments.Value("--game");
  const bool show = arguments.Has("--show");
  const bool bless = arguments.Has("--bless");
  const bool trace = arguments.Has("--trace");
  const std::optional<std::string> coverage_file = arguments.Value("--coverage");
  std::map<std::string, KnownGame> known;
  // One coverage for each game, in the order first played.
  std::vector<std::pair<std::string, std::unique_ptr<Coverage>>> coverages;
  const auto coverage_of = [&](const std::string& name) -> Coverage* {
    if (!coverage_file) return nullptr;
    for (auto& [game_name, coverage] : coverages)
      if (game_name == name) return coverage.get();
    const auto found = known.find(name);
    coverages.emplace_back(
        name, std::make_unique<Coverage>(found == known.end() ? std::nullopt : found->second.map));
    return coverages.back().second.get();
  };
  int passed = 0;
  int failed = 0;
  for (const std::string& path : arguments.operands) {
    const auto start = std::chrono::steady_clock::now();
    WalkthroughOutcome outcome;
    Result<std::vector<std::uint8_t>> text = ReadToolFile(path);
    if (!text) {
      outcome.report = text.error().message + "\n";
    } else {
      Result<Walkthrough> walkthrough = ParseWalkthrough(
          path, std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
      if (!walkthrough) {
        outcome.report = walkthrough.error().message;
      } else {
        const std::string game_name = GameOf(path, *walkthrough, game);
        Result<MemoryFileSystem> files = WalkthroughGame(game_name, known);
        if (!files) {
          outcome.report = path + ": " + files.error().message + "\n";
        } else {
          const auto found = known.find(game_name);
          outcome = PlayOn(*walkthrough, *files,
                           {bless, trace, coverage_of(game_name),
                            found == known.end() ? nullptr : &found->second.map});
        }
        if (bless && outcome.report.empty()) {
          int no_longer = 0;
          const std::string blessed = BlessedText(
              std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
              *walkthrough, outcome, no_longer);
          const Result<void> written = WriteToolFileAt(arguments.open_directory, path, blessed);
          if (!written) {
            outcome.passed = false;
            outcome.report = written.error().message + "\n";
          } else {
            std::printf("blessed %s: %d check%s no longer hold%s\n", path.c_str(), no_longer,
                        no_longer == 1 ? "" : "s", no_longer == 1 ? "s" : "");
          }
        }
      }
    }
    const double elapsed_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (show) std::fwrite(outcome.transcript.data(), 1, outcome.transcript.size(), stdout);
    if (outcome.passed) {
      ++passed;
      std::printf("ok    %s: %d lines, %.1f ms\n", path.c_str(), outcome.steps_played, elapsed_ms);
    } else {
      ++failed;
      std::printf("FAIL  %s\n%s", path.c_str(), outcome.report.c_str());
    }
  }
  std::printf("%d walkthrough%s: %d passed, %d failed\n", passed + failed,
              passed + failed == 1 ? "" : "s", passed, failed);
  if (coverage_file && !WriteCoverage(arguments, *coverage_file, coverages)) return 1;
  return failed == 0 ? 0 : 1;
}

}  // namespace korv::authoring
