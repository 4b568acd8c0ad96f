// Benchmarks of the author's tools on a game at every table's capacity:
// compiling its source and decompiling its tables (which compiles the
// source once more to check it). Their budgets are in core_bench.cpp.

#include <benchmark/benchmark.h>

#include "language/compiler.h"
#include "language/decompiler.h"
#include "support/capacity_source.h"

namespace korv::bench {

namespace {

authoring::CompileResult CompileSource(const std::string& source) {
  authoring::MemoryFileReader files;
  files.Add("capacity.kvs", source);
  return authoring::Compile("capacity.kvs", files);
}

void BM_CompileAtCapacity(benchmark::State& state) {
  const std::string source = testing::SourceAtCapacity();
  for (auto _ : state) {
    authoring::CompileResult result = CompileSource(source);
    benchmark::DoNotOptimize(result);
    if (!result.ok()) state.SkipWithError("the source does not compile");
  }
}
BENCHMARK(BM_CompileAtCapacity)->Unit(benchmark::kMillisecond);

void BM_DecompileAtCapacity(benchmark::State& state) {
  const authoring::CompileResult compiled = CompileSource(testing::SourceAtCapacity());
  for (auto _ : state) {
    std::string source = authoring::Decompile(*compiled.state);
    benchmark::DoNotOptimize(source);
  }
}
BENCHMARK(BM_DecompileAtCapacity)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace korv::bench
