/*
 * Checks how game files are found by name: a pattern against one name, a search in a file system
 * held in memory, and the pick of the database from a plain list of names.
 */
#include "base/name_matching.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/memory/memory_file_system.h"
#include "platform/file_system.h"

namespace korv {
namespace {

TEST(NamePattern, QuestionMarksAndCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"KRV52A.DAT", "KRV52?.DAT", true},  {"KRV52.DAT", "KRV52?.DAT", true},
      {"krv52a.dat", "KRV52?.DAT", true},  {"KRV52AB.DAT", "KRV52?.DAT", false},
      {"KRV01X.DAT", "KRV???.DAT", true},  {"KRV01.DAT", "KRV???.DAT", true},
      {"KRV1.DAT", "KRV???.DAT", false},   {"KRV01X.DAX", "KRV???.DAT", false},
      {"XRV01X.DAT", "KRV???.DAT", false}, {"KRV01X", "KRV???.DAT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesNamePattern(c.name, c.pattern), c.matches) << c.name;
}

TEST(NamePattern, FirstMatchInNameOrderAndExactNameFirst) {
  MemoryFileSystem files;
  files.AddFile("KRV02.DAT", "");
  files.AddFile("KRV01B.DAT", "");
  files.AddFile("savega.dat", "");
  files.AddFile("SAVEGA.DAT", "");
  files.AddFile("Savegb.Dat", "");
  // KRV02.DAT was added first, yet KRV01B.DAT is found: name order decides, not the order of
  // adding.
  EXPECT_EQ(files.FindByPattern("KRV???.DAT"), "KRV01B.DAT");
  EXPECT_EQ(files.FindName("SAVEGA.DAT"), "SAVEGA.DAT");
  // With no exact spelling present, case is ignored and the name comes back as the file spells it.
  EXPECT_EQ(files.FindName("SAVEGB.DAT"), "Savegb.Dat");
  EXPECT_EQ(files.FindName("SAVEGC.DAT"), std::nullopt);
}

TEST(NamePattern, GameDatabaseAmongNames) {
  struct Case {
    std::vector<std::string> names;
    std::optional<std::string> found;
  } cases[] = {
      {{"S000.PAK", "KRV01.DAT"}, "KRV01.DAT"},
      {{"KRV01A.DAT", "S000.PAK"}, "KRV01A.DAT"},
      // Of two, the first in the order a directory is listed in.
      {{"KRV02.DAT", "KRV01A.DAT"}, "KRV01A.DAT"},
      {{"KRV01A.DAT", "KRV01.DAT"}, "KRV01.DAT"},
      {{"krv52b.dat"}, "krv52b.dat"},
      {{"KRV1.DAT", "KRV0123.DAT", "KRV01.TXT", "SAVEGA.DAT"}, std::nullopt},
      {{}, std::nullopt},
  };
  // The message names a case by its first file; front() on the empty list would be undefined,
  // hence the test for it.
  for (const Case& c : cases)
    EXPECT_EQ(GameDatabaseName(c.names), c.found) << (c.names.empty() ? "" : c.names.front());
}

}  // namespace
}  // namespace korv
