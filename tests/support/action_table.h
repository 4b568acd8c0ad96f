#pragma once
// Action tables for the tests and benchmarks, written with the one format's
// encoder (engine/action_format.h), their commands named by the opcode
// table (engine/opcodes.h). An entry that the encoding cannot hold is a
// mistake in the test that wrote it: it stops the program with the
// encoder's report.

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "database/int16.h"
#include "engine/action_format.h"
#include "engine/opcodes.h"

namespace korv::testing {

// The command codes as the plain numbers a command list holds among its
// messages and arguments: {opcode::kSet, 5, 1} sets flag 5 and prints
// message 1.
namespace opcode {
#define KORV_TEST_OPCODE(id, code, name, arguments, family) \
  inline constexpr int id = CodeOf(Opcode::id);
KORV_OPCODES(KORV_TEST_OPCODE)
#undef KORV_TEST_OPCODE
}  // namespace opcode

// The arguments that stand for the typed command's nouns, as plain numbers.
namespace argument {
#define KORV_TEST_NOUN_ARGUMENT(id, value, name) \
  inline constexpr int id = ValueOf(NounArgument::id);
KORV_NOUN_ARGUMENTS(KORV_TEST_NOUN_ARGUMENT)
#undef KORV_TEST_NOUN_ARGUMENT
}  // namespace argument

// The selectors of the multi-purpose command's sub-functions, as plain
// numbers: {opcode::kFunction, selector::kWaitKey, 0}.
namespace selector {
#define KORV_TEST_SELECTOR(id, value, name) inline constexpr int id = ValueOf(FunctionSelector::id);
KORV_FUNCTION_SELECTORS(KORV_TEST_SELECTOR)
#undef KORV_TEST_SELECTOR
}  // namespace selector

inline void AppendEntry(std::vector<Int16>& out, const action_format::Entry& entry) {
  if (auto encoded = action_format::EncodeEntry(entry, out); !encoded) {
    std::fprintf(stderr, "action entry not encodable: %s\n", encoded.error().message.c_str());
    std::abort();
  }
}

inline std::vector<Int16> EncodeTable(std::initializer_list<action_format::Entry> entries) {
  std::vector<Int16> out;
  for (const action_format::Entry& e : entries) AppendEntry(out, e);
  return out;
}

}  // namespace korv::testing
