#pragma once
// Working state of the text output.

#include <string>

namespace korv {

struct OutputState {
  OutputState() {
    LeadInText.reserve(512);
    text.reserve(512);
  }
  // The text printed before a list, and the prompt's name with ", ".
  std::string LeadInText;
  // Where the room description and the lists put a text together before it
  // is printed (reused, so that describing a room does not allocate).
  std::string text;
  bool CanSee = true;
  // The carrying-limit message, set at every game start.
  std::string TooMuchToCarryText;
};

}  // namespace korv
