#pragma once
// Letter case as the system knows it: only a to z have capitals; every other
// byte, those of the code page above 127 included, stays as it is. Texts of
// the game and names of files are compared this way.

namespace korv {

constexpr char UpperCaseLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char LowerCaseLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace korv
