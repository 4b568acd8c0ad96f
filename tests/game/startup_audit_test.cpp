// The start-up dialogue and the memory report: which lines are printed as
// they stand rather than through the word-wrapping writer.
#include <gtest/gtest.h>

#include "game/startup.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::TestHost;

TEST(StartupLines, DebugHintIsPrintedAsItStands) {
  // The hint is 39 characters: through the writer its blank would fill the
  // 40th column and leave an extra empty row before the question.
  TestHost host;
  host.game->settings.DeveloperMode = true;
  RunProgram(*host.game);  // the input ends at the columns question
  int hint = 0;
  for (int row = 1; row <= kLastTextRow; ++row)
    if (host.Row(row) == "Debug to skip opening commands reply -1") hint = row;
  ASSERT_NE(hint, 0) << host.Screen();
  EXPECT_EQ(host.Row(hint + 1), "");
  EXPECT_EQ(host.Row(hint + 2), "How many columns(40/80)?");
  EXPECT_EQ(host.console.Row(), hint + 2);
}

TEST(StartupLines, MemoryReportNeitherPagesNorReachesThePrinter) {
  // As on a new game after the last one ended on the window's last row,
  // with pictures shown and the printer echo still on.
  TestHost host;
  host.SetWidth(40, true);
  host.game->parser.PrinterEcho = true;
  host.console.SetCursor(24, 1);
  MemoryReport(*host.game);
  EXPECT_EQ(host.console.key_waits, 0);
  EXPECT_EQ(host.printer.text, "");
  EXPECT_EQ(host.Row(23), "Memory/string free 60000");
  EXPECT_EQ(host.console.Row(), 24);
  EXPECT_EQ(host.console.Column(), 1);
}

}  // namespace
}  // namespace korv
