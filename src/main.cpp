// korv: plays illustrated text adventures from their database and picture
// files. The entry only hands the command line to the host.
#include <string>
#include <vector>

#include "hosts/run_host.h"

int main(int argc, char** argv) {
  return korv::RunKorv(std::vector<std::string>(argv + 1, argv + argc));
}
