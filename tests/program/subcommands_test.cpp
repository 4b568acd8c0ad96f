/*
 * Checks that a tool is found by an exact match on the first argument alone, and that the table
 * and its printed list agree.
 */
#include "program/subcommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

const Subcommand* Find(const std::vector<std::string>& arguments) {
  return FindSubcommand(arguments);
}

TEST(SubcommandTable, TheFirstArgumentNamesATool) {
  for (const Subcommand& tool : Subcommands()) {
    const Subcommand* found = Find({std::string(tool.name), "adventure"});
    ASSERT_NE(found, nullptr) << tool.name;
    EXPECT_EQ(found->name, tool.name);
  }
  // No arguments, a path, a name after an option and other capitals must all find nothing.
  EXPECT_EQ(Find({}), nullptr);
  EXPECT_EQ(Find({"./check"}), nullptr);
  EXPECT_EQ(Find({"--seed", "1", "check"}), nullptr);
  EXPECT_EQ(Find({"adventures/check"}), nullptr);
  EXPECT_EQ(Find({"CHECK"}), nullptr);
}

TEST(SubcommandTable, TheAuthorsToolsAreAllThere) {
  std::vector<std::string> names;
  for (const Subcommand& tool : Subcommands()) {
    names.emplace_back(tool.name);
    EXPECT_FALSE(tool.summary.empty()) << tool.name;
    EXPECT_NE(SubcommandListText().find("  " + std::string(tool.name) + " "), std::string::npos);
  }
  // Compares order too, so a tool added or moved needs a change here.
  EXPECT_EQ(names, (std::vector<std::string>{"compile", "decompile", "list", "check", "map",
                                             "picture", "test", "language-server"}));
}

}  // namespace
}  // namespace korv
