/*
 * Walks the text once, byte by byte, and cuts it into tokens, each with the place where it begins.
 * Run looks at the first byte of a token and hands over to the scanner for its kind. The scanners
 * share one cursor, moved by Advance alone, so that offset, line and column stay in step. A
 * mistake goes to the Diagnostics passed in, and the scan goes on after it. The list ends with a
 * kEnd token, which the parser needs as its stop mark.
 */
#include "language/lexer.h"

#include <algorithm>

namespace korv::authoring {

namespace {

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

class Lexer {
 public:
  Lexer(std::string_view text, int file, Diagnostics& diagnostics)
      : text_(text), file_(file), diagnostics_(diagnostics) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    bool blank_before = true;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        Advance();
        blank_before = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        Advance();
        blank_before = true;
        continue;
      }
      // The comment stops before its newline, so the loop still sees the line end; a single "-"
      // falls through and becomes a sign.
      if (c == '-' && Peek(1) == '-') {
        while (at_ < text_.size() && text_[at_] != '\n') Advance();
        blank_before = true;
        continue;
      }
      Token token;
      token.where = Here();
      // In `lamp#` the "#" is joined, in `lamp #` it is not; the first token of a file never is.
      token.joined = !blank_before && !tokens.empty();
      blank_before = false;
      if (IsLetter(c)) {
        token.kind = TokenKind::kName;
        while (at_ < text_.size() && (IsLetter(text_[at_]) || IsDigit(text_[at_]))) Take(token);
      } else if (IsDigit(c)) {
        LexNumber(token);
      } else if (c == '"') {
        LexText(token);
      } else if (IsSignStart(c)) {
        token.kind = TokenKind::kSign;
        Take(token);
        if ((c == '<' || c == '>') && Peek(0) == '=') Take(token);
      } else {
        diagnostics_.Error(token.where, DescribeCharacter(c) + " has no meaning here");
        Advance();
        continue;
      }
      tokens.push_back(std::move(token));
    }
    Token end;
    end.where = Here();
    tokens.push_back(end);
    return tokens;
  }

 private:
  static bool IsSignStart(char c) {
    return c == ':' || c == ',' || c == '=' || c == '(' || c == ')' || c == '%' || c == '&' ||
           c == '#' || c == '*' || c == '-' || c == '<' || c == '>';
  }

  static std::string DescribeCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) return std::string("the character '") + c + "'";
    return "the byte " + std::to_string(byte);
  }

  char Peek(std::size_t ahead) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }
  SourceLocation Here() const { return {file_, line_, column_}; }
  void Advance() {
    if (text_[at_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++at_;
  }
  void Take(Token& token) {
    token.text += text_[at_];
    Advance();
  }

  void LexNumber(Token& token) {
    token.kind = TokenKind::kNumber;
    while (IsDigit(Peek(0))) {
      // Clamping at each digit keeps the product in range: at most ten times the ceiling plus 9,
      // which a long long holds.
      token.number = std::min(kNumberCeiling, token.number * 10 + (Peek(0) - '0'));
      Take(token);
    }
    // The point needs a digit after it. `2.15` gives number 2 and text "2.15", so the fraction
    // lives in the text alone.
    if (Peek(0) == '.' && IsDigit(Peek(1))) {
      token.decimal = true;
      Take(token);
      while (IsDigit(Peek(0))) Take(token);
    }
    // For `3rd` the number 3 stays a token and the letters are dropped, so one mistake gives one
    // report.
    if (IsLetter(Peek(0))) {
      diagnostics_.Error(Here(), "a name cannot begin with a digit");
      while (IsLetter(Peek(0)) || IsDigit(Peek(0))) Advance();
    }
  }

  // A text runs to the next double quote; two double quotes in a row stand
  // for one. A text ends at the end of its line at the latest.
  void LexText(Token& token) {
    token.kind = TokenKind::kText;
    Advance();
    while (true) {
      if (at_ >= text_.size() || text_[at_] == '\n' || text_[at_] == '\r') {
        diagnostics_.Error(token.where, "this text has no closing double quote on its line");
        return;
      }
      // The first quote is skipped and a second one right after it is taken, so "a""b" gives a"b;
      // any other byte there ends the text.
      if (text_[at_] == '"') {
        Advance();
        if (Peek(0) != '"') return;
      }
      Take(token);
    }
  }

  std::string_view text_;
  int file_;
  Diagnostics& diagnostics_;
  std::size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::vector<Token> Lex(std::string_view text, int file, Diagnostics& diagnostics) {
  return Lexer(text, file, diagnostics).Run();
}

}  // namespace korv::authoring
