/*
 * Compiles the lighthouse example's source and checks that its tables equal those loaded from the
 * KRV01.DAT kept beside it, so a change to either one alone that alters a table shows up here.
 */
#include "authoring/compiler.h"

#include <gtest/gtest.h>

#include "authoring/state_compare.h"
#include "database/loader.h"
#include "platform/host_file_system.h"

namespace korv::authoring {
namespace {

GameState LoadDatabaseFile(const std::string& directory, const std::string& name) {
  HostFileSystem files(directory);
  GameState state;
  auto file = files.Open(name);
  EXPECT_TRUE(file) << name;
  if (!file) return state;
  FieldReader reader(*file);
  EXPECT_TRUE(ReadDatabaseHeader(reader, state));
  EXPECT_TRUE(ReadDatabaseTables(reader, state));
  return state;
}

TEST(Compiler, LighthouseSourceGivesTheTablesOfItsDatabase) {
  const std::string directory = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  DiskFileReader files;
  const CompileResult result = Compile(directory + "/lighthouse.kvs", files);
  // ASSERT, not EXPECT: the test must end here on a failed compile, since result.state is
  // dereferenced below.
  ASSERT_TRUE(result.ok()) << result.diagnostics.Format();
  EXPECT_EQ(result.diagnostics.Format(), "");
  const GameState loaded = LoadDatabaseFile(directory, "KRV01.DAT");
  EXPECT_EQ(TableDifference(*result.state, loaded), "");
}

}  // namespace
}  // namespace korv::authoring
