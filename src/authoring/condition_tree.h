#pragma once
// Conditions joined by and, or, exclusive or, not and parentheses, and the
// steering words (control code 31) that the engine evaluates them with. The
// compiler emits a tree as words; the decompiler recovers a tree from words
// and keeps it only when emitting it gives the same words again.

#include <optional>
#include <span>
#include <vector>

#include "authoring/action_encoding.h"

namespace korv::authoring {

struct ConditionNode {
  enum class Kind { kLeaf, kNot, kAnd, kOr, kXor, kGroup };
  Kind kind = Kind::kLeaf;
  std::vector<ConditionField> words;  // kLeaf: one condition, one or two words
  std::vector<ConditionNode> parts;   // kNot and kGroup: one; the operators: two or more
};

// The control arguments of code 31.
namespace control {
constexpr int kAnd = 0;
constexpr int kOr = 1;  // also defers failure to the end of the list
constexpr int kXor = 2;
constexpr int kNegateNext = 3;
constexpr int kNegateAll = 4;
constexpr int kNegateNone = 5;
constexpr int kOpenGroup = 6;
constexpr int kCloseGroup = 7;
constexpr int kDefer = 8;
constexpr int kLoose = 9;
constexpr int kExact = 10;
}  // namespace control
constexpr int kControlCode = 31;

// The words of a whole condition list.
std::vector<ConditionField> EmitConditions(const ConditionNode& root);
// A tree whose words are exactly these, or nothing.
std::optional<ConditionNode> RecoverConditions(std::span<const ConditionField> words);
// The same words as an and-chain of single leaves, for lists no tree gives.
ConditionNode LiteralConditions(std::span<const ConditionField> words);

}  // namespace korv::authoring
