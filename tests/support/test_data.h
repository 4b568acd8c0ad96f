#pragma once
// The committed files of tests/data/: good/ holds a small database, its room
// picture and a save file; malformed/ holds broken ones (written by
// tests/data/make_test_data.cpp).

#include <string>

namespace korv::testing {

// The bytes of tests/data/PATH; empty when the file is missing.
std::string TestDataFile(const std::string& path);

}  // namespace korv::testing
