/*
 * Turns a condition tree into the flat word list the engine evaluates, and such a list back into a
 * tree. Emitting carries the operator in force down the tree, so steering words appear only where
 * that operator changes. Recovery reads the list through one cursor and gives up on the first
 * thing it cannot place. It accepts more than the emitter writes, so RecoverConditions emits the
 * recovered tree again and drops it unless the words match. LiteralConditions is the way out for
 * lists that fail.
 */
#include "language/condition_tree.h"

#include "language/vocabulary.h"

namespace korv::authoring {

namespace {

using Kind = ConditionNode::Kind;

ConditionField Control(int argument) {
  return {kControlCode, argument};
}

bool IsControl(const ConditionField& word, int argument) {
  return word.code == kControlCode && word.argument == argument;
}

// The steering words that put an operator in force. Or and exclusive or
// defer failure to the end of the list, so that a false first part does
// not end the evaluation.
void EmitMode(Kind mode, std::vector<ConditionField>& out) {
  if (mode == Kind::kAnd) {
    out.push_back(Control(control::kAnd));
  } else if (mode == Kind::kOr) {
    out.push_back(Control(control::kOr));
  } else if (mode == Kind::kXor) {
    out.push_back(Control(control::kDeferFailure));
    out.push_back(Control(control::kXor));
  }
}

bool IsOperator(Kind kind) {
  return kind == Kind::kAnd || kind == Kind::kOr || kind == Kind::kXor;
}

void Emit(const ConditionNode& node, Kind mode, std::vector<ConditionField>& out);

// A group is evaluated on its own and joined by the operator in force when
// it closes, so an operator switched inside it is switched back before the
// close; a negated group has its negation just before the close, which is
// where its value is joined.
void EmitGroup(const ConditionNode& inner, Kind mode, bool negated,
               std::vector<ConditionField>& out) {
  out.push_back(Control(control::kOpenGroup));
  // Only a chain with a different operator needs a switch; a lone condition, or a chain with the
  // same operator, runs under the one already in force. For (a or b) inside an and-list the words
  // are open, or, a, b, and, close.
  const bool switched = IsOperator(inner.kind) && inner.kind != mode;
  if (switched) EmitMode(inner.kind, out);
  Emit(inner, switched ? inner.kind : mode, out);
  if (switched) EmitMode(mode, out);
  if (negated) out.push_back(Control(control::kNegateNext));
  out.push_back(Control(control::kCloseGroup));
}

void Emit(const ConditionNode& node, Kind mode, std::vector<ConditionField>& out) {
  switch (node.kind) {
    case Kind::kLeaf:
      out.insert(out.end(), node.words.begin(), node.words.end());
      return;
    case Kind::kNot:
      if (node.parts[0].kind == Kind::kGroup) {
        EmitGroup(node.parts[0].parts[0], mode, true, out);
      } else {
        out.push_back(Control(control::kNegateNext));
        Emit(node.parts[0], mode, out);
      }
      return;
    case Kind::kGroup:
      EmitGroup(node.parts[0], mode, false, out);
      return;
    case Kind::kAnd:
    case Kind::kOr:
    case Kind::kXor:
      // The node's own operator is not looked at: the caller has already put it in force. A chain
      // placed straight inside another chain would lose its operator here, so it has to be wrapped
      // in a kGroup.
      for (const ConditionNode& part : node.parts) Emit(part, mode, out);
      return;
  }
}

// Recovers what Emit writes, reading words from the front.
class Recovery {
 public:
  explicit Recovery(std::span<const ConditionField> words) : words_(words) {}

  std::optional<ConditionNode> Run() {
    Kind mode = Kind::kAnd;
    if (Next(control::kOr) || Next(control::kDeferFailure)) mode = ReadMode().value_or(Kind::kAnd);
    auto chain = Chain(mode);
    // Words left over mean a close without its open, which stopped the chain early.
    if (!chain || at_ != words_.size()) return std::nullopt;
    return chain;
  }

 private:
  bool AtEnd() const { return at_ >= words_.size(); }
  bool Next(int argument) const { return !AtEnd() && IsControl(words_[at_], argument); }

  std::optional<Kind> ReadMode() {
    if (Next(control::kOr)) {
      ++at_;
      return Kind::kOr;
    }
    if (Next(control::kDeferFailure) && at_ + 1 < words_.size() &&
        IsControl(words_[at_ + 1], control::kXor)) {
      at_ += 2;
      return Kind::kXor;
    }
    if (Next(control::kAnd)) {
      ++at_;
      return Kind::kAnd;
    }
    return std::nullopt;
  }

  // Terms up to the end of the list or of the enclosing group.
  std::optional<ConditionNode> Chain(Kind mode) {
    ConditionNode chain;
    chain.kind = mode;
    while (!AtEnd() && !Next(control::kCloseGroup) && !AtGroupTail()) {
      auto term = Term(mode);
      if (!term) return std::nullopt;
      chain.parts.push_back(std::move(*term));
    }
    if (chain.parts.empty()) return std::nullopt;
    // A single term stands for itself and the operator is dropped. If the words had switched
    // operators for it, as in open, or, a, and, close, the tree emits open, a, close, and the
    // comparison in RecoverConditions refuses it.
    if (chain.parts.size() == 1) return std::move(chain.parts[0]);
    return chain;
  }

  // The words that end a group: a switch back, a negation, the close.
  bool AtGroupTail() const {
    // This looks ahead and leaves at_ alone. An operator or negation word counts as a tail just
    // when a close follows, since elsewhere it belongs to a term. A bare close gives false, and
    // Chain tests for that itself.
    std::size_t at = at_;
    if (at < words_.size() && words_[at].code == kControlCode &&
        (words_[at].argument == control::kAnd || words_[at].argument == control::kOr ||
         words_[at].argument == control::kDeferFailure))
      ++at;
    if (at < words_.size() && IsControl(words_[at], control::kXor)) ++at;
    if (at < words_.size() && IsControl(words_[at], control::kNegateNext)) ++at;
    return at != at_ && at < words_.size() && IsControl(words_[at], control::kCloseGroup) &&
           depth_ > 0;
  }

  std::optional<ConditionNode> Term(Kind mode) {
    // A negation before an open group is not how Emit negates a group, so it does not match here
    // and becomes a leaf of its own.
    if (Next(control::kNegateNext) && at_ + 1 < words_.size() &&
        !IsControl(words_[at_ + 1], control::kOpenGroup)) {
      ++at_;
      auto inner = Term(mode);
      if (!inner) return std::nullopt;
      ConditionNode negated;
      negated.kind = Kind::kNot;
      negated.parts.push_back(std::move(*inner));
      return negated;
    }
    if (Next(control::kOpenGroup)) {
      ++at_;
      ++depth_;
      const std::optional<Kind> inner_mode = ReadMode();
      auto inner = Chain(inner_mode.value_or(mode));
      if (!inner) return std::nullopt;
      if (inner_mode) {
        // A group that switched operators must switch back to the one outside it, or the words
        // after the close would be joined differently from what the tree says.
        if (ReadMode() != mode) return std::nullopt;
      }
      bool negated = false;
      if (Next(control::kNegateNext)) {
        ++at_;
        negated = true;
      }
      if (!Next(control::kCloseGroup)) return std::nullopt;
      ++at_;
      --depth_;
      ConditionNode group;
      group.kind = Kind::kGroup;
      group.parts.push_back(std::move(*inner));
      if (!negated) return group;
      ConditionNode not_group;
      not_group.kind = Kind::kNot;
      not_group.parts.push_back(std::move(group));
      return not_group;
    }
    ConditionNode leaf;
    leaf.words.push_back(words_[at_++]);
    // A two-word condition cut off by the end of the list fails here; LiteralConditions keeps its
    // one word instead.
    if (action_format::TakesSecondWord(leaf.words[0].code)) {
      if (AtEnd()) return std::nullopt;
      leaf.words.push_back(words_[at_++]);
    }
    return leaf;
  }

  std::span<const ConditionField> words_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

std::vector<ConditionField> EmitConditions(const ConditionNode& root) {
  std::vector<ConditionField> out;
  // And is in force when a list begins.
  if (root.kind == Kind::kOr || root.kind == Kind::kXor) EmitMode(root.kind, out);
  Emit(root, IsOperator(root.kind) ? root.kind : Kind::kAnd, out);
  return out;
}

std::optional<ConditionNode> RecoverConditions(std::span<const ConditionField> words) {
  auto tree = Recovery(words).Run();
  if (!tree) return std::nullopt;
  const std::vector<ConditionField> again = EmitConditions(*tree);
  if (again.size() != words.size()) return std::nullopt;
  for (std::size_t i = 0; i < again.size(); ++i)
    if (again[i].code != words[i].code || again[i].argument != words[i].argument)
      return std::nullopt;
  return tree;
}

// Steering words become leaves like the rest, so nothing is interpreted. An empty list gives an
// and-chain with no parts.
ConditionNode LiteralConditions(std::span<const ConditionField> words) {
  ConditionNode chain;
  chain.kind = Kind::kAnd;
  for (std::size_t i = 0; i < words.size(); ++i) {
    ConditionNode leaf;
    leaf.words.push_back(words[i]);
    if (action_format::TakesSecondWord(words[i].code) && i + 1 < words.size())
      leaf.words.push_back(words[++i]);
    chain.parts.push_back(std::move(leaf));
  }
  if (chain.parts.size() == 1) return std::move(chain.parts[0]);
  return chain;
}

}  // namespace korv::authoring
