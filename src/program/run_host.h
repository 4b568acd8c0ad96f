#pragma once
// Builds the chosen front-end and the game, and runs it. Returns the exit
// status.

#include <string>
#include <vector>

namespace korv {

int RunKorv(const std::vector<std::string>& arguments);

}  // namespace korv
