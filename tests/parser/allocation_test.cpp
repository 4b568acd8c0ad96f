// Parsing a line reuses the parser's buffers: counting every allocation of
// this test program shows that an ordinary line allocates nothing.
#include "parser_fixture.h"
#include "support/counted_allocations.h"

namespace korv::testing {
namespace {

TEST_F(ParserTest, OrdinaryLinesAllocateNothing) {
  Substitutions({",THE,AN,", ",GRAB,PICK UP,=TAKE,"});
  const char* lines[] = {"GRAB THE LAMP, KEY AND SWORD; THEN DROP IT!",
                         "CUT THE ROPE WITH SWORD KEY", "QUICKLY PICK UP LAMP KEY", "AGAIN"};
  for (int round = 0; round < 2; ++round) {
    for (const char* line : lines) {
      game.parser.CommandLine.assign(line);
      const long before = allocations;
      game.parser.CommandRejected = false;
      ScanCommandLine(game);
      for (int command = 0; command <= kHighestWordIndex; ++command) {
        if (game.parser.NextCommandStart != 0) MovePendingCommand(game);
        game.parser.NextCommandStart = 0;
        AnalyseCommand(game);
        if (game.parser.CommandRejected || game.parser.NextCommandStart == 0) break;
      }
      // The first round may size the buffers; the second must not allocate.
      if (round == 1) {
        EXPECT_EQ(allocations - before, 0) << line;
      }
    }
  }
}

}  // namespace
}  // namespace korv::testing
