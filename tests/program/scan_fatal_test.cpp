// A malformed command list stops the program itself: exit status 1 and one
// report line naming the entry.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/action_table.h"
#include "support/adventure_builder.h"

namespace korv::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ScanFatal, AMalformedCommandListEndsTheProgram) {
  const fs::path dir =
      fs::temp_directory_path() / ("korv_scan_fatal_" + std::to_string(::getpid()));
  fs::create_directories(dir);

  // The opening automatic scan runs an entry whose header declares one
  // command element where message code 130 takes two.
  AdventureBuilder adventure;
  adventure.actions = testing::EncodeTable({{0, 100, {}, {{0}}, {1}}, {0, 100, {}, {{0}}, {130}}});
  adventure.actions[6] = static_cast<Int16>(adventure.actions[6] - 1);
  adventure.messages.resize(60, "a message");
  {
    std::ofstream out(dir / "KRV001.DAT", std::ios::binary);
    out << adventure.Text();
  }
  std::ofstream(dir / "input.txt") << "80\nLOOK\n";

  const std::string command = std::string("'") + KORV_EXECUTABLE + "' --ui plain --seed 1 '" +
                              dir.string() + "' < '" + (dir / "input.txt").string() + "' > '" +
                              (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() +
                              "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string report = ReadFile(dir / "err.txt");
  EXPECT_NE(report.find("malformed command list in action entry 1"), std::string::npos) << report;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korv::testing
