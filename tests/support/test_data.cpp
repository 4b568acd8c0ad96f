/*
 * Reads the file in binary mode, so line endings and other bytes arrive unchanged.
 */
#include "support/test_data.h"

#include <fstream>
#include <sstream>

namespace korv::testing {

std::string TestDataFile(const std::string& path) {
  std::ifstream in(std::string(KORV_SOURCE_DIR) + "/tests/data/" + path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace korv::testing
