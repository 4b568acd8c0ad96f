#include "hosts/terminal/terminfo.h"

#include "hosts/posix/late_library.h"

// The terminfo header defines macros named like capabilities (lines,
// columns, ...): it comes last and only here.
#include <curses.h>
#include <term.h>

namespace korv {

namespace {

// libtinfo of ncurses, opened when the terminal front-end starts rather
// than linked into the program: linked, every start would load it, the
// headless runs' included, which never use it. The functions are looked up
// by the names and types of ncurses' own header.
#define KORV_TERMINFO_FUNCTIONS(X) \
  X(setupterm)                     \
  X(tigetstr)                      \
  X(set_curterm)                   \
  X(del_curterm)

struct TerminfoLibrary {
  // The names of the library's ABI: Debian's and most distributions' own
  // library, else ncurses built with terminfo inside.
  static constexpr char kLibraryNames[] =
      "libtinfo.so.6\0"
      "libncursesw.so.6\0"
      "libncurses.so.6";
  KORV_LATE_FUNCTIONS(KORV_TERMINFO_FUNCTIONS)
};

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
const char* StringCapability(const TerminfoLibrary& library, const char* name) {
  const char* value = library.tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}

}  // namespace

TerminfoFacts ReadTerminfo(int fd) {
  TerminfoFacts facts;
  // Without the library the terminal is taken as one without a description.
  const Result<const TerminfoLibrary*> found = LateFunctions<TerminfoLibrary>();
  if (!found) return facts;
  const TerminfoLibrary& library = **found;
  int error = 0;
  if (library.setupterm(nullptr, fd, &error) != OK) return facts;
  facts.described = true;
  facts.can_place_cursor = StringCapability(library, "cup") != nullptr;
  for (const KeyCapability& capability : kKeyCapabilities) {
    if (const char* bytes = StringCapability(library, capability.name))
      facts.keys.push_back({bytes, capability.key});
  }
  library.del_curterm(library.set_curterm(nullptr));
  return facts;
}

}  // namespace korv
