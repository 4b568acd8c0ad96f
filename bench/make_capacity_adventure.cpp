// make_capacity_adventure DIR: writes the adventure that fills every table
// to its capacity into DIR/KRV99.DAT, for measuring the interpreter on the
// largest tables.
#include <cstdio>
#include <string>

#include "capacity_adventure.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_capacity_adventure DIR\n", stderr);
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/" + korv::bench::kCapacityFileName;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "make_capacity_adventure: cannot write %s\n", path.c_str());
    return 1;
  }
  const std::string text = korv::bench::CapacityAdventureText();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "make_capacity_adventure: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
