#pragma once
// The text form of a number: a blank before a number that is 0 or more, "-"
// before a negative one, then the digits; nothing after them.

#include <string>

#include "database/int16.h"

namespace korv {

void AppendNumberText(std::string& out, int value);
inline std::string NumberText(int value) {
  std::string text;
  AppendNumberText(text, value);
  return text;
}

}  // namespace korv
