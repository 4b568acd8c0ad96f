// Fuzzes the compiler: the input is a source file, which also stands for
// every file it includes. Compiling must end with a value or reports; a
// program that compiles is decompiled, and the decompiled source must
// compile to the same tables.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "language/compiler.h"
#include "language/decompiler.h"
#include "language/state_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korv::authoring;
  const std::string text(reinterpret_cast<const char*>(data), size);
  MemoryFileReader files;
  files.Add("game.kvs", text);
  files.Add("other.kvs", text);
  const CompileResult first = Compile("game.kvs", files);
  (void)first.diagnostics.Format();
  if (!first.ok()) return 0;
  MemoryFileReader again_files;
  again_files.Add("again.kvs", Decompile(*first.state));
  const CompileResult again = Compile("again.kvs", again_files);
  if (!again.ok() || !TableDifference(*again.state, *first.state).empty()) std::abort();
  return 0;
}
