/*
 * Locates the demo adventure from the running program's own path and copies its files to the
 * player's data directory. File errors are collected in an error code: the search turns them into
 * a message, the copying into falling back on the installed directory.
 */
#include "program/demo.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "build_config.h"
#include "library/catalogue.h"

namespace korv {

namespace fs = std::filesystem;

Result<std::string> FindDemo() {
  const std::string name(kDemoName);
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return Error{"cannot find the demo adventure: the program's own path is unknown"};
  const fs::path program_directory = program.parent_path();
  // A program in /usr/bin looks under /usr/share/korv; the ".." is resolved in the text alone.
  fs::path demo = (program_directory / "../share/korv" / name).lexically_normal();
  if (fs::equivalent(program_directory, fs::path(kBuildDirectory), error))
    demo = fs::path(kBuildExamplesDirectory) / name;
  if (!fs::is_directory(demo, error)) return Error{"no demo adventure in " + demo.string()};
  return demo.string();
}

std::string DemoPlayDirectory(const std::string& installed) {
  const fs::path data = KorvDataDirectory();
  if (data.empty()) return installed;
  const fs::path copy = data / std::string(kDemoName);
  std::error_code error;
  fs::create_directories(copy, error);
  if (error) return installed;
  // Subdirectories are not descended into. A failed step ends the loop with error still set, which
  // the return below tests.
  for (fs::directory_iterator it(installed, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    fs::copy_file(it->path(), copy / it->path().filename(), fs::copy_options::overwrite_existing,
                  error);
    if (error) return installed;
  }
  return error ? installed : copy.string();
}

}  // namespace korv
