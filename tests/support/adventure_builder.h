#pragma once
// Builds the text of a small adventure database for tests: fill in the
// tables that matter and Text() writes every field, one a line, quoting
// texts.

#include <string>
#include <vector>

#include "database/int16.h"

namespace korv::testing {

struct BuiltItem {
  std::string name;
  Int16 location = 0;
  Int16 noun = 0;
  Int16 attributes = 0;
};

struct BuiltRoom {
  Int16 exits[6] = {0, 0, 0, 0, 0, 0};
  Int16 description = 76;  // message code: Messages(description - 76)
  Int16 picture = 0;
};

struct AdventureBuilder {
  std::string identifier = "TEST";
  Int16 carry_limit = 4;
  Int16 start_room = 1;
  Int16 treasure_room = 0;
  Int16 version = 210;
  std::vector<Int16> actions = {0};
  std::vector<std::string> verbs = {","};
  std::vector<std::string> nouns = {","};
  std::vector<BuiltRoom> rooms = {BuiltRoom{}};
  std::vector<std::string> messages = {"PLAYER"};
  std::vector<BuiltItem> items = {BuiltItem{"nothing", 0, 0, 0}};
  std::vector<std::string> adverbs = {","};
  std::vector<std::string> prepositions = {","};
  std::vector<std::string> substitutions = {};
  std::vector<std::vector<Int16>> overlays = {};
  std::vector<Int16> spares = {};

  // The database text, lines ending with carriage return and line feed.
  std::string Text() const;
};

}  // namespace korv::testing
