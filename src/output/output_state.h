#pragma once
// Working state of the text output.

#include <string>

namespace korv {

struct OutputState {
  OutputState() {
    scratch.reserve(1024);
    LeadInText.reserve(512);
  }
  // The writer's copy of the text being printed (reused, so printing does
  // not allocate).
  std::string scratch;
  // The text printed before a list, and the prompt's name with ", ".
  std::string LeadInText;
  bool CanSee = true;
  // The carrying-limit message, set at every game start.
  std::string TooMuchToCarryText;
};

}  // namespace korv
