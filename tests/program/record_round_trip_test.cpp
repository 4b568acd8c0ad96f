// What --record writes reads back, in korv test, as the texts the screen
// showed: a row is escaped wherever the walkthrough reader would take it
// for something else, blanks before its first sign included.

#include <gtest/gtest.h>

#include <string>

#include "comforts/walkthrough_recorder.h"
#include "tools/walkthrough.h"

namespace korv {
namespace {

TEST(Record, EveryAnswerRowReadsBackAsTheTextItShows) {
  const char* const kRows[] = {
      "  !Not here", "!Not here", "   /usr/", "  #7 of 9", "  > ahead", "  @ end",
      "  @@ video",  "\\back",    " \\back",  "\t!tabbed", "plain",     "a ! b / c",
      "/i",          "  !",       "! /x/",    "#",         ">",         "@",
  };
  const std::string typed = "LOOK";
  for (const char* row : kRows) {
    const std::string step = WalkthroughStep(&typed, {row});
    const Result<authoring::Walkthrough> read =
        authoring::ParseWalkthrough("w.walk", "> 80\n" + step);
    ASSERT_TRUE(read) << row << "\n" << step << read.error().message;
    ASSERT_EQ(read->steps.size(), 3u) << row;
    const std::vector<authoring::WalkthroughCheck>& checks = read->steps.back().checks;
    ASSERT_EQ(checks.size(), 1u) << row << "\n" << step;
    EXPECT_EQ(checks[0].kind, authoring::WalkthroughCheck::Kind::kText) << row;
    EXPECT_FALSE(checks[0].negated) << row;
    const std::string shown = authoring::FlowedText(row);
    EXPECT_EQ(checks[0].text, shown) << row;
    EXPECT_EQ(authoring::CheckResponse(checks[0], {shown, "", nullptr, false}), std::nullopt)
        << row;
  }
}

}  // namespace
}  // namespace korv
