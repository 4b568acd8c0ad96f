// Fuzzes the language server: the input is a source text, a NUL byte, then
// a stream of framed messages. The server is initialised, the source opened
// and the stream served; then hover, definition and references are asked
// across the source's lines. Every message the server writes must be a
// framed message that parses as JSON.

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "language/source_files.h"
#include "language_server/language_server.h"
#include "language_server/message_stream.h"

namespace {

using json = nlohmann::json;
using korv::language_server::ReadMessage;

constexpr int kLinesAsked = 12;
constexpr int kColumnStep = 8;
constexpr int kColumnsAsked = 32;

void Frame(std::string& stream, const json& message) {
  const std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
  stream += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view source = input.substr(0, split);
  const std::string_view messages =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  const std::string uri = "file:///fuzz/main.kvs";

  std::string stream;
  Frame(stream,
        {{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", json::object()}});
  Frame(stream, {{"jsonrpc", "2.0"},
                 {"method", "textDocument/didOpen"},
                 {"params", {{"textDocument", {{"uri", uri}, {"text", std::string(source)}}}}}});
  stream += messages;
  int id = 1;
  for (int line = 0; line < kLinesAsked; ++line) {
    for (int column = 0; column < kColumnsAsked; column += kColumnStep) {
      for (const char* method :
           {"textDocument/hover", "textDocument/definition", "textDocument/references"}) {
        Frame(stream, {{"jsonrpc", "2.0"},
                       {"id", id++},
                       {"method", method},
                       {"params",
                        {{"textDocument", {{"uri", uri}}},
                         {"position", {{"line", line}, {"character", column}}}}}});
      }
    }
  }
  Frame(stream, {{"jsonrpc", "2.0"},
                 {"id", id++},
                 {"method", "textDocument/documentSymbol"},
                 {"params", {{"textDocument", {{"uri", uri}}}}}});

  std::istringstream in(stream);
  std::ostringstream out;
  korv::authoring::MemoryFileReader disk;
  korv::language_server::ServeLanguage(in, out, disk);

  std::istringstream written(out.str());
  for (ReadMessage m = korv::language_server::ReadNextMessage(written);
       m.status != ReadMessage::Status::kEnd; m = korv::language_server::ReadNextMessage(written)) {
    if (m.status != ReadMessage::Status::kMessage) std::abort();
    if (json::parse(m.body, nullptr, false).is_discarded()) std::abort();
  }
  return 0;
}
