/*
 * Runs korv to its end through the shell, with its input, output, errors and screen log as files
 * in a scratch directory made for that run and removed after it. Scratch directories are entered
 * in one static list as they are made, and its destructor removes what is left at a normal exit.
 * Their names carry the process id, which keeps test programs running at the same time apart.
 */
#include "support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace korv::testing {

namespace {
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

// The scratch directories a test program made, removed when it ends, also
// when a test ends early (a failed assertion returns before its own
// removal): each run of the suite leaves nothing in the temporary
// directory. Only the process that made them removes them, never a child
// forked from it.
class ScratchDirectories {
 public:
  ~ScratchDirectories() {
    if (::getpid() != owner_) return;
    // The overload with an error code does not throw for a directory that cannot be removed, so
    // the loop goes on to the rest.
    std::error_code ignored;
    for (const std::filesystem::path& dir : made_) std::filesystem::remove_all(dir, ignored);
  }
  void Add(const std::filesystem::path& dir) {
    if (std::find(made_.begin(), made_.end(), dir) == made_.end()) made_.push_back(dir);
  }

 private:
  // Taken when the first scratch directory is made; a child forked before that builds a list of
  // its own.
  pid_t owner_ = ::getpid();
  std::vector<std::filesystem::path> made_;
};

std::string ScratchDirectory(const std::string& name) {
  static ScratchDirectories made;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("korv-test-" + std::to_string(::getpid()) + "-" + name);
  // A second call with the same name empties the directory the first one returned, so names in use
  // together must differ.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  made.Add(dir);
  return dir.string();
}

std::string ExampleCopy(const std::string& name, const std::string& example) {
  const std::string dir = ScratchDirectory(name);
  const std::filesystem::path from = std::string(KORV_SOURCE_DIR) + "/examples/" + example;
  // Subdirectories of the example are left out.
  for (const auto& file : std::filesystem::directory_iterator(from))
    if (file.is_regular_file())
      std::filesystem::copy_file(file.path(), dir / file.path().filename());
  return dir;
}

ProgramRun RunKorvProgram(const std::string& arguments, const std::string& input, bool with_log) {
  return RunKorvProgramWith("", arguments, input, with_log);
}

ProgramRun RunKorvProgramWith(const std::string& launcher, const std::string& arguments,
                              const std::string& input, bool with_log) {
  static int counter = 0;
  const std::string dir = ScratchDirectory("run" + std::to_string(++counter));
  const std::string in = dir + "/in", out = dir + "/out", err = dir + "/err", log = dir + "/log";
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // shell opens it.
  std::ofstream(in, std::ios::binary) << input;
  // Nothing is quoted: the shell splits the launcher and the arguments into words, and a caller
  // must quote what holds blanks. The launcher "env -C DIR" gives "env -C DIR korv ...", and the
  // redirections apply to the launcher too.
  std::string command = (launcher.empty() ? "" : launcher + " ") + std::string(KORV_EXECUTABLE) +
                        (with_log ? " --screen-log " + log : "") + " " + arguments + " <" + in +
                        " >" + out + " 2>" + err;
  ProgramRun run;
  const int raw = std::system(command.c_str());
  // -1 lies outside the exit codes 0 to 255, so it cannot be taken for one.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  if (with_log) run.screen_log = ReadAll(log);
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace korv::testing
