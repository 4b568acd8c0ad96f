#pragma once
// Conditions joined by and, or, exclusive or, not and parentheses, and the
// steering words (control code 31) that the engine evaluates them with. The
// compiler emits a tree as words; the decompiler recovers a tree from words
// and keeps it only when emitting it gives the same words again.

#include <optional>
#include <span>
#include <vector>

#include "language/action_encoding.h"

namespace korv::authoring {

struct ConditionNode {
  enum class Kind { kLeaf, kNot, kAnd, kOr, kXor, kGroup };
  Kind kind = Kind::kLeaf;
  std::vector<ConditionField> words;  // kLeaf: one condition, one or two words
  std::vector<ConditionNode> parts;   // kNot and kGroup: one; the operators: two or more
};

namespace control = action_format::control;
using action_format::kControlCode;

// The words of a whole condition list.
std::vector<ConditionField> EmitConditions(const ConditionNode& root);
// A tree whose words are exactly these, or nothing.
std::optional<ConditionNode> RecoverConditions(std::span<const ConditionField> words);
// The same words as an and-chain of single leaves, for lists no tree gives.
ConditionNode LiteralConditions(std::span<const ConditionField> words);

}  // namespace korv::authoring
