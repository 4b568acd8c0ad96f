/*
 * Gives the number of argument Numbers for each command code and uses it to move the scan position
 * past arguments that are not wanted.
 */
#include "engine/arguments.h"
#include "engine/commands.h"

namespace korv {

// The lists of codes are kept as the command tables give them.
// clang-format off
int ArgumentCount(int code) {
  switch (code) {
    case 56: case 57: case 61: case 63: case 66: case 67: case 68: case 69: case 70: case 71:
    case 73: case 76: case 77: case 78: case 84: case 87: case 88: case 89: case 92: case 96:
    case 111: case 112: case 113: case 114: case 115: case 116: case 117: case 118: case 120:
    case 121: case 124:
      return 0;
    case 52: case 53: case 54: case 58: case 59: case 60: case 74: case 79: case 81: case 82:
    case 83: case 85: case 86: case 90: case 93: case 102: case 103: case 104: case 108:
    case 109: case 119: case 122:
      return 1;
    case 55: case 62: case 64: case 65: case 72: case 75: case 80: case 97: case 98: case 99:
    case 100: case 101: case 105: case 106: case 107: case 110: case 123: case 125: case 126:
    case 127:
      return 2;
    case 91: case 94: case 95:
      return 3;
    default:
      // The lists above cover 52 to 127, so -1 marks a code outside that range, while 0 is a
      // command without arguments.
      return -1;
  }
}
// clang-format on

void SkipArguments(Game& game, int code) {
  // Counts Numbers, not elements: two Numbers stored as 5 and 130, 4 take three elements. For -1
  // nothing is read.
  for (int i = 0; i < ArgumentCount(code); ++i) ReadNumber(game);
}

}  // namespace korv
