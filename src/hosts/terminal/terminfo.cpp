#include "hosts/terminal/terminfo.h"

// The terminfo header defines macros named like capabilities (lines,
// columns, ...): it comes last and only here.
#include <curses.h>
#include <term.h>

namespace korv {

namespace {

struct KeyCapability {
  const char* name;
  Key key;
};

constexpr KeyCapability kKeyCapabilities[] = {
    {"kcuu1", SpecialKey(KeyCode::kUp)},
    {"kcud1", SpecialKey(KeyCode::kDown)},
    {"kcub1", SpecialKey(KeyCode::kLeft)},
    {"kcuf1", SpecialKey(KeyCode::kRight)},
    {"khome", SpecialKey(KeyCode::kHome)},
    {"kend", SpecialKey(KeyCode::kEnd)},
    {"kdch1", SpecialKey(KeyCode::kDelete)},
    {"kich1", SpecialKey(KeyCode::kInsert)},
    {"kpp", SpecialKey(KeyCode::kPageUp)},
    {"knp", SpecialKey(KeyCode::kPageDown)},
    {"kbs", SpecialKey(KeyCode::kBackspace)},
    {"kf1", FunctionKey(1)},
    {"kf2", FunctionKey(2)},
    {"kf3", FunctionKey(3)},
    {"kf4", FunctionKey(4)},
    {"kf5", FunctionKey(5)},
    {"kf6", FunctionKey(6)},
    {"kf7", FunctionKey(7)},
    {"kf8", FunctionKey(8)},
    {"kf9", FunctionKey(9)},
    {"kf10", FunctionKey(10)},
    {"kf11", FunctionKey(11)},
    {"kf12", FunctionKey(12)},
};

// A string capability, or nothing when absent (null) or not a string (-1).
const char* StringCapability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}

}  // namespace

TerminfoFacts ReadTerminfo(int fd) {
  TerminfoFacts facts;
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return facts;
  facts.described = true;
  facts.can_place_cursor = StringCapability("cup") != nullptr;
  for (const KeyCapability& capability : kKeyCapabilities) {
    if (const char* bytes = StringCapability(capability.name))
      facts.keys.push_back({bytes, capability.key});
  }
  del_curterm(cur_term);
  return facts;
}

}  // namespace korv
