// korv: plays illustrated text adventures from their database and picture
// files, and runs the author's tools. The entry only hands the command line
// on.
#include <string>
#include <vector>

#include "hosts/subcommands.h"

int main(int argc, char** argv) {
  return korv::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
