#include "program/run_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "base/splitmix_random.h"
#include "comforts/comforts.h"
#include "comforts/screen_log.h"
#include "comforts/snapshot_writer.h"
#include "comforts/watcher_fan_out.h"
#include "game/game.h"
#include "game/startup.h"
#include "hosts/front_end.h"
#include "hosts/posix/file_printer.h"
#include "hosts/posix/host_file_system.h"
#include "program/command_line.h"
#include "program/config.h"
#include "program/demo.h"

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
  text += "front-ends of this build (default here: ";
  text += DefaultFrontEnd(CurrentSurroundings(), built);
  text += "):\n";
  for (const FrontEndEntry& entry : built) {
    std::string line = "  " + std::string(entry.name);
    line.resize(std::max<std::size_t>(line.size() + 1, 22), ' ');
    text += line + std::string(entry.summary) + "\n";
  }
  return text;
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

}  // namespace

int RunKorv(const std::vector<std::string>& arguments) {
  const std::span<const FrontEndEntry> built = BuiltFrontEnds();
  const ParsedCommandLine parsed = WithConfiguration(arguments, ParseCommandLine(arguments));
  if (!parsed.options) {
    std::fprintf(stderr, "korv: %s\n%s", parsed.error.c_str(), Usage(built).c_str());
    return kUsageStatus;
  }
  const CommandLineOptions& options = *parsed.options;
  if (options.comforts.config_path) {
    std::printf("%s\n", ConfigPath().c_str());
    return 0;
  }
  if (options.help) {
    std::fputs(Usage(built).c_str(), stdout);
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
  // The directory must be one that can be entered and listed: the game's
  // files are looked for in it.
  struct stat info {};
  const bool usable = ::stat(directory.c_str(), &info) == 0 &&
                      (S_ISDIR(info.st_mode) || (errno = ENOTDIR, false)) &&
                      ::access(directory.c_str(), R_OK | X_OK) == 0;
  if (!usable) {
    const std::string why = std::strerror(errno);
    std::fprintf(stderr, "korv: cannot use directory %s: %s\n%s", directory.c_str(), why.c_str(),
                 Usage(built).c_str());
    return kUsageStatus;
  }
  HostFileSystem files(directory);
  const std::string printer_path = options.printer.empty()
                                       ? files.CurrentDirectory() + "/PRINTER.TXT"
                                       : Absolute(options.printer);

  FrontEndOptions front_end_options;
  front_end_options.adventure = std::filesystem::path(files.CurrentDirectory()).filename().string();
  front_end_options.scale = options.scale;
  front_end_options.full_screen = options.full_screen;
  front_end_options.presentation = options.comforts.presentation;
  std::string why;
  front_end_options.pictures = options.pictures;
  const std::unique_ptr<FrontEnd> front_end = front_end_entry->start(front_end_options, why);
  if (!front_end) {
    std::fprintf(stderr, "korv: cannot start the %s front-end: %s\n", ui.c_str(), why.c_str());
    return kFatalStatus;
  }
  CellConsole& console = front_end->Screen();
  FilePrinter printer(printer_path, &front_end->Host());
  const std::uint64_t seed = options.seed ? *options.seed : EntropySeed();
  SplitMixRandom random(seed);
  ScreenLog log(console, console);
  WatcherFanOut watchers;
  if (!options.screen_log.empty()) {
    if (!log.Open(Absolute(options.screen_log))) {
      const std::string why = std::strerror(errno);
      // The terminal is given back first, so the lines are seen.
      const int status = front_end->Finish(kUsageStatus);
      std::fprintf(stderr, "korv: cannot write the screen log %s: %s\n%s",
                   options.screen_log.c_str(), why.c_str(), Usage(built).c_str());
      return status;
    }
    watchers.Add(log);
  }
  // Made only when asked for: its image is half a megabyte.
  std::unique_ptr<SnapshotWriter> snapshots;
  if (!options.snapshots.empty()) {
    snapshots = std::make_unique<SnapshotWriter>(console, console);
    const Result<void> opened = snapshots->Open(Absolute(options.snapshots));
    if (!opened) {
      const int status = front_end->Finish(kUsageStatus);
      std::fprintf(stderr, "korv: cannot write snapshots: %s\n", opened.error().message.c_str());
      return status;
    }
    watchers.Add(*snapshots);
  }
  Comforts comforts;
  if (!comforts.Open(options.comforts, ui != "plain", console, files.CurrentDirectory(), seed,
                     options.developer))
    return front_end->Finish(kUsageStatus);
  comforts.Watch(watchers);
  front_end->ShowMapFrom(&comforts.Map());
  Platform platform{console, console, printer, files, random, front_end->Host(), nullptr};
  if (!watchers.Empty()) platform.watcher = &watchers;

  auto game = std::make_unique<Game>(platform);
  game->settings.DeveloperMode = options.developer;
  game->settings.NoPause = options.no_pause;
  game->settings.Strict = options.strict;
  const int status = comforts.Run(*game);
  comforts.Finish();
  const int finished = front_end->Finish(status);
  if (snapshots && snapshots->FirstFailure())
    std::fprintf(stderr, "korv: a snapshot could not be written: %s\n",
                 snapshots->FirstFailure()->message.c_str());
  return finished;
}

}  // namespace korv
