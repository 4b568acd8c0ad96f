#include "program/run_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "base/name_matching.h"
#include "base/splitmix_random.h"
#include "comforts/comforts.h"
#include "comforts/screen_log.h"
#include "comforts/session.h"
#include "comforts/snapshot_writer.h"
#include "comforts/watcher_fan_out.h"
#include "hosts/front_end.h"
#include "hosts/posix/file_printer.h"
#include "hosts/posix/host_file_system.h"
#include "program/command_line.h"
#include "program/config.h"
#include "program/demo.h"
#include "program/game_argument.h"
#include "program/library_commands.h"
#include "program/run_summary.h"
#include "state/game.h"
#include "tools/scan_trace.h"
#include "state/program_exit.h"

namespace korv {

namespace {

constexpr int kFatalStatus = 1;
constexpr int kUsageStatus = 2;

std::uint64_t EntropySeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// The usage text and the front-ends of this build, the default marked.
std::string Usage(std::span<const FrontEndEntry> built) {
  std::string text = UsageText();
  text += ComfortUsageText();
  text += FrontEndUsage(built, DefaultFrontEnd(CurrentSurroundings(), built));
  return text;
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

// The program's session: the screen log and the snapshots as the command
// line asks for them, the comforts, and the front-end given back at the end.
class ProgramSession : public SessionComforts {
 public:
  ProgramSession(const CommandLineOptions& options, FrontEnd& front_end, std::string game_directory,
                 std::uint64_t seed, bool interactive, std::span<const FrontEndEntry> built)
      : options_(options),
        front_end_(front_end),
        game_directory_(std::move(game_directory)),
        seed_(seed),
        interactive_(interactive),
        built_(built) {}

  bool Open(Platform& platform) override {
    CellConsole& console = front_end_.Screen();
    if (!options_.screen_log.empty()) {
      if (!log_.Open(Absolute(options_.screen_log))) {
        const std::string why = std::strerror(errno);
        // Said once the terminal is given back, so the lines are seen.
        after_finish_ = "korv: cannot write the screen log " + options_.screen_log + ": " + why +
                        "\n" + Usage(built_);
        return false;
      }
      watchers_.Add(log_);
    }
    // Made only when asked for: its image is half a megabyte.
    if (!options_.snapshots.empty()) {
      snapshots_ = std::make_unique<SnapshotWriter>(console, console);
      const Result<void> opened = snapshots_->Open(Absolute(options_.snapshots));
      if (!opened) {
        after_finish_ = "korv: cannot write snapshots: " + opened.error().message + "\n";
        return false;
      }
      watchers_.Add(*snapshots_);
    }
    if (options_.trace && !OpenTrace()) return false;
    if (!comforts_.Open(options_.comforts, interactive_, console, game_directory_, seed_,
                        options_.developer))
      return false;
    comforts_.Watch(watchers_);
    front_end_.ShowMapFrom(&comforts_.Map());
    if (!watchers_.Empty()) platform.watcher = &watchers_;
    opened_ = true;
    return true;
  }

  void Begin(Game& game) override {
    comforts_.Begin(game);
    if (trace_) game.scan_observer = trace_.get();
  }

  bool Resume(std::optional<ResumeRecord>& record) override { return comforts_.Resume(record); }

  bool StartAgainAfter(std::string_view refusal) override {
    (void)refusal;
    return false;
  }

  int Finish(int status) override {
    bool records_whole = !opened_ || comforts_.Finish();
    if (trace_file_) {
      const int error = trace_->WriteError();
      if ((std::fclose(trace_file_) != 0 || error != 0) && records_whole) {
        after_finish_ += "korv: cannot write the trace " + options_.trace_file + ": " +
                         std::strerror(error != 0 ? error : errno) + "\n";
        records_whole = false;
      }
      trace_file_ = nullptr;
    }
    const int finished = front_end_.Finish(status);
    std::fputs(after_finish_.c_str(), stderr);
    const bool snapshot_failed = opened_ && snapshots_ && snapshots_->FirstFailure();
    if (snapshot_failed)
      std::fprintf(stderr, "korv: a snapshot could not be written: %s\n",
                   snapshots_->FirstFailure()->message.c_str());
    // Play went on, but a script must see that its record is not whole.
    return finished == 0 && (!records_whole || snapshot_failed) ? kFatalStatus : finished;
  }

 private:
  // The trace names entries by their source lines when the source map is
  // beside the database.
  bool OpenTrace() {
    std::FILE* out = stderr;
    if (!options_.trace_file.empty()) {
      trace_file_ = std::fopen(Absolute(options_.trace_file).c_str(), "w");
      if (!trace_file_) {
        after_finish_ = "korv: cannot write the trace " + options_.trace_file + ": " +
                        std::strerror(errno) + "\n";
        return false;
      }
      out = trace_file_;
    }
    trace_ =
        std::make_unique<authoring::ScanTrace>(out, authoring::SourceMapBeside(game_directory_));
    return true;
  }

  const CommandLineOptions& options_;
  FrontEnd& front_end_;
  std::string game_directory_;
  std::uint64_t seed_ = 0;
  bool interactive_ = false;
  std::span<const FrontEndEntry> built_;  // for the usage text
  ScreenLog log_{front_end_.Screen(), front_end_.Screen()};
  std::unique_ptr<SnapshotWriter> snapshots_;
  Comforts comforts_;
  WatcherFanOut watchers_;
  bool opened_ = false;
  std::string after_finish_;         // what is said once the front-end is finished
  std::FILE* trace_file_ = nullptr;  // --trace-file; the trace goes to standard error without
  std::unique_ptr<authoring::ScanTrace> trace_;
};

}  // namespace

int RunKorv(const std::vector<std::string>& arguments) {
  const std::span<const FrontEndEntry> built = BuiltFrontEnds();
  const ParsedCommandLine parsed = WithConfiguration(arguments, ParseCommandLine(arguments));
  if (!parsed.options) {
    std::fprintf(stderr, "korv: %s\n%s", parsed.error.c_str(), Usage(built).c_str());
    return kUsageStatus;
  }
  // A copy: a resume file given as DIR asks for the resume.
  CommandLineOptions options = *parsed.options;
  if (options.comforts.config_path) {
    std::printf("%s\n", ConfigPath().c_str());
    return 0;
  }
  if (options.help) {
    std::fputs(Usage(built).c_str(), stdout);
    return 0;
  }
  if (options.completion_words) {
    std::fputs(FrontEndCompletionWords(built).c_str(), stdout);
    return 0;
  }
  const std::string ui =
      options.ui.empty() ? std::string(DefaultFrontEnd(CurrentSurroundings(), built)) : options.ui;
  const FrontEndEntry* front_end_entry = FindFrontEnd(built, ui);
  if (!front_end_entry) {
    std::fprintf(stderr, "korv: unknown front-end: %s\n%s", ui.c_str(), Usage(built).c_str());
    return kUsageStatus;
  }
  if (options.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }

  // Paths of options are taken relative to the directory the program was
  // started in; DIR only becomes the game's current directory.
  std::string directory = options.directory.empty() ? "." : options.directory;
  if (options.demo) {
    const Result<std::string> demo = FindDemo();
    if (!demo) {
      std::fprintf(stderr, "korv: %s\n", demo.error().message.c_str());
      return kFatalStatus;
    }
    directory = DemoPlayDirectory(demo.value());
  }
  // A save file or the resume file given in place of the directory starts
  // the game of its directory; any other file is refused before the game
  // starts.
  struct stat info {};
  GameArgument game_file;
  if (!options.directory.empty() && ::stat(directory.c_str(), &info) == 0 &&
      !S_ISDIR(info.st_mode)) {
    const std::optional<GameArgument> named = GameFileArgument(directory);
    if (!named) {
      std::fprintf(stderr, "korv: %s\n%s", NotAGameFileText(directory).c_str(),
                   Usage(built).c_str());
      return kUsageStatus;
    }
    if (named->save_area != '\0' && options.comforts.resume) {
      std::fprintf(stderr,
                   "korv: %s: a save file starts the game afresh; give it without --resume\n%s",
                   directory.c_str(), Usage(built).c_str());
      return kUsageStatus;
    }
    game_file = *named;
    directory = game_file.directory;
    options.comforts.resume = options.comforts.resume || game_file.resume;
  }
  // The directory must be one that can be entered and listed: the game's
  // files are looked for in it.
  const bool usable = ::stat(directory.c_str(), &info) == 0 &&
                      (S_ISDIR(info.st_mode) || (errno = ENOTDIR, false)) &&
                      ::access(directory.c_str(), R_OK | X_OK) == 0;
  if (!usable) {
    const std::string why = std::strerror(errno);
    // A save or resume file that is not there is said as such, not as a
    // directory.
    if (!options.directory.empty() && game_file.file_name.empty() && GameFileArgument(directory)) {
      std::fprintf(stderr, "korv: cannot read %s: %s\n%s", directory.c_str(), why.c_str(),
                   Usage(built).c_str());
      return kUsageStatus;
    }
    std::fprintf(stderr, "korv: cannot use directory %s: %s\n%s", directory.c_str(), why.c_str(),
                 Usage(built).c_str());
    return kUsageStatus;
  }
  HostFileSystem files(directory);
  FrontEndOptions front_end_options;
  front_end_options.settings = options.front_end;
  front_end_options.presentation = options.comforts.presentation;
  front_end_options.verbose = options.verbose;
  // The help screen's summary, for the front-ends that show one.
  if (front_end_entry->interactive) front_end_options.help = RunSummary(options, ui);
  std::unique_ptr<FrontEnd> front_end;
  auto start_front_end = [&] {
    std::string why;
    front_end = front_end_entry->start(front_end_options, why);
    if (!front_end)
      std::fprintf(stderr, "korv: cannot start the %s front-end: %s\n", ui.c_str(), why.c_str());
    return front_end != nullptr;
  };
  // Started with no game where no game is, a window or a terminal shows the
  // library to choose one from; scripts and the headless front-end are
  // told that there is no game, as before.
  if (options.directory.empty() && !options.demo && !options.developer &&
      front_end_entry->interactive && !files.HoldsMatch(kDatabaseNamePattern)) {
    if (!start_front_end()) return kFatalStatus;
    bool left = false;
    const std::optional<LibraryChoice> choice = ChooseFromLibrary(*front_end, left);
    // Escape leaves as the game's end does; Ctrl+C as an interrupt.
    if (left)
      return front_end->Finish(front_end->Host().InterruptRequested() ? kInterruptStatus : 0);
    if (choice) {
      directory = choice->directory;
      if (choice->demo) {
        const Result<std::string> demo = FindDemo();
        if (demo) directory = DemoPlayDirectory(demo.value());
      }
      options.comforts.resume = options.comforts.resume || choice->resume;
      files = HostFileSystem(directory);
    } else {
      front_end->Finish(0);
      front_end.reset();
    }
  }
  // A directory without a game is said at once, before the start-up
  // questions, with what to do. The database may still be replaced before
  // the game loads it, where the load says so. In developer mode the
  // questions name the game's directories themselves.
  if (!options.developer && !files.HoldsMatch(kDatabaseNamePattern)) {
    if (front_end) front_end->Finish(kFatalStatus);
    std::error_code error;
    // A game chosen from the library may have gone since it was listed.
    const std::string named = options.directory.empty() && !front_end
                                  ? std::filesystem::current_path(error).string()
                                  : directory;
    std::fprintf(stderr,
                 "korv: %s: no adventure database (KRV??.DAT) here; give the adventure's "
                 "directory, or try korv --demo\n",
                 named.empty() ? "." : named.c_str());
    return kFatalStatus;
  }
  // The game reads the first save file whose name matches without regard to
  // case: it must be the one named.
  if (game_file.save_area != '\0') {
    const std::string wanted = std::string("SAVEG") + game_file.save_area + ".DAT";
    const std::optional<std::string> read = files.FindName(wanted);
    if (read != game_file.file_name) {
      std::fprintf(stderr, "korv: %s: the game would restore %s in its place\n%s",
                   options.directory.c_str(), read ? read->c_str() : wanted.c_str(),
                   Usage(built).c_str());
      return kUsageStatus;
    }
  }
  const std::string printer_path = options.printer.empty()
                                       ? files.CurrentDirectory() + "/PRINTER.TXT"
                                       : Absolute(options.printer);

  front_end_options.adventure = std::filesystem::path(files.CurrentDirectory()).filename().string();
  if (!front_end && !start_front_end()) return kFatalStatus;
  // A game played where a player sits joins the library (scripts and tests
  // leave it alone).
  if (front_end_entry->interactive) {
    const Result<void> noted =
        RecordPlay(ProgramLibraryPlaces(), files.CurrentDirectory(), std::time(nullptr));
    if (!noted) front_end->Host().ReportLine("korv: " + noted.error().message);
  }
  FilePrinter printer(printer_path, &front_end->Host());
  const std::uint64_t seed = options.seed ? *options.seed : EntropySeed();
  SplitMixRandom random(seed);
  CellConsole& console = front_end->Screen();
  Platform platform{console, console, printer, files, random, front_end->Host(), nullptr};
  ProgramSession session(options, *front_end, files.CurrentDirectory(), seed,
                         front_end_entry->interactive, built);
  const SessionSettings settings{.developer = options.developer,
                                 .no_pause = options.no_pause,
                                 .strict = options.strict,
                                 .start_area = game_file.save_area};
  // The program's comforts never start again: a snapshot of another game
  // ends the run.
  return RunSession(platform, settings, session).value_or(kFatalStatus);
}

}  // namespace korv
