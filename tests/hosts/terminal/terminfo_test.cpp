// The terminal's description, read from the terminfo database through the
// library the front-end opens when it starts.
#include "hosts/terminal/terminfo.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace korv {
namespace {

// TERM set for the scope, and put back afterwards.
class TermVariable {
 public:
  explicit TermVariable(const char* value) {
    if (const char* old = std::getenv("TERM")) old_ = old;
    ::setenv("TERM", value, 1);
  }
  ~TermVariable() {
    if (old_)
      ::setenv("TERM", old_->c_str(), 1);
    else
      ::unsetenv("TERM");
  }

 private:
  std::optional<std::string> old_;
};

std::optional<std::string> KeyBytes(const TerminfoFacts& facts, Key key) {
  for (const TerminfoKey& known : facts.keys)
    if (known.key == key) return known.bytes;
  return std::nullopt;
}

TEST(Terminfo, ReadsTheDescriptionOfTerm) {
  struct Case {
    const char* term;
    bool described;
    bool can_place_cursor;
    std::optional<std::string> up;  // what the Up key sends
  };
  const Case cases[] = {
      {"xterm-256color", true, true, "\x1bOA"},
      {"dumb", true, false, std::nullopt},
      {"korv-no-such-terminal", false, false, std::nullopt},
  };
  int controller = -1;
  int terminal = -1;
  ASSERT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const TermVariable term(c.term);
    const TerminfoFacts facts = ReadTerminfo(terminal);
    EXPECT_EQ(facts.described, c.described);
    EXPECT_EQ(facts.can_place_cursor, c.can_place_cursor);
    EXPECT_EQ(KeyBytes(facts, SpecialKey(KeyCode::kUp)), c.up);
  }
  ::close(terminal);
  ::close(controller);
}

}  // namespace
}  // namespace korv
