// The language server driven as an editor drives it: a session on a game of
// two files (one open, one included from the disk), with every reply read
// back; then the replies to messages that are not what they should be.

#include "language_server/language_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace korv::language_server {
namespace {

using json = nlohmann::json;

constexpr std::string_view kMain = R"(game "TEST"
start hall
carry 2
include "rooms.kvs"
verb TAKE
verb north: N, NORTH
noun LAMP
item lamp "lamp" at hall
on take lamp
  if here lamp
  take lamp
  "Taken."
end
on north
  if at hall
  goto cellar
  describe
end
)";
constexpr std::string_view kRooms =
    "room hall \"hall\"\n  north cellar\nroom cellar \"cellar\"\n  south hall\n";
constexpr std::string_view kMainUri = "file:///game/main.kvs";
constexpr std::string_view kRoomsUri = "file:///game/rooms.kvs";

json Position(std::string_view uri, int line, int character) {
  return {{"textDocument", {{"uri", uri}}},
          {"position", {{"line", line}, {"character", character}}}};
}

json WithContext(json params, bool declarations) {
  params["context"] = {{"includeDeclaration", declarations}};
  return params;
}

json Range(int line, int from, int to) {
  return {{"start", {{"line", line}, {"character", from}}},
          {"end", {{"line", line}, {"character", to}}}};
}

class Session {
 public:
  Session() { disk_.Add("/game/rooms.kvs", std::string(kRooms)); }

  // Sends a request and gives its reply; the notifications sent with it
  // are kept.
  json Request(const std::string& method, json params = json::object()) {
    const int id = ++last_id_;
    json reply;
    for (const json& message :
         Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}})) {
      if (message.contains("id") && message["id"] == id) reply = message;
    }
    EXPECT_FALSE(reply.is_null()) << method << " has no reply";
    return reply;
  }
  // Sends a notification and gives the reports published for it, by URI.
  std::map<std::string, json> Notify(const std::string& method, json params) {
    std::map<std::string, json> reports;
    for (const json& message : Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}})) {
      EXPECT_EQ(message.value("method", ""), "textDocument/publishDiagnostics");
      reports[message["params"]["uri"]] = message["params"]["diagnostics"];
    }
    return reports;
  }
  std::vector<json> Send(const json& message) { return SendText(message.dump()); }
  std::vector<json> SendText(std::string_view text) {
    std::vector<json> replies;
    for (const std::string& reply : server.Receive(text)) replies.push_back(json::parse(reply));
    return replies;
  }
  std::map<std::string, json> Change(std::string_view uri, std::string text) {
    return Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", ++version_}}},
                   {"contentChanges", {{{"text", text}}}}});
  }

  authoring::MemoryFileReader disk_;
  LanguageServer server{disk_};

 private:
  int last_id_ = 0;
  int version_ = 1;
};

std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string result(text);
  result.replace(result.find(from), from.size(), to);
  return result;
}

// "main 7" for a place on line 7 of main.kvs.
std::set<std::string> PlacesOf(const json& locations) {
  std::set<std::string> places;
  for (const json& location : locations) {
    const std::string uri = location["uri"];
    places.insert(uri.substr(uri.rfind('/') + 1, uri.rfind('.') - uri.rfind('/') - 1) + " " +
                  std::to_string(location["range"]["start"]["line"].get<int>()));
  }
  return places;
}

TEST(LanguageServerTest, ASessionAnswersFromTheCompiledSource) {
  Session s;
  const json init =
      s.Request("initialize",
                {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}});
  EXPECT_EQ(init["result"]["capabilities"]["textDocumentSync"]["change"], 1);
  EXPECT_TRUE(init["result"]["capabilities"]["definitionProvider"].get<bool>());
  EXPECT_TRUE(s.Notify("initialized", json::object()).empty());

  // Opened clean: an empty report.
  auto reports =
      s.Notify("textDocument/didOpen",
               {{"textDocument",
                 {{"uri", kMainUri}, {"languageId", "korv"}, {"version", 1}, {"text", kMain}}}});
  ASSERT_TRUE(reports.contains(std::string(kMainUri)));
  EXPECT_EQ(reports[std::string(kMainUri)], json::array());

  // A slip: reported at the misspelt name, as an error.
  reports = s.Change(kMainUri, Replaced(kMain, "goto cellar", "goto celar"));
  const json& broken = reports[std::string(kMainUri)];
  ASSERT_EQ(broken.size(), 1u) << broken;
  EXPECT_EQ(broken[0]["range"], Range(15, 7, 12));
  EXPECT_EQ(broken[0]["severity"], 1);
  EXPECT_NE(broken[0]["message"].get<std::string>().find("'celar'"), std::string::npos);

  // Mended: the report is cleared.
  reports = s.Change(kMainUri, std::string(kMain));
  EXPECT_EQ(reports[std::string(kMainUri)], json::array());

  // A room used here is declared in the included file.
  const json definition = s.Request("textDocument/definition", Position(kMainUri, 15, 8));
  ASSERT_EQ(definition["result"].size(), 1u) << definition;
  EXPECT_EQ(definition["result"][0]["uri"], kRoomsUri);
  EXPECT_EQ(definition["result"][0]["range"], Range(2, 5, 11));
  // A word declared by its first word in capitals is still found.
  const json noun = s.Request("textDocument/definition", Position(kMainUri, 8, 9));
  ASSERT_EQ(noun["result"].size(), 1u) << noun;
  EXPECT_EQ(noun["result"][0]["range"], Range(6, 5, 9));

  // The item lamp, not the noun of the same name on line 8.
  json references =
      s.Request("textDocument/references", WithContext(Position(kMainUri, 7, 6), true));
  EXPECT_EQ(PlacesOf(references["result"]), (std::set<std::string>{"main 7", "main 9", "main 10"}));
  references = s.Request("textDocument/references", WithContext(Position(kMainUri, 14, 10), false));
  EXPECT_EQ(PlacesOf(references["result"]),
            (std::set<std::string>{"main 1", "main 7", "main 14", "rooms 3"}));

  // Declared names, reserved slots, commands, conditions and declaration words.
  std::set<std::string> completion;
  const json items = s.Request("textDocument/completion", Position(kMainUri, 16, 2));
  for (const json& item : items["result"]["items"])
    completion.insert(item["label"].get<std::string>() + " " + item["detail"].get<std::string>());
  for (const char* expected :
       {"cellar room 2", "lamp item 1", "take verb 1", "take command: take ITEM",
        "move command: move ITEM to PLACE", "carried condition: carried ITEM", "dark flag 15",
        "room declaration"})
    EXPECT_TRUE(completion.contains(expected)) << expected;

  // A command's arguments; a room's exits.
  const json command = s.Request("textDocument/hover", Position(kMainUri, 10, 3));
  EXPECT_EQ(command["result"]["contents"]["value"], "command: take ITEM");
  EXPECT_EQ(command["result"]["range"], Range(10, 2, 6));
  const std::string room =
      s.Request("textDocument/hover", Position(kMainUri, 14, 9))["result"]["contents"]["value"];
  EXPECT_EQ(room, "room hall (room 1)\nhall\nexits:\n  north -> cellar");
  EXPECT_TRUE(s.Request("textDocument/hover", Position(kMainUri, 11, 0))["result"].is_null());

  // The outline: the item and the two entries, each entry to its end.
  std::map<std::string, json> symbols;
  const json outline =
      s.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", kMainUri}}}});
  for (const json& symbol : outline["result"]) symbols[symbol["name"]] = symbol;
  ASSERT_TRUE(symbols.contains("lamp"));
  ASSERT_TRUE(symbols.contains("on take lamp"));
  ASSERT_TRUE(symbols.contains("on north"));
  EXPECT_EQ(symbols["on take lamp"]["range"]["end"]["line"], 12);
  EXPECT_EQ(symbols["on north"]["range"]["start"]["line"], 13);

  // The included file, opened too, is reported through the file that
  // includes it: its own mistakes, not those of compiling it alone.
  reports =
      s.Notify("textDocument/didOpen",
               {{"textDocument",
                 {{"uri", kRoomsUri}, {"languageId", "korv"}, {"version", 1}, {"text", kRooms}}}});
  EXPECT_EQ(reports[std::string(kRoomsUri)], json::array());
  reports = s.Change(kRoomsUri, Replaced(kRooms, "south hall", "south hal"));
  ASSERT_EQ(reports[std::string(kRoomsUri)].size(), 1u) << reports[std::string(kRoomsUri)];
  EXPECT_EQ(reports[std::string(kRoomsUri)][0]["range"], Range(3, 8, 11));
  reports = s.Notify("textDocument/didClose", {{"textDocument", {{"uri", kRoomsUri}}}});
  EXPECT_EQ(reports[std::string(kRoomsUri)], json::array()) << "the disk's file is whole";

  EXPECT_TRUE(s.Request("shutdown")["result"].is_null());
  EXPECT_FALSE(s.server.exited());
  EXPECT_TRUE(s.Send({{"jsonrpc", "2.0"}, {"method", "exit"}}).empty());
  EXPECT_TRUE(s.server.exited());
  EXPECT_EQ(s.server.exit_status(), 0);
}

// Every kind of name is found where it is declared and wherever it is used,
// whatever the word before it (a condition, a command, a match list).
TEST(LanguageServerTest, EveryKindOfNameHasItsDefinitionAndUses) {
  constexpr std::string_view kKinds = R"(game "KINDS"
start hall
verb PUSH
noun BUTTON
preposition WITH
adverb HARD
room hall "hall"
item button "button" at hall
flag pushed
counter presses
constant twice = 2
message click "Click."
on push button
  prep with
  adverb hard
  if not pushed and presses = twice
  set pushed
  add 1 to presses
  click
  say click
end
)";
  Session s;
  s.Request("initialize");
  s.Notify("textDocument/didOpen", {{"textDocument", {{"uri", kMainUri}, {"text", kKinds}}}});
  const struct {
    const char* what;
    int line, character;  // a use
    int declared;         // the line of its declaration
    std::set<std::string> uses;
  } cases[] = {
      {"flag", 15, 9, 8, {"main 8", "main 15", "main 16"}},
      {"counter", 17, 12, 9, {"main 9", "main 15", "main 17"}},
      {"constant", 15, 30, 10, {"main 10", "main 15"}},
      {"message after say", 19, 6, 11, {"main 11", "main 18", "main 19"}},
      {"message as a command", 18, 3, 11, {"main 11", "main 18", "main 19"}},
      {"adverb", 14, 9, 5, {"main 5", "main 14"}},
      {"preposition", 13, 8, 4, {"main 4", "main 13"}},
      {"verb", 12, 3, 2, {"main 2", "main 12"}},
      {"noun", 12, 9, 3, {"main 3", "main 12"}},
  };
  for (const auto& c : cases) {
    const json definition =
        s.Request("textDocument/definition", Position(kMainUri, c.line, c.character));
    ASSERT_EQ(definition["result"].size(), 1u) << c.what << definition;
    EXPECT_EQ(definition["result"][0]["range"]["start"]["line"], c.declared) << c.what;
    const json uses = s.Request("textDocument/references",
                                WithContext(Position(kMainUri, c.line, c.character), true));
    EXPECT_EQ(PlacesOf(uses["result"]), c.uses) << c.what;
  }
}

// Messages that are not what they should be get the protocol's error
// replies, and the server goes on.
TEST(LanguageServerTest, MalformedMessagesGetErrorReplies) {
  Session s;
  const json before = s.Send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "textDocument/hover"}})[0];
  EXPECT_EQ(before["error"]["code"], -32002) << "before initialize";
  s.Request("initialize");
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  const struct {
    std::string message;
    int code;
    json id;
  } cases[] = {
      {"{\"jsonrpc\":", -32700, nullptr},
      {"\xff\xfe", -32700, nullptr},
      {deep, -32700, nullptr},
      {"[1, 2]", -32600, nullptr},
      {R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})", -32600, nullptr},
      {R"({"jsonrpc":"2.0","id":7})", -32600, 7},
      {R"({"jsonrpc":"2.0","id":8,"method":"workspace/nothing"})", -32601, 8},
      {R"({"jsonrpc":"2.0","id":"nine","method":"textDocument/definition","params":{}})", -32602,
       "nine"},
      {R"({"jsonrpc":"2.0","id":10,"method":"textDocument/hover","params":{"textDocument":{"uri":5}}})",
       -32602, 10},
      {R"({"jsonrpc":"2.0","id":12,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///game/main.kvs"},"position":{"line":1e300,"character":0}}})",
       -32602, 12},
      {R"({"jsonrpc":"2.0","id":11,"method":"initialize"})", -32600, 11},
  };
  for (const auto& c : cases) {
    const std::vector<json> replies = s.SendText(c.message);
    ASSERT_EQ(replies.size(), 1u) << c.message;
    EXPECT_EQ(replies[0]["error"]["code"], c.code) << c.message;
    EXPECT_EQ(replies[0]["id"], c.id) << c.message;
  }
  // Notifications get no reply, whatever they hold.
  EXPECT_TRUE(
      s.SendText(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":1}})").empty());
  EXPECT_TRUE(
      s.SendText(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":3}})")
          .empty());
  EXPECT_TRUE(
      s.SendText(
           R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"http://x/a.kvs","text":""}}})")
          .empty());
  // An exit without a shutdown ends with a failure.
  s.SendText(R"({"jsonrpc":"2.0","method":"exit"})");
  EXPECT_TRUE(s.server.exited());
  EXPECT_EQ(s.server.exit_status(), 1);
}

}  // namespace
}  // namespace korv::language_server
