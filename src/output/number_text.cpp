/*
 * Appends a number in decimal, building its digits backwards in a local buffer.
 */
#include "output/number_text.h"

namespace korv {

void AppendNumberText(std::string& out, int value) {
  char digits[16];
  int count = 0;
  long magnitude = value < 0 ? -static_cast<long>(value) : value;
  // The body runs once even for 0, which gives " 0".
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  out.push_back(value < 0 ? '-' : ' ');
  while (count > 0) out.push_back(digits[--count]);
}

}  // namespace korv
