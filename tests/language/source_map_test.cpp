// The source map beside a compiled database: written from the compile,
// read back the same, refused with the line where it is not a map; the
// tools keep the source's names through it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "language/source_files.h"
#include "language/source_map_file.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv::authoring {
namespace {

namespace fs = std::filesystem;
const std::string kLighthouse = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";

std::string ReadText(const fs::path& path) {
  return testing::ReadFileText(path.string());
}

TEST(SourceMap, ComesBackAsWrittenWithEveryPlaceAndName) {
  DiskFileReader files;
  const CompileResult compiled = Compile(kLighthouse + "/lighthouse.kvs", files);
  ASSERT_TRUE(compiled.ok()) << compiled.diagnostics.Format();
  // The directory given here is the one the source was compiled from, and the file list comes back
  // as plain lighthouse.kvs, without the path in front.
  const std::string text = SourceMapText(compiled, kLighthouse);
  const Result<SourceMapFile> read = ReadSourceMap(text);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->files, std::vector<std::string>{"lighthouse.kvs"});
  const auto same = [](const std::map<int, SourceLocation>& a,
                       const std::map<int, SourceLocation>& b) {
    // Equal sizes together with every key of a being found in b mean that both hold the same keys.
    // Without the size check, extra places in b would go unnoticed.
    if (a.size() != b.size()) return false;
    for (const auto& [number, where] : a) {
      const auto found = b.find(number);
      if (found == b.end() || found->second.line != where.line ||
          found->second.column != where.column || found->second.file != where.file)
        return false;
    }
    return true;
  };
  EXPECT_TRUE(same(read->places.entries, compiled.source_map.entries));
  EXPECT_TRUE(same(read->places.rooms, compiled.source_map.rooms));
  EXPECT_TRUE(same(read->places.messages, compiled.source_map.messages));
  // Two empty maps also compare equal, so this makes sure there were places to compare.
  EXPECT_FALSE(read->places.entries.empty());
  EXPECT_EQ(read->names.rooms, compiled.names.rooms);
  EXPECT_EQ(read->names.flags, compiled.names.flags);
  EXPECT_EQ(read->names.verbs, compiled.names.verbs);
}

TEST(SourceMap, WhatIsNotAMapIsRefusedWithItsLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const std::string head = "korv source map 1\nfile 0 game.kvs\n";
  const Case cases[] = {
      {"empty", "", "the source map is empty"},
      {"another file", "KRV01.DAT\n", "line 1: not a source map"},
      {"an unknown record", head + "door 1 0 3 1\n", "line 3: unknown record 'door'"},
      {"files out of order", "korv source map 1\nfile 1 game.kvs\n", "line 2: a file line is"},
      {"a file not given", head + "room 1 1 3 1 hall\n", "line 3: a record is"},
      {"a field missing", head + "room 1 0 3\n", "line 3: a record is"},
      {"a line before the first", head + "room 1 0 0 1 hall\n", "line 3: a record is"},
      {"a name for an entry", head + "entry 0 0 3 1 hall\n", "line 3: a record is"},
      {"not a number", head + "item x 0 3 1\n", "line 3: a record is"},
  };
  for (const Case& c : cases) {
    const Result<SourceMapFile> read = ReadSourceMap(c.text);
    ASSERT_FALSE(read) << c.what;
    // Finding the expected text at position 0 makes this a prefix check, so a message may go on to
    // say more after it.
    EXPECT_EQ(read.error().message.rfind(c.error, 0), 0u) << c.what << ": " << read.error().message;
  }
}

// korv compile writes the map beside the database, which stays byte for
// byte as it was; korv decompile keeps the source's names through it, and
// its source compiles back to the same database; a map that cannot be read
// is said, and the names are made up.
TEST(SourceMap, TheToolsKeepTheSourcesNames) {
  const fs::path dir = testing::ScratchDirectory("source-map");
  const auto compiled = testing::RunKorvProgram(
      "compile " + kLighthouse + "/lighthouse.kvs -o " + (dir / "game").string(), "", false);
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(ReadText(dir / "game/KRV01.DAT"), ReadText(kLighthouse + "/KRV01.DAT"));
  EXPECT_TRUE(fs::exists(dir / "game/KRV01.MAP"));

  const auto named = testing::RunKorvProgram("decompile " + (dir / "game").string(), "", false);
  ASSERT_EQ(named.status, 0) << named.err;
  for (const char* kept : {"verb north: N, NORTH\n", "room mist \"*You drift"})
    EXPECT_NE(named.out.find(kept), std::string::npos) << kept << "\n" << named.out;
  // The temporary stream is closed at the end of this statement, so the whole text is on the disk
  // before the next run reads it.
  std::ofstream(dir / "named.kvs", std::ios::binary) << named.out;
  const auto back = testing::RunKorvProgram(
      "compile " + (dir / "named.kvs").string() + " -o " + (dir / "back").string(), "", false);
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(ReadText(dir / "back/KRV01.DAT"), ReadText(kLighthouse + "/KRV01.DAT"));

  std::ofstream(dir / "game/KRV01.MAP", std::ios::binary) << "not a map\n";
  const auto unnamed = testing::RunKorvProgram("decompile " + (dir / "game").string(), "", false);
  EXPECT_EQ(unnamed.status, 0);
  EXPECT_NE(unnamed.err.find("KRV01.MAP: line 1: not a source map"), std::string::npos)
      << unnamed.err;
  // The same database gave this name while its map was readable, so its absence here shows that
  // the name came from the map.
  EXPECT_EQ(unnamed.out.find("verb north:"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korv::authoring
