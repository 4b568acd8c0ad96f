// Report lines through the real executable: a report that quotes a file
// shows the file's control characters escaped, in whatever form they come,
// so that no file can drive the terminal standard error is read on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_program.h"

namespace korv {
namespace {

TEST(ReportLines, ASaveFieldsControlsAreShownEscaped) {
  const std::string dir = testing::ScratchDirectory("report-controls");
  for (const auto& file :
       std::filesystem::directory_iterator(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse"))
    if (file.is_regular_file())
      std::filesystem::copy_file(file.path(), dir + "/" + file.path().filename().string());
  const struct {
    std::string field;  // the first number of the save
    std::string shown;
  } cases[] = {
      {"\x1b]0;PWNED\x07", "\\x1b]0;PWNED\\x07"},
      {"\x9d"
       "0;PWNED\x9c",
       "\\x9d0;PWNED\\x9c"},
      {"\xc2\x9d"
       "0;PWNED\xc2\x9c",
       "\\xc2\\x9d0;PWNED\\xc2\\x9c"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir + "/SAVEGA.DAT", std::ios::binary) << " " << c.field << " \r\n 0 \r\n";
    const auto run = testing::RunKorvProgram("--no-pause " + dir, "80\ny\na\n", false);
    EXPECT_EQ(run.err,
              "korv: restore refused SAVEGA.DAT: number 1 of the save file is not a number: " +
                  c.shown + "\n");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
