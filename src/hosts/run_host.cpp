/*
 * Turns the command line into one run of the game and its exit status. Help and version requests
 * end early; otherwise the directory is settled first, because the file system and the default
 * printer path are built from it. The console, printer, random source and the rest are then
 * gathered in one Platform, from which the Game is made and run. Usage errors, an unusable
 * directory and an unwritable screen log return 2, a demo that is not found returns 1, and
 * otherwise RunProgram decides.
 */
#include "hosts/run_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "game/game.h"
#include "game/startup.h"
#include "hosts/command_line.h"
#include "hosts/demo.h"
#include "hosts/plain/plain_console.h"
#include "hosts/posix_system.h"
#include "platform/file_printer.h"
#include "platform/host_file_system.h"
#include "platform/screen_log.h"
#include "platform/splitmix_random.h"

namespace korv {

namespace {

constexpr int kUsageStatus = 2;
constexpr int kFatalStatus = 1;

// Two draws fill the 64 bits: the first is shifted into the upper half, the second combined into
// the lower.
std::uint64_t EntropySeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// The error_code overload reports failure without a filesystem exception; the path is then used as
// given.
std::string Absolute(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

}  // namespace

int RunKorv(const std::vector<std::string>& arguments) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (!parsed.options) {
    std::fprintf(stderr, "korv: %s\n%s", parsed.error.c_str(), UsageText());
    return kUsageStatus;
  }
  const CommandLineOptions& options = *parsed.options;
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }

  // Paths of options are taken relative to the directory the program was
  // started in; DIR only becomes the game's current directory.
  std::string directory = options.directory.empty() ? "." : options.directory;
  // The demo's directory replaces one given on the command line.
  if (options.demo) {
    const Result<std::string> demo = FindDemo();
    if (!demo) {
      std::fprintf(stderr, "korv: %s\n", demo.error().message.c_str());
      return kFatalStatus;
    }
    directory = DemoPlayDirectory(demo.value());
  }
  struct stat info {};
  // stat follows links, so a link to a directory is accepted.
  if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "korv: cannot use directory %s\n%s", directory.c_str(), UsageText());
    return kUsageStatus;
  }
  HostFileSystem files(directory);
  const std::string printer_path = options.printer.empty()
                                       ? files.CurrentDirectory() + "/PRINTER.TXT"
                                       : Absolute(options.printer);

  PosixSystem system;
  PlainConsole console(STDIN_FILENO, stdout, [&system] { return system.InterruptRequested(); });
  FilePrinter printer(printer_path);
  // Presence is tested, not value, so a given seed of 0 is used.
  SplitMixRandom random(options.seed ? *options.seed : EntropySeed());
  ScreenLog log(console, console);
  Platform platform{console, console, printer, files, random, system, nullptr};
  if (!options.screen_log.empty()) {
    if (!log.Open(Absolute(options.screen_log))) {
      std::fprintf(stderr, "korv: cannot write the screen log %s\n", options.screen_log.c_str());
      return kUsageStatus;
    }
    // The watcher stays null unless a log was asked for and opened.
    platform.watcher = &log;
  }

  // Declared after the objects the platform is built from, the game is destroyed before them.
  auto game = std::make_unique<Game>(platform);
  game->settings.DeveloperMode = options.developer;
  game->settings.NoPause = options.no_pause;
  game->settings.Strict = options.strict;
  const int status = RunProgram(*game);
  console.Finish();
  // Flushed after Finish, so that output it leaves in the buffer goes out too.
  std::fflush(stdout);
  return status;
}

}  // namespace korv
