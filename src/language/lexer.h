#pragma once
// Cuts a source file into tokens: names, numbers, texts in double quotes and
// signs. "--" begins a comment that runs to the end of the line.

#include <string>
#include <string_view>
#include <vector>

#include "language/diagnostics.h"

namespace korv::authoring {

// Where a number as written stops growing: far beyond every 16-bit value,
// so that a number this large or larger is reported as too large rather
// than by a value it does not have.
inline constexpr long long kNumberCeiling = 1'000'000'000'000LL;

enum class TokenKind { kName, kNumber, kText, kSign, kEnd };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;      // the name, the sign, the number as written, or the text's value
  long long number = 0;  // whole part of a number, saturated far beyond 16 bits
  bool decimal = false;  // a number written with a decimal point
  SourceLocation where;
  // True when no blank stands between this token and the one before it.
  bool joined = false;

  bool Is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
  bool IsName(std::string_view t) const { return Is(TokenKind::kName, t); }
  bool IsSign(std::string_view t) const { return Is(TokenKind::kSign, t); }
};

// The tokens of the file, ending with one kEnd token; mistakes are reported
// and passed over.
std::vector<Token> Lex(std::string_view text, int file, Diagnostics& diagnostics);

}  // namespace korv::authoring
