// korv: plays illustrated text adventures from their database and picture
// files, and runs the author's tools. The entry only hands the command line
// on.
#include <csignal>
#include <string>
#include <vector>

#include "hosts/front_end.h"
#include "program/subcommands.h"

int main(int argc, char** argv) {
  const int status = korv::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (status == korv::kClosedOutputStatus) {
    // Standard output went to a pipe that nobody reads any more: end as
    // programs in a pipe do, by SIGPIPE, now that every file is closed.
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
  }
  return status;
}
