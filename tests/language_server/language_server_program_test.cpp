// korv language-server as an editor starts it: the real program on its
// standard input and output, reading an include from the disk beside the
// document.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "language_server/message_stream.h"
#include "support/run_program.h"

namespace korv::language_server {
namespace {

using json = nlohmann::json;

// Plays a whole editor session in one go: the framed messages are joined into one input, the
// program runs on it until the exit message, and its output is then split back into messages and
// checked by position. Each body goes out behind a header giving its length in bytes and a blank
// line, which is how the reader knows where one message stops and the next starts.
std::string Framed(const json& message) {
  const std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(LanguageServerProgramTest, ServesASessionOnItsStandardStreams) {
  const std::string directory = testing::ScratchDirectory("language-server");
  // Only the included file is written to the disk. The text of main.kvs exists solely in the
  // didOpen message, while its URI places it in this directory, where the include is looked for.
  std::ofstream(directory + "/rooms.kvs") << "room hall \"hall\"\n";
  const std::string main = "game \"T\"\nstart hal\ninclude \"rooms.kvs\"\n";
  const std::string uri = "file://" + directory + "/main.kvs";
  std::string input =
      Framed({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}});
  input += Framed({{"jsonrpc", "2.0"},
                   {"method", "textDocument/didOpen"},
                   {"params",
                    {{"textDocument",
                      {{"uri", uri}, {"languageId", "korv"}, {"version", 1}, {"text", main}}}}}});
  // Start and end are the same place, so nothing is replaced and the "l" is inserted. Lines and
  // characters count from 0: in "start hal" the name covers characters 6 to 8, and inserting at 9
  // gives "start hall".
  input += Framed({{"jsonrpc", "2.0"},
                   {"method", "textDocument/didChange"},
                   {"params",
                    {{"textDocument", {{"uri", uri}, {"version", 2}}},
                     {"contentChanges",
                      {{{"range",
                         {{"start", {{"line", 1}, {"character", 9}}},
                          {"end", {{"line", 1}, {"character", 9}}}}},
                        {"text", "l"}}}}}}});
  input +=
      Framed({{"jsonrpc", "2.0"},
              {"id", 2},
              {"method", "textDocument/definition"},
              {"params",
               {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 1}, {"character", 7}}}}}});
  // The shutdown has to come before the exit for the program to end with status 0.
  input += Framed({{"jsonrpc", "2.0"}, {"id", 3}, {"method", "shutdown"}});
  input += Framed({{"jsonrpc", "2.0"}, {"method", "exit"}});

  const testing::ProgramRun run = testing::RunKorvProgram("language-server", input, false);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::istringstream out(run.out);
  std::vector<json> messages;
  for (ReadMessage m = ReadNextMessage(out); m.status == ReadMessage::Status::kMessage;
       m = ReadNextMessage(out))
    messages.push_back(json::parse(m.body));
  // Six messages go in and five come out: replies to the three requests, and one report each for
  // the open and the change. The exit gets no answer.
  ASSERT_EQ(messages.size(), 5u) << run.out;
  // The slip "hal", then the change that mends it in place.
  EXPECT_EQ(messages[1]["params"]["diagnostics"][0]["range"]["start"],
            json({{"line", 1}, {"character", 6}}));
  EXPECT_EQ(messages[2]["params"]["diagnostics"], json::array());
  EXPECT_EQ(messages[3]["result"][0]["uri"], "file://" + directory + "/rooms.kvs");
  EXPECT_EQ(messages[4]["result"], nullptr);
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace korv::language_server
