// Every fatal end of a run, through the real executable: one line on
// standard error that starts with "korv: ", names the file where there is
// one and says what is wrong; status 1 for a game that cannot be played,
// 2 for a command line that cannot be used (its usage text follows).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/action_table.h"
#include "support/adventure_builder.h"
#include "support/run_program.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The database text with one of its lines (counted from 0) replaced, or cut
// before that line when cut is set.
std::string EditedDatabase(std::size_t line, const std::string& replacement, bool cut = false) {
  const std::string text = testing::AdventureBuilder{}.Text();
  std::size_t at = 0;
  for (std::size_t i = 0; i < line; ++i) at = text.find("\r\n", at) + 2;
  if (cut) return text.substr(0, at);
  return text.substr(0, at) + replacement + text.substr(text.find("\r\n", at));
}

void WriteDatabase(const std::string& dir, const std::string& text) {
  std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << text;
}

TEST(FatalReports, EachFatalCaseHasItsOneLineAndStatus) {
  // Permissions are tried as an ordinary user: the superuser passes them.
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  testing::AdventureBuilder malformed;
  malformed.actions = testing::EncodeTable({{0, 100, {}, {{0}}, {1}}, {0, 100, {}, {{0}}, {130}}});
  malformed.actions[6] = static_cast<Int16>(malformed.actions[6] - 1);
  malformed.messages.resize(60, "a message");

  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> make;
    std::string arguments;  // "DIR" stands for the game's directory
    bool as_user;
    int status;
    std::string line;  // "DIR" stands for the game's directory
  };
  const Case cases[] = {
      {"no database", [](const std::string&) {}, "DIR", false, 1,
       "korv: DIR: no adventure database (KRV??.DAT) here; give the adventure's directory, or "
       "try korv --demo"},
      {"database not a regular file",
       [](const std::string& dir) { ::mkfifo((dir + "/KRV01.DAT").c_str(), 0644); }, "DIR", false,
       1, "korv: KRV01.DAT: not a regular file"},
      {"database not readable",
       [](const std::string& dir) {
         WriteDatabase(dir, testing::AdventureBuilder{}.Text());
         fs::permissions(dir + "/KRV01.DAT", fs::perms::none);
       },
       "DIR", true, 1, "korv: KRV01.DAT: cannot be read: Permission denied"},
      {"database read error",
       [](const std::string& dir) { fs::create_symlink("/proc/self/mem", dir + "/KRV01.DAT"); },
       "DIR", false, 1, "korv: KRV01.DAT: cannot be read while reading the header (byte 0)"},
      {"database ends early",
       [](const std::string& dir) { WriteDatabase(dir, EditedDatabase(19, "", true)); }, "DIR",
       false, 1, "korv: KRV01.DAT: input past end of file while reading the actions (byte "},
      {"header value beyond 16 bits",
       [](const std::string& dir) { WriteDatabase(dir, EditedDatabase(1, "99999")); }, "DIR", false,
       1, "korv: KRV01.DAT: header value HighestItem is 99999, outside -1 to "},
      {"malformed command list",
       [&malformed](const std::string& dir) { WriteDatabase(dir, malformed.Text()); }, "DIR", false,
       1, "korv: KRV01.DAT: malformed command list in action entry 1: "},
      {"directory not to be entered",
       [](const std::string& dir) {
         fs::create_directory(dir + "/locked");
         fs::permissions(dir + "/locked", fs::perms::none);
       },
       "DIR/locked", true, 2, "korv: cannot use directory DIR/locked: Permission denied"},
      {"directory a file", [](const std::string& dir) { std::ofstream(dir + "/plain") << "x"; },
       "DIR/plain", false, 2,
       "korv: DIR/plain: not a game directory, save file (SAVEGA.DAT to SAVEGD.DAT) or resume "
       "file (korv-resume.dat)"},
      {"screen log not to be created",
       [](const std::string& dir) { WriteDatabase(dir, testing::AdventureBuilder{}.Text()); },
       "--screen-log DIR/none/log DIR", false, 2,
       "korv: cannot write the screen log DIR/none/log: No such file or directory"},
  };
  const auto place = [](std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find("DIR")) != std::string::npos;) text.replace(at, 3, dir);
    return text;
  };
  for (const Case& c : cases) {
    const std::string dir = testing::ScratchDirectory("fatal");
    c.make(dir);
    // A time limit: a file that made the program wait would fail the case,
    // not hang the tests.
    const std::string launcher = "timeout 20 " + std::string(c.as_user ? as_user : "");
    const auto run = testing::RunKorvProgramWith(launcher, place(c.arguments, dir), "80\n", false);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    const std::string line = place(c.line, dir);
    EXPECT_EQ(FirstLine(run.err).substr(0, line.size()), line) << c.name;
    // Only a command line that cannot be used adds its usage.
    const std::string rest = run.err.substr(std::min(run.err.size(), run.err.find('\n') + 1));
    EXPECT_EQ(rest.rfind("usage: korv", 0) == 0, c.status == 2) << c.name << "\n" << run.err;
    fs::permissions(dir, fs::perms::owner_all);
    if (fs::exists(dir + "/locked")) fs::permissions(dir + "/locked", fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace korv
