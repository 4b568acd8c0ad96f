// The game's database found in a directory by its name, through the real
// executable: the names of the original games (KRV01A.DAT) as well as the
// compiler's (KRV01.DAT), and the first in name order of two.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "support/adventure_builder.h"
#include "support/run_program.h"

namespace korv {
namespace {

// A database whose one room is described with its own words.
void WriteDatabase(const std::string& dir, const std::string& name, const std::string& room) {
  testing::AdventureBuilder builder;
  builder.messages = {room};
  std::ofstream(dir + "/" + name, std::ios::binary) << builder.Text();
}

TEST(DatabaseName, PlaysEitherNamingAndTheFirstOfTwo) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> databases;  // file name, room words
    const char* played;
  };
  const Case cases[] = {
      {"compiled", {{"KRV01.DAT", "ROOM OF ONE"}}, "ROOM OF ONE"},
      {"original", {{"KRV01A.DAT", "ROOM OF ONE"}}, "ROOM OF ONE"},
      {"lower-case", {{"krv52b.dat", "ROOM OF ONE"}}, "ROOM OF ONE"},
      {"two", {{"KRV02.DAT", "ROOM OF TWO"}, {"KRV01A.DAT", "ROOM OF ONE"}}, "ROOM OF ONE"},
  };
  for (const Case& c : cases) {
    const std::string dir = testing::ScratchDirectory(std::string("database-name-") + c.name);
    for (const auto& [file, room] : c.databases) WriteDatabase(dir, file, room);
    const testing::ProgramRun run = testing::RunKorvProgram(dir, "80\n");
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_NE(run.screen_log.find(c.played), std::string::npos) << c.name << ": " << run.screen_log;
    const char* other = std::string(c.played) == "ROOM OF ONE" ? "ROOM OF TWO" : "ROOM OF ONE";
    EXPECT_EQ(run.screen_log.find(other), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace korv
