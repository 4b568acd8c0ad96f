#pragma once
// The action format's encoder (engine/action_format.h) under the short names
// that the tests and the tools that write adventures use. An entry that the
// encoding cannot hold is a mistake in the program that wrote it: it stops
// that program with the encoder's report.

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "database/int16.h"
#include "engine/action_format.h"

namespace korv::tools {

using action_format::AdverbItem;
using action_format::AppendNumber;
using action_format::Condition;
using action_format::Entry;
using action_format::MatchItem;
using action_format::MatchKind;
using action_format::Particle;
using action_format::Preposition;

inline void AppendEntry(std::vector<Int16>& out, const Entry& entry) {
  if (auto encoded = action_format::EncodeEntry(entry, out); !encoded) {
    std::fprintf(stderr, "action entry not encodable: %s\n", encoded.error().message.c_str());
    std::abort();
  }
}

inline std::vector<Int16> EncodeTable(std::initializer_list<Entry> entries) {
  std::vector<Int16> out;
  for (const Entry& e : entries) AppendEntry(out, e);
  return out;
}

}  // namespace korv::tools
