#include "output/writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/splitmix_random.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::TestHost;

TEST(Writer, WrapsWordsAtTheScreenWidth) {
  for (int width : {40, 80}) {
    TestHost host;
    host.SetWidth(width);
    std::string text;
    for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + " ";
    PrintWrapped(*host.game, text);
    for (int row = 1; row <= 4; ++row) {
      const std::string line = host.Row(row);
      EXPECT_LE(static_cast<int>(line.size()), width) << width;
      EXPECT_NE(line.back(), ' ');
    }
    // No word is cut: every word stands whole on some row.
    EXPECT_EQ(host.Row(1).rfind("word0 word1", 0), 0u);
  }
}

TEST(Writer, AWordWhoseBlankReachesTheLastColumnStillFits) {
  TestHost host;
  host.SetWidth(40);
  PrintWrapped(*host.game, std::string(39, 'a'));
  // 39 letters and the blank fill the row; the cursor continues below.
  EXPECT_EQ(host.Row(1), std::string(39, 'a'));
  EXPECT_EQ(host.console.Row(), 2);
  EXPECT_EQ(host.console.Column(), 1);
  PrintWrapped(*host.game, "\\\\.");
  // The step back from column 1 goes to the last column of the row above,
  // so the full stop replaces the last letter and its blank ends the row.
  EXPECT_EQ(host.Row(1), std::string(38, 'a') + ".");
  EXPECT_EQ(host.console.Row(), 2);
}

TEST(Writer, LeadingBackslashesJoinOntoThePreviousText) {
  TestHost host;
  host.SetWidth(40);
  PrintWrapped(*host.game, "lamp,");
  PrintWrapped(*host.game, "\\\\.");
  EXPECT_EQ(host.Row(1), "lamp.");
  EXPECT_EQ(host.console.Column(), 7);
}

TEST(Writer, StepBackAtTheTopLeftCornerStays) {
  TestHost host;
  host.SetWidth(40);
  host.game->parser.PrinterEcho = true;
  PrintWrapped(*host.game, "\\x");
  EXPECT_EQ(host.Row(1), "x");
  EXPECT_EQ(host.printer.text, "\x7Fx ");
}

TEST(Writer, BackQuotesBecomeDoubleQuotesAndBlanksCollapse) {
  TestHost host;
  host.SetWidth(40);
  PrintWrapped(*host.game, "say `hi`    now");
  EXPECT_EQ(host.Row(1), "say \"hi\" now");
  PrintWrapped(*host.game, "");
  EXPECT_EQ(host.console.Column(), 15);  // an empty text prints one blank
}

TEST(Writer, TwoBlanksAnywhereInATextPrintAsOne) {
  for (std::size_t at = 0; at <= 20; ++at) {
    TestHost host;
    host.SetWidth(80);
    const std::string rest = "yy zz ww vv uu tt ss";
    PrintWrapped(*host.game, std::string(at, 'x') + "  " + rest);
    EXPECT_EQ(host.Row(1), (at == 0 ? std::string(" ") : std::string(at, 'x') + " ") + rest) << at;
  }
}

TEST(Writer, TwoBlanksAndBackQuotesAreFoundInTextsOfEveryLength) {
  // Texts are looked at many bytes at a time: a pair of blanks or a
  // back-quote at any place of a short or long text, window edges included.
  for (std::size_t length = 2; length <= 40; ++length) {
    for (std::size_t at = 0; at + 2 <= length; ++at) {
      const std::string before(at, 'x');
      const std::string after(length - at - 2, 'y');
      TestHost blanks;
      blanks.SetWidth(80);
      PrintWrapped(*blanks.game, before + "  " + after);
      std::string shown = (at == 0 ? " " : before + " ") + after;
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      EXPECT_EQ(blanks.Row(1), shown) << length << " " << at;

      TestHost quote;
      quote.SetWidth(80);
      PrintWrapped(*quote.game, before + "`" + after + "y");
      EXPECT_EQ(quote.Row(1), before + "\"" + after + "y") << length << " " << at;
    }
  }
}

TEST(Writer, EveryTextEndsInOneBlankWhereverItEnds) {
  // Where the cursor stands after one text at column 1 of a 40-column row.
  struct Case {
    std::string text;
    int row;
    int column;
  };
  const Case cases[] = {
      {"OK.", 1, 5},
      {"OK. ", 1, 5},
      {"a b ", 1, 5},
      {std::string(38, 'x'), 1, 40},
      {std::string(37, 'x') + " ", 1, 39},
      {std::string(37, 'x') + " y", 2, 1},
      {std::string(36, 'x') + " yy", 2, 1},
      {std::string(36, 'x') + " yyy", 2, 5},
  };
  for (const Case& c : cases) {
    TestHost host;
    host.SetWidth(40);
    PrintWrapped(*host.game, c.text);
    EXPECT_EQ(host.console.Row(), c.row) << c.text;
    EXPECT_EQ(host.console.Column(), c.column) << c.text;
  }
}

TEST(Writer, Row24LeavesTwoColumnsFree) {
  TestHost host;
  host.SetWidth(40);
  host.console.SetCursor(24, 1);
  PrintWrapped(*host.game, std::string(37, 'a'));  // 38 cells with the blank: fits
  EXPECT_EQ(host.Row(24), std::string(37, 'a'));
  host.console.SetCursor(24, 1);
  PrintWrapped(*host.game, std::string(38, 'b'));  // 39 cells: a new line first (scroll)
  EXPECT_EQ(host.Row(24), std::string(38, 'b'));
  EXPECT_EQ(host.Row(23), std::string(37, 'a'));
}

TEST(Writer, PicturesKeepTextInTheWindowAndPageIt) {
  TestHost host;
  host.SetWidth(40, true);
  host.console.SetCursor(21, 1);
  for (int i = 0; i < 4; ++i) {
    PrintWrapped(*host.game, "line" + std::to_string(i));
    NewLine(*host.game);
  }
  // The fourth NewLine on row 24 paged the window: beep, key wait, blanked.
  EXPECT_EQ(host.console.beeps, 1);
  EXPECT_EQ(host.console.key_waits, 1);
  EXPECT_EQ(host.console.Row(), 21);
  EXPECT_EQ(host.console.Column(), 1);
  EXPECT_EQ(host.Row(21), "");
  EXPECT_EQ(host.Row(24), "");
  PageWindow(*host.game);  // at row 21, column 1: nothing happens
  EXPECT_EQ(host.console.key_waits, 1);
}

TEST(Writer, RowLimitOnTheLastWindowRowPagesBeforeTheWord) {
  TestHost host;
  host.SetWidth(40, true);
  host.console.SetCursor(24, 1);
  PrintWrapped(*host.game, std::string(38, 'c'));
  EXPECT_EQ(host.console.key_waits, 1);
  EXPECT_EQ(host.Row(21), std::string(38, 'c'));
}

TEST(Writer, WithoutPicturesNewLineOnRow24Scrolls) {
  TestHost host;
  host.SetWidth(80);
  host.console.SetCursor(24, 1);
  PrintWrapped(*host.game, "bottom");
  NewLine(*host.game);
  EXPECT_EQ(host.Row(23), "bottom");
  EXPECT_EQ(host.console.key_waits, 0);
}

TEST(Writer, PrinterGetsWordsLineEndsAndStepBacks) {
  TestHost host;
  host.SetWidth(80);
  host.game->parser.PrinterEcho = true;
  PrintWrapped(*host.game, "a lamp,");
  PrintWrapped(*host.game, "\\\\.");
  NewLine(*host.game);
  EXPECT_EQ(host.printer.text, "a lamp, \x7F\x7F. \r\n");
}

TEST(Writer, LineBreaksInsideTextMoveToTheNextRow) {
  TestHost host;
  host.SetWidth(80);
  PrintWrapped(*host.game, "one\r\ntwo");
  EXPECT_EQ(host.Row(1), "one");
  EXPECT_EQ(host.Row(2), "");
  EXPECT_EQ(host.Row(3), "two");
}

TEST(Writer, HitAnyKey) {
  TestHost host;
  host.SetWidth(80);
  HitAnyKey(*host.game);
  EXPECT_EQ(host.Row(1), "<Hit any key>");
  EXPECT_EQ(host.console.key_waits, 1);
  EXPECT_EQ(host.console.beeps, 1);
}

TEST(Writer, WholeRunsAtOnceLeaveTheScreenAsWordByWordDoes) {
  // A text goes to the console in runs of words only while the printer is
  // off; with the printer on it goes word by word. Both must leave the same
  // screen, cursor and key waits, from every column of the rows where the
  // limits change, for texts of short and long words, doubled blanks, line
  // breaks and blanks at either end.
  SplitMixRandom random(11);
  std::vector<std::string> texts = {
      "", " ", "a", " a", "a ", "a  b", std::string(39, 'w'), std::string(81, 'w')};
  while (texts.size() < 40) {
    std::string text;
    const std::size_t words = 1 + random.Next() % 16;
    for (std::size_t w = 0; w < words; ++w) {
      if (w > 0) text += random.Next() % 6 == 0 ? "  " : " ";
      const std::size_t letters = random.Next() % 13;
      for (std::size_t i = 0; i < letters; ++i) text += static_cast<char>('a' + i);
      if (random.Next() % 20 == 0) text += "\r\n";
    }
    if (random.Next() % 5 == 0) text = " " + text;
    if (random.Next() % 5 == 0) text += " ";
    texts.push_back(text);
  }
  struct Screen {
    int width;
    bool pictures;
    std::vector<int> rows;
  };
  for (const Screen& screen : {Screen{40, true, {21, 23, 24}}, Screen{40, false, {1, 23, 24}},
                               Screen{80, false, {1, 23, 24}}}) {
    TestHost runs;
    TestHost words;
    runs.SetWidth(screen.width, screen.pictures);
    words.SetWidth(screen.width, screen.pictures);
    words.game->parser.PrinterEcho = true;
    for (const std::string& text : texts) {
      for (int row : screen.rows) {
        for (int column = 1; column <= screen.width; ++column) {
          for (TestHost* host : {&runs, &words}) {
            host->console.Clear();
            host->console.SetCursor(row, column);
            PrintWrapped(*host->game, text);
          }
          const std::string where = "\"" + text + "\" from " + std::to_string(row) + "," +
                                    std::to_string(column) + " in " + std::to_string(screen.width);
          ASSERT_EQ(runs.console.Row(), words.console.Row()) << where;
          ASSERT_EQ(runs.console.Column(), words.console.Column()) << where;
          ASSERT_EQ(runs.console.key_waits, words.console.key_waits) << where;
          for (int r = 1; r <= kLastTextRow; ++r) ASSERT_EQ(runs.Row(r), words.Row(r)) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace korv
