// Fuzzes the tools that read an action table: the input is the table, two
// bytes an element (low byte first). The listing and the checks' walk must
// take any table, and the decompiled source must compile back to the same
// table.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "language/compiler.h"
#include "language/decompiler.h"
#include "tools/game_tools.h"
#include "language/state_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto state = std::make_unique<korv::GameState>();
  state->DatabaseIdentifier = "FUZZ";
  const std::size_t elements = std::min<std::size_t>(size / 2, korv::kActionCapacity);
  for (std::size_t i = 0; i < elements; ++i)
    state->ActionTable[i] = static_cast<korv::Int16>(data[2 * i] | data[2 * i + 1] << 8);
  state->HighestAction = static_cast<korv::Int16>(static_cast<int>(elements) - 1);
  (void)korv::authoring::ListTable(*state);
  (void)korv::authoring::WalkTable(*state);
  korv::authoring::MemoryFileReader files;
  files.Add("fuzz.kvs", korv::authoring::Decompile(*state));
  const korv::authoring::CompileResult again = korv::authoring::Compile("fuzz.kvs", files);
  if (!again.ok() || !korv::authoring::TableDifference(*again.state, *state).empty()) std::abort();
  return 0;
}
