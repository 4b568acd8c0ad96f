#pragma once
// What the terminal's description in the terminfo database says, read once
// at start-up: whether it can place the cursor at all, and the sequences
// its keys send. The screen itself is drawn with the ECMA-48 sequences that
// every terminal able to place the cursor understands.

#include <string>
#include <vector>

#include "platform/keys.h"

namespace korv {

struct TerminfoKey {
  std::string bytes;
  Key key;
};

struct TerminfoFacts {
  bool described = false;         // TERM was found in the database
  bool can_place_cursor = false;  // it has cursor addressing
  std::vector<TerminfoKey> keys;
};

// The description of TERM for the terminal on fd; not described when TERM
// is unset or unknown, or when no terminfo library is installed.
TerminfoFacts ReadTerminfo(int fd);

}  // namespace korv
