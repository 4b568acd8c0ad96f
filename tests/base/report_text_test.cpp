#include "base/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace korv {
namespace {

// Every control a terminal obeys is shown as \xHH, in whatever form it
// comes; text, UTF-8 or a single byte above the controls, passes.
TEST(ReportText, ControlsInEveryFormAreEscapedAndTextPasses) {
  const struct {
    std::string line;
    std::string shown;
  } cases[] = {
      {"plain text", "plain text"},
      {"\x1b]0;PWNED\x07", "\\x1b]0;PWNED\\x07"},
      {"tab\there\x7f", "tab\\x09here\\x7f"},
      // A title set by C1 controls as single bytes, for an 8-bit terminal.
      {"\x9d"
       "0;PWNED\x9c",
       "\\x9d0;PWNED\\x9c"},
      {"\x80\x9f", "\\x80\\x9f"},
      // The same in UTF-8 (U+009D, U+009C), for a UTF-8 terminal.
      {"\xc2\x9d"
       "0;PWNED\xc2\x9c",
       "\\xc2\\x9d0;PWNED\\xc2\\x9c"},
      {"\xc2\x80", "\\xc2\\x80"},
      // Characters whose UTF-8 continuation bytes lie from 0x80 to 0x9F.
      {"\xc2\xa0\xc4\x80\xe2\x80\x9c\xf0\x9f\x98\x80",
       "\xc2\xa0\xc4\x80\xe2\x80\x9c\xf0\x9f\x98\x80"},
      // A continuation byte after a whole character, or a lead cut short.
      {"\xc4\x80\x9b", "\xc4\x80\\x9b"},
      {"\xe2\x80", "\xe2\\x80"},
      {"\xc2", "\xc2"},
      // Code page 437 text above the controls passes as it is.
      {"caf\x82 \xa0\xff", "caf\\x82 \xa0\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportText(c.line), c.shown) << c.line;
}

}  // namespace
}  // namespace korv
