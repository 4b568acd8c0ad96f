// Fuzzes the decompiler and the compiler together: the input is a database
// file. Whatever the loader accepts decompiles to a source that compiles
// back to the same tables, and those are written to a database file that
// loads back as them.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "database/database_writer.h"
#include "database/loader.h"
#include "hosts/memory/memory_file_system.h"
#include "language/compiler.h"
#include "language/decompiler.h"
#include "language/state_compare.h"

namespace {

std::unique_ptr<korv::GameState> Loaded(const std::string& bytes) {
  korv::MemoryFileSystem files;
  files.AddFile("KRV01.DAT", bytes);
  auto state = std::make_unique<korv::GameState>();
  if (!korv::ReadDatabase(*files.Open("KRV01.DAT"), *state)) return nullptr;
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korv::authoring;
  const std::unique_ptr<korv::GameState> state =
      Loaded(std::string(reinterpret_cast<const char*>(data), size));
  if (!state) return 0;
  MemoryFileReader files;
  files.Add("again.kvs", Decompile(*state));
  const CompileResult again = Compile("again.kvs", files);
  if (!again.ok() || !TableDifference(*again.state, *state).empty()) std::abort();
  const korv::Result<std::string> written = korv::WriteDatabase(*again.state);
  if (!written) std::abort();
  const std::unique_ptr<korv::GameState> reloaded = Loaded(written.value());
  if (!reloaded || !TableDifference(*reloaded, *state).empty()) std::abort();
  return 0;
}
