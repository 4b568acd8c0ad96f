/*
 * Answers an editor's JSON-RPC messages about source files from compilations kept in memory.
 * ServeLanguage reads messages and passes them to Receive, which refuses text that nests too deep
 * or is not JSON and hands the rest to Handle. Opening, changing or closing a document updates the
 * State's document map and runs Recompile, which replaces the compilations and queues diagnostics;
 * definition, references, hover, completion and outline requests then read those results.
 * "initialize" must come before other work, "shutdown" ends it, and "exit" stops the loop.
 */
#include "language_server/language_server.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

#include "database/game_state.h"
#include "language/compiler.h"
#include "language/vocabulary.h"
#include "language_server/document_text.h"
#include "language_server/message_stream.h"

namespace korv::language_server {

namespace {

using json = nlohmann::json;
using authoring::NameKind;

// The error codes of the editor's protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

// Messages of the protocol nest a few levels; a message nested deeper is
// refused before it is parsed, so that no input can exhaust the stack.
constexpr int kDeepestNesting = 64;

// The protocol's kinds of reports, completions and outline symbols.
constexpr int kReportError = 1;
constexpr int kReportWarning = 2;
constexpr int kCompletionFunction = 3;
constexpr int kCompletionVariable = 6;
constexpr int kCompletionKeyword = 14;
constexpr int kCompletionConstant = 21;
constexpr int kSymbolModule = 2;
constexpr int kSymbolConstant = 14;
constexpr int kSymbolString = 15;
constexpr int kSymbolNumber = 16;
constexpr int kSymbolBoolean = 17;
constexpr int kSymbolObject = 19;
constexpr int kSymbolEvent = 24;
constexpr int kFullTextSync = 1;

// In the order of the first six columns of a room's table row; RoomHover uses one index for both.
constexpr std::string_view kDirections[] = {"north", "south", "east", "west", "up", "down"};

std::string Dump(const json& value) {
  // Document text and messages can hold bytes that are not valid UTF-8, on which dump would throw
  // by default; the replace handler writes the replacement character instead. The indent of -1
  // keeps the output on one line.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool TooDeep(std::string_view text) {
  // Counts open brackets outside strings. Depth 64 passes and the 65th open bracket is refused.
  // Whether brackets match is left to the parser.
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so that an escaped quote does not end the string and let
        // brackets within the text count.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kDeepestNesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// A request whose parameters are not what the protocol gives.
struct BadParameters : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// A line or a column: a whole number, held within int (a number of
// the JSON beyond it is no place in a document anyway).
int Whole(const json& value) {
  constexpr auto kMost = static_cast<std::int64_t>(std::numeric_limits<int>::max());
  // The unsigned test must come first: is_number_integer is also true for unsigned values, and
  // reading a huge one as int64 could turn it negative. 4294967296 becomes 2147483647 here. A
  // number with a fraction part, even 3.0, matches neither test and throws.
  if (value.is_number_unsigned())
    return static_cast<int>(std::min<std::uint64_t>(value.get<std::uint64_t>(), kMost));
  if (value.is_number_integer())
    return static_cast<int>(std::clamp<std::int64_t>(value.get<std::int64_t>(), -kMost, kMost));
  throw BadParameters("a line or a column is not a whole number");
}

json ErrorReply(const json& id, int code, std::string_view message) {
  // The id is null where the request's own id could not be read.
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

// How each kind of name is called, and shown in the outline (0: not shown).
struct KindShown {
  NameKind kind = NameKind::kRoom;
  std::string_view word;
  int symbol = 0;
};
constexpr KindShown kKindsShown[] = {
    {NameKind::kRoom, "room", kSymbolModule},
    {NameKind::kItem, "item", kSymbolObject},
    {NameKind::kMessage, "message", kSymbolString},
    {NameKind::kFlag, "flag", kSymbolBoolean},
    {NameKind::kCounter, "counter", kSymbolNumber},
    {NameKind::kConstant, "constant", kSymbolConstant},
    {NameKind::kVerb, "verb", 0},
    {NameKind::kNoun, "noun", 0},
    {NameKind::kPreposition, "preposition", 0},
    {NameKind::kAdverb, "adverb", 0},
};

const KindShown& Shown(NameKind kind) {
  for (const KindShown& shown : kKindsShown)
    if (shown.kind == kind) return shown;
  // A kind without a row falls back to the first one, so the reference is valid for any value
  // passed in.
  return kKindsShown[0];
}

std::string_view KindWord(NameKind kind) {
  return Shown(kind).word;
}

// File URIs only: the editor's other schemes name nothing on the disk.
std::optional<std::string> PathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (!uri.starts_with(kScheme)) return std::nullopt;
  uri.remove_prefix(kScheme.size());
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  uri.remove_prefix(slash);
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    char c = uri[i];
    if (c == '%') {
      const auto hex = [](char h) {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
      };
      // Both hex digits must be present: "%4" at the end is refused, while in a final "%41" i + 2
      // is the last index and passes.
      if (i + 2 >= uri.size()) return std::nullopt;
      const int high = hex(uri[i + 1]);
      const int low = hex(uri[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Checked after decoding, so "%00" is caught too; a C call such as stat would take the path as
    // ending there.
    if (c == '\0') return std::nullopt;
    path.push_back(c);
  }
  return std::filesystem::path(path).lexically_normal().string();
}

std::string UriOfPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    // Without the unsigned step a byte above 127 could be negative and its shifted value would
    // index outside kHex. The bytes 0xC3 0xA9 come out as "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 15]);
    }
  }
  return uri;
}

std::string NormalPath(const std::string& path) {
  // Works on the spelling alone and never asks the disk: "a/./b/../c" becomes "a/c", but symbolic
  // links are not followed. Paths must go through here before they are compared or used as keys.
  return std::filesystem::path(path).lexically_normal().string();
}

// A name of the source found in its file's text.
struct Place {
  std::string path;
  int line = 0;  // from 0
  std::size_t start = 0;
  // Start and length count bytes; Range turns them into UTF-16 columns when a reply is written.
  std::size_t length = 0;
};

// A name the compiler met, kept only when its spelling was found in the text. Kind and name
// together identify the thing, so a flag and an item of one name stay apart.
struct Use {
  NameKind kind = NameKind::kRoom;
  std::string name;
  int number = 0;
  bool declaration = false;
  Place place;
};

// The argument's word in a command's or a condition's usage line.
std::string_view ArgumentWord(authoring::ArgKind kind) {
  using K = authoring::ArgKind;
  switch (kind) {
    case K::kItem:
      return "ITEM";
    case K::kRoom:
      return "ROOM";
    case K::kLocation:
    case K::kItemLocation:
    case K::kAnyLocation:
      return "PLACE";
    case K::kFlag:
      return "FLAG";
    case K::kCounter:
      return "COUNTER";
    case K::kValue:
      return "N";
    case K::kWord:
    case K::kNounWord:
      return "WORD";
    case K::kVerb:
      return "VERB";
    case K::kMessageCode:
    case K::kRoomText:
      return "MESSAGE";
    case K::kPicture:
      return "PICTURE";
  }
  // The switch has no default, so a compiler that warns about unhandled enumerators will point to
  // a newly added kind; this line serves values outside the enum.
  return "ARG";
}

// "move ITEM to PLACE": the name, then the pattern with each "$N" in the
// word of its argument's kind.
template <typename Form>
std::string UsageLine(const Form& form) {
  std::string line(form.name);
  if (!form.pattern.empty()) line += ' ';
  for (std::size_t i = 0; i < form.pattern.size(); ++i) {
    const char c = form.pattern[i];
    if (c == '$' && i + 1 < form.pattern.size() && form.pattern[i + 1] >= '1' &&
        form.pattern[i + 1] <= '3') {
      const auto argument = static_cast<std::size_t>(form.pattern[i + 1] - '1');
      // The clamp keeps the index within kinds, which has three places for a command but two for a
      // condition: there "$3" would show the second kind.
      line += ArgumentWord(form.kinds[std::min(argument, form.kinds.size() - 1)]);
      ++i;
    } else {
      line += c;
    }
  }
  return line;
}

// Open documents first, the disk for the rest. An open document is known by
// the same identity as the disk's file of its path, so that an include that
// names it by another path is still the same file.
class OpenDocumentReader : public authoring::FileReader {
 public:
  OpenDocumentReader(const std::map<std::string, std::string>& documents,
                     authoring::FileReader& disk)
      : documents_(documents), disk_(disk) {}

  Result<authoring::SourceFile> Read(const std::string& path) override {
    // The look-up takes the normalized path, since the documents are keyed that way, while the
    // disk reader and stat get the path as the compiler gave it.
    const auto open = documents_.find(NormalPath(path));
    if (open == documents_.end()) return disk_.Read(path);
    authoring::SourceFile file;
    file.text = open->second;
    struct stat info {};
    // Device and inode numbers name the file whatever path led to it. A document not yet saved has
    // none, so its normalized path stands in, with a prefix that keeps it apart from the number
    // pairs.
    file.identity = ::stat(path.c_str(), &info) == 0
                        ? std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino)
                        : "open:" + open->first;
    return file;
  }

 private:
  // Both are borrowed; a reader lives for one Compile call, during which the map does not change.
  const std::map<std::string, std::string>& documents_;
  authoring::FileReader& disk_;
};

}  // namespace

// One compilation of an open document, with its names found in the text.
struct Compiled {
  std::string main;
  authoring::CompileResult result;
  std::vector<Use> uses;
  std::set<std::string> paths;             // every file it read, the main one too
  // The tables hold views of the text handed out by the result's diagnostics, so the result must
  // stay in place while they are used. State keeps each Compiled behind a unique_ptr, and moving
  // one between lists moves the pointer alone.
  std::map<std::string, LineTable> lines;  // of every file it read, by path

  std::string_view Line(const std::string& path, int line) const {
    const auto found = lines.find(path);
    return found == lines.end() ? std::string_view() : found->second.Line(line);
  }
};

struct LanguageServer::State {
  explicit State(authoring::FileReader& files) : disk(files) {}

  authoring::FileReader& disk;
  std::map<std::string, std::string> documents;  // open documents by path
  // Kept because an editor may escape a path differently from UriOfPath, and it should get back
  // the URI it sent.
  std::map<std::string, std::string> uris;       // the editor's URI of each open path
  // Replaced as a whole by Recompile; a pointer taken from it, or from the uses within it, is good
  // only until then.
  std::vector<std::unique_ptr<Compiled>> compiled;
  std::set<std::string> reported;  // paths whose last reports were not empty
  bool initialized = false;
  bool shutdown = false;
  bool exited = false;

  std::string UriOf(const std::string& path) const {
    const auto found = uris.find(path);
    return found != uris.end() ? found->second : UriOfPath(path);
  }

  // The compilation that read the file; a document that no other includes
  // is compiled on its own.
  const Compiled* CompiledFor(const std::string& path) const {
    // The first match wins. If two kept documents include the same file, requests about that file
    // are answered from the first one's compilation alone.
    for (const auto& c : compiled)
      if (c->paths.contains(path)) return c.get();
    return nullptr;
  }

  json Range(std::string_view line_text, int line, std::size_t start, std::size_t length) const {
    // Needs the text of the line to count UTF-16 units. An empty text gives column 0 at both ends,
    // because Utf16Column clamps the offset to the line.
    return {{"start", {{"line", line}, {"character", Utf16Column(line_text, start)}}},
            {"end", {{"line", line}, {"character", Utf16Column(line_text, start + length)}}}};
  }

  json LocationOf(const Compiled& c, const Place& place) const {
    return {
        {"uri", UriOf(place.path)},
        {"range", Range(c.Line(place.path, place.line), place.line, place.start, place.length)}};
  }

  std::unique_ptr<Compiled> Compile(const std::string& path) {
    auto c = std::make_unique<Compiled>();
    c->main = path;
    OpenDocumentReader reader(documents, disk);
    c->result = authoring::Compile(path, reader);
    const authoring::Diagnostics& d = c->result.diagnostics;
    std::vector<const LineTable*> tables;
    for (int file = 0; file < d.FileCount(); ++file) {
      const std::string normal = NormalPath(d.FilePath(file));
      c->paths.insert(normal);
      // Indexed by the compiler's file number, as the uses are. Two numbers with the same
      // normalized path share the table made first, and pointers into a std::map stay valid as
      // more entries go in.
      tables.push_back(&c->lines.try_emplace(normal, d.FileText(file)).first->second);
    }
    // Keeps one entry per spot in the text, so a name recorded there repeatedly is not listed
    // twice in the references. The declaration flag is part of the key: a spot that both declares
    // and uses a name keeps both entries.
    std::set<std::tuple<std::string, int, std::size_t, bool>> seen;
    for (const authoring::NameUse& use : c->result.uses) {
      if (use.where.file < 0 || use.where.file >= d.FileCount() || use.where.line < 1) continue;
      const std::string_view line =
          tables[static_cast<std::size_t>(use.where.file)]->Line(use.where.line - 1);
      // The compiler counts columns from 1. The search runs from there to the right, so a use may
      // point at a word before its name and still be found.
      const std::size_t column = static_cast<std::size_t>(std::max(use.where.column - 1, 0));
      std::size_t start = FindWord(line, column, use.name);
      // A word entry named after its first word stands in capitals.
      if (start == std::string_view::npos && use.declaration) {
        std::string word = use.name;
        for (char& letter : word)
          if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        start = FindWord(line, column, word);
      }
      // A name the compiler wrote itself (the standard movement's) stands
      // nowhere in the text.
      if (start == std::string_view::npos) continue;
      // The length of the name also fits its capital spelling, since changing ASCII letters keeps
      // the byte count.
      Place place{NormalPath(d.FilePath(use.where.file)), use.where.line - 1, start,
                  use.name.size()};
      if (!seen.emplace(place.path, place.line, start, use.declaration).second) continue;
      c->uses.push_back({use.kind, use.name, use.number, use.declaration, std::move(place)});
    }
    return c;
  }

  // Compiles every open document; those that another includes are
  // reported through the one that includes them. Reports go out for every
  // file with some, and empty ones for the files that had some before.
  void Recompile(std::vector<std::string>& out) {
    // Which documents are included by others is known only after all have been compiled, so
    // everything is compiled first and sorted out afterwards.
    std::vector<std::unique_ptr<Compiled>> all;
    for (const auto& [path, text] : documents) all.push_back(Compile(path));
    std::set<std::string> included;
    for (const auto& c : all)
      for (const std::string& path : c->paths)
        if (path != c->main) included.insert(path);
    compiled.clear();
    // If A includes B, B's own result is dropped and A's serves both. If A and B include each
    // other, this pass keeps neither; the next one takes A, the first by path, and then skips B
    // because A's compilation has read it. Results already moved are null there, hence the test of
    // c.
    for (auto& c : all)
      if (!included.contains(c->main)) compiled.push_back(std::move(c));
    // An open document that only includes itself, directly or not, is
    // still compiled on its own.
    for (auto& c : all)
      if (c && !CompiledFor(c->main)) compiled.push_back(std::move(c));

    std::map<std::string, json> reports;
    // A file included by two kept documents is compiled in both and yields the same reports twice;
    // the key of place and message lets each through once.
    std::set<std::string> seen;
    for (const auto& c : compiled) {
      const authoring::Diagnostics& d = c->result.diagnostics;
      for (const authoring::Diagnostic& diagnostic : d.Sorted()) {
        const bool placed = diagnostic.where.file >= 0 && diagnostic.where.file < d.FileCount();
        const std::string path = placed ? NormalPath(d.FilePath(diagnostic.where.file)) : c->main;
        const int line = std::max(diagnostic.where.line - 1, 0);
        // A report of no place (none is expected) stands at the start.
        const std::string_view line_text = placed ? c->Line(path, line) : std::string_view();
        const std::size_t start =
            static_cast<std::size_t>(std::max(diagnostic.where.column - 1, 0));
        const bool error = diagnostic.severity == authoring::Severity::kError;
        const std::string key = path + ":" + std::to_string(line) + ":" + std::to_string(start) +
                                ":" + diagnostic.message;
        if (!seen.insert(key).second) continue;
        json& list = reports[path];
        if (list.is_null()) list = json::array();
        // A column at or past the line's end gives a token length of 0, and so an empty range at
        // the end of the line.
        list.push_back({{"range", Range(line_text, line, start, TokenLength(line_text, start))},
                        {"severity", error ? kReportError : kReportWarning},
                        {"source", "korv"},
                        {"message", diagnostic.message}});
      }
    }
    // An editor shows the last list it got for a file until a new one replaces it. So files
    // reported last time are visited again even if nothing is wrong with them now, and their empty
    // list clears the old marks.
    std::set<std::string> paths = reported;
    for (const auto& [path, text] : documents) paths.insert(path);
    for (const auto& [path, list] : reports) paths.insert(path);
    reported.clear();
    for (const std::string& path : paths) {
      const auto found = reports.find(path);
      const json list = found == reports.end() ? json::array() : found->second;
      // Rebuilt for the next run: a file sent an empty list is forgotten unless it is open or gets
      // reports again.
      if (!list.empty()) reported.insert(path);
      out.push_back(Dump({{"jsonrpc", "2.0"},
                          {"method", "textDocument/publishDiagnostics"},
                          {"params", {{"uri", UriOf(path)}, {"diagnostics", list}}}}));
    }
  }

  // The document and the position a request is about.
  struct At {
    std::string path;
    int line = 0;
    std::size_t byte = 0;
    // A copy, so it does not depend on the compilation's views.
    std::string line_text;
  };
  std::optional<At> PositionOf(const json& params) const {
    // A missing member makes at() throw, which Handle answers with kInvalidParams. An empty result
    // means the request is well formed but concerns no open document, and the callers answer null.
    const auto path = PathOfUri(params.at("textDocument").at("uri").get<std::string>());
    if (!path) return std::nullopt;
    TextPosition position{Whole(params.at("position").at("line")),
                          Whole(params.at("position").at("character"))};
    const auto open = documents.find(*path);
    if (open == documents.end() || position.line < 0) return std::nullopt;
    const Compiled* c = CompiledFor(*path);
    At at{*path, position.line, 0,
          std::string(c ? c->Line(*path, position.line) : LineOf(open->second, position.line))};
    // A negative column counts as 0, and one past the end of the line as its end.
    at.byte = ByteOffset(at.line_text, std::max(position.character, 0));
    return at;
  }

  const Use* UseAt(const Compiled& c, const At& at) const {
    for (const Use& use : c.uses) {
      const Place& p = use.place;
      // Both ends count, so a cursor right behind the last letter still hits: a name of four bytes
      // at offset 4 is found from 4 to 8. Where two names touch, the earlier entry in uses wins.
      if (p.path == at.path && p.line == at.line && at.byte >= p.start &&
          at.byte <= p.start + p.length)
        return &use;
    }
    return nullptr;
  }

  json Definition(const json& params) const {
    const auto at = PositionOf(params);
    const Compiled* c = at ? CompiledFor(at->path) : nullptr;
    const Use* use = c ? UseAt(*c, *at) : nullptr;
    if (!use) return nullptr;
    json locations = json::array();
    // Covers all files the compilation read, so a name declared in an included file leads there.
    // The result is null if no name is under the cursor, but an empty list if the name has no
    // declaration in the text.
    for (const Use& other : c->uses)
      if (other.declaration && other.kind == use->kind && other.name == use->name)
        locations.push_back(LocationOf(*c, other.place));
    return locations;
  }

  json References(const json& params) const {
    const auto at = PositionOf(params);
    const Compiled* c = at ? CompiledFor(at->path) : nullptr;
    const Use* use = c ? UseAt(*c, *at) : nullptr;
    if (!use) return nullptr;
    // Declarations are listed unless the request's context says otherwise.
    bool declarations = true;
    if (params.contains("context"))
      declarations = params["context"].value("includeDeclaration", true);
    json locations = json::array();
    for (const Use& other : c->uses)
      if (other.kind == use->kind && other.name == use->name &&
          (declarations || !other.declaration))
        locations.push_back(LocationOf(*c, other.place));
    return locations;
  }

  json Completion(const json& params) const {
    json items = json::array();
    std::set<std::string> given;
    const auto add = [&](const std::string& label, int kind, const std::string& detail) {
      // Keyed by label and detail together: a room and an item of one name are both offered, while
      // the same name declared in two places with one number appears once.
      if (!given.insert(label + "\n" + detail).second) return;
      items.push_back({{"label", label}, {"kind", kind}, {"detail", detail}});
    };
    const auto path = PathOfUri(params.at("textDocument").at("uri").get<std::string>());
    // Without a compilation the list still holds the language's own words. The position in the
    // request is not used: the whole list goes out, marked complete, and the editor narrows it as
    // the user types.
    if (const Compiled* c = path ? CompiledFor(*path) : nullptr) {
      for (const Use& use : c->uses) {
        if (!use.declaration) continue;
        const int kind =
            use.kind == NameKind::kConstant ? kCompletionConstant : kCompletionVariable;
        add(use.name, kind, std::string(KindWord(use.kind)) + " " + std::to_string(use.number));
      }
    }
    for (const authoring::ReservedSlot& slot : authoring::ReservedFlags())
      add(std::string(slot.name), kCompletionVariable, "flag " + std::to_string(slot.slot));
    for (const authoring::ReservedSlot& slot : authoring::ReservedCounters())
      add(std::string(slot.name), kCompletionVariable, "counter " + std::to_string(slot.slot));
    for (const authoring::CommandForm& form : authoring::CommandForms())
      add(std::string(form.name), kCompletionFunction, "command: " + UsageLine(form));
    for (const authoring::ConditionForm& form : authoring::ConditionForms())
      add(std::string(form.name), kCompletionFunction, "condition: " + UsageLine(form));
    for (const std::string_view word : authoring::DeclarationWords())
      add(std::string(word), kCompletionKeyword, "declaration");
    return {{"isIncomplete", false}, {"items", items}};
  }

  // The room's description and its exits, a line each.
  std::string RoomHover(const Compiled& c, int number) const {
    const GameState& state = *c.result.state;
    std::string text;
    // A number outside the table gives no text, which leaves the hover with its heading alone.
    if (number < 0 || static_cast<std::size_t>(number) >= state.RoomTable.size()) return text;
    const auto& row = state.RoomTable[static_cast<std::size_t>(number)];
    // Room-description codes are the message number plus 76, so code 80 shows message 4. A smaller
    // code turns negative here and adds no description.
    const int code = row[room_column::kDescription] - 76;
    if (code >= 0 && static_cast<std::size_t>(code) < state.Messages.size() &&
        !state.Messages[static_cast<std::size_t>(code)].empty())
      text += "\n" + state.Messages[static_cast<std::size_t>(code)];
    std::string exits;
    for (std::size_t direction = 0; direction < 6; ++direction) {
      const int to = row[direction];
      // 0 stands for nowhere, so there is no exit that way. A row starting 0, 7 has no way north
      // and gives "south -> " with the name of room 7, or "room 7" if it has none.
      if (to == 0) continue;
      const auto name = c.result.names.rooms.find(to);
      exits += "\n  " + std::string(kDirections[direction]) + " -> " +
               (name != c.result.names.rooms.end() ? name->second : "room " + std::to_string(to));
    }
    text += exits.empty() ? "\nno exits" : "\nexits:" + exits;
    return text;
  }

  json Hover(const json& params) const {
    const auto at = PositionOf(params);
    if (!at) return nullptr;
    const Compiled* c = CompiledFor(at->path);
    std::string text;
    std::size_t start = 0;
    std::size_t length = 0;
    // A name found by the compiler comes first; the tables of the language are tried only when
    // there is none, so a declared name that is also a command word shows its declaration.
    if (const Use* use = c ? UseAt(*c, *at) : nullptr) {
      start = use->place.start;
      length = use->place.length;
      // "room hall (room 5)", then what the thing is made of.
      text = std::string(KindWord(use->kind)) + " " + use->name + " (" +
             std::string(KindWord(use->kind)) + " " + std::to_string(use->number) + ")";
      if (use->kind == NameKind::kRoom) text += RoomHover(*c, use->number);
      if (use->kind == NameKind::kMessage && use->number >= 0 &&
          static_cast<std::size_t>(use->number) < c->result.state->Messages.size())
        text += "\n" + c->result.state->Messages[static_cast<std::size_t>(use->number)];
    } else {
      // WordAt also sets start, which the range below needs.
      const std::string word(WordAt(at->line_text, at->byte, start));
      length = word.size();
      if (word.empty()) return nullptr;
      // Several forms can share a name, and a word can be both a command and a condition; each
      // usage line found is added on its own line.
      for (const authoring::CommandForm& form : authoring::CommandForms())
        if (form.name == word) text += (text.empty() ? "" : "\n") + ("command: " + UsageLine(form));
      for (const authoring::ConditionForm& form : authoring::ConditionForms())
        if (form.name == word)
          text += (text.empty() ? "" : "\n") + ("condition: " + UsageLine(form));
      if (text.empty()) return nullptr;
    }
    return {{"contents", {{"kind", "plaintext"}, {"value", text}}},
            {"range", Range(at->line_text, at->line, start, length)}};
  }

  json DocumentSymbols(const json& params) const {
    json symbols = json::array();
    const auto path = PathOfUri(params.at("textDocument").at("uri").get<std::string>());
    const Compiled* c = path ? CompiledFor(*path) : nullptr;
    if (!c) return symbols;
    for (const Use& use : c->uses) {
      // The compilation may span several files, but the outline is for the requested one.
      if (!use.declaration || use.place.path != *path) continue;
      const int kind = Shown(use.kind).symbol;
      if (kind == 0) continue;
      const json range =
          Range(c->Line(*path, use.place.line), use.place.line, use.place.start, use.place.length);
      symbols.push_back({{"name", use.name},
                         {"detail", KindWord(use.kind)},
                         {"kind", kind},
                         {"range", range},
                         {"selectionRange", range}});
    }
    // The entries, each from its head to its end.
    const authoring::Diagnostics& d = c->result.diagnostics;
    // Several entries can come from one source line; the first is shown and the others are
    // skipped. The insertion is the last part of the test below, so lines of other files never get
    // into the set.
    std::set<int> lines;
    for (const auto& [element, where] : c->result.source_map.entries) {
      if (where.file < 0 || where.file >= d.FileCount() ||
          NormalPath(d.FilePath(where.file)) != *path || !lines.insert(where.line).second)
        continue;
      const int line = where.line - 1;
      const std::string_view head = c->Line(*path, line);
      // On a blank line find_first_not_of gives npos, which the min turns into the line's size, so
      // that substr does not throw.
      const std::size_t start = std::min(head.find_first_not_of(" \t"), head.size());
      std::string_view name = head.substr(start);
      // Cuts off a trailing comment and then the blanks before it: "  on take lamp  -- first" is
      // shown as "on take lamp".
      name = name.substr(0, name.find("--"));
      while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
      if (name.empty() ||
          !(name.starts_with("on") || name.starts_with("auto") || name.starts_with("then")))
        continue;  // the standard movement's entries stand at its declaration
      // The entry runs to the next line whose first word is "end". If there is none down to the
      // end of the file, it covers its head line alone.
      int last = line;
      // at() finds the path, since Compile fills lines and paths with the same keys and
      // CompiledFor matched this path.
      const int count = c->lines.at(*path).Count();
      for (int next = line + 1; next < count; ++next) {
        const std::string_view body = c->Line(*path, next);
        std::size_t word_start = 0;
        if (WordAt(body, std::min(body.find_first_not_of(" \t"), body.size()), word_start) ==
            "end") {
          last = next;
          break;
        }
      }
      const std::string_view last_text = c->Line(*path, last);
      // Begins at column 0 so that it encloses the selection range, as the protocol demands.
      json range = {
          {"start", {{"line", line}, {"character", 0}}},
          {"end", {{"line", last}, {"character", Utf16Column(last_text, last_text.size())}}}};
      symbols.push_back({{"name", std::string(name)},
                         {"detail", "entry " + std::to_string(element)},
                         {"kind", kSymbolEvent},
                         {"range", range},
                         {"selectionRange", Range(head, line, start, name.size())}});
    }
    return symbols;
  }

  json Capabilities() const {
    return {{"capabilities",
             {{"textDocumentSync", {{"openClose", true}, {"change", kFullTextSync}}},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"hoverProvider", true},
              {"documentSymbolProvider", true},
              {"completionProvider", json::object()}}},
            {"serverInfo", {{"name", "korv"}}}};
  }

  void Open(const json& params, std::vector<std::string>& out) {
    const json& document = params.at("textDocument");
    const std::string uri = document.at("uri").get<std::string>();
    const auto path = PathOfUri(uri);
    // Documents that are not files, such as an unsaved buffer under another scheme, are ignored
    // without an answer.
    if (!path) return;
    documents[*path] = document.at("text").get<std::string>();
    // Must be stored before Recompile, which already writes this URI into the reports it queues.
    uris[*path] = uri;
    Recompile(out);
  }

  void Change(const json& params, std::vector<std::string>& out) {
    const auto path = PathOfUri(params.at("textDocument").at("uri").get<std::string>());
    if (!path || !documents.contains(*path)) return;
    // The edits go to a copy that is stored after the last one succeeds, so a malformed edit
    // throws and leaves the document as it was.
    std::string text = documents[*path];
    // Order matters: the positions of each edit refer to the text left by the edits before it.
    for (const json& change : params.at("contentChanges")) {
      if (change.contains("range")) {
        const json& range = change.at("range");
        ReplaceRange(
            text, {Whole(range.at("start").at("line")), Whole(range.at("start").at("character"))},
            {Whole(range.at("end").at("line")), Whole(range.at("end").at("character"))},
            change.at("text").get<std::string>());
      } else {
        text = change.at("text").get<std::string>();
      }
    }
    documents[*path] = std::move(text);
    Recompile(out);
  }

  void Close(const json& params, std::vector<std::string>& out) {
    const auto path = PathOfUri(params.at("textDocument").at("uri").get<std::string>());
    if (!path || documents.erase(*path) == 0) return;
    // A closed file that an open document still includes is now read from the disk. The URI is
    // erased last because this call may send a final list for the closed file, which must carry
    // the editor's own spelling.
    Recompile(out);
    uris.erase(*path);
  }

  // Answers a request (a reply) or takes a notification (no reply).
  void Handle(const json& message, std::vector<std::string>& out) {
    if (!message.is_object())
      return out.push_back(Dump(ErrorReply(nullptr, kInvalidRequest, "not a request")));
    // A message without an id is a notification and gets no answer, not even for an error inside
    // the try block below.
    const bool request = message.contains("id");
    const json id = request ? message["id"] : json(nullptr);
    if (request && !id.is_number_integer() && !id.is_string())
      return out.push_back(
          Dump(ErrorReply(nullptr, kInvalidRequest, "the id is not a number or text")));
    if (!message.contains("method") || !message["method"].is_string()) {
      // A reply to the server: it asks nothing, so there is nothing to take.
      if (request && (message.contains("result") || message.contains("error"))) return;
      return out.push_back(Dump(ErrorReply(id, kInvalidRequest, "no method")));
    }
    const std::string method = message["method"].get<std::string>();
    // With no params an empty object stands in, so a method that needs a member fails in at() and
    // the request gets kInvalidParams.
    const json params = message.contains("params") ? message["params"] : json::object();
    const auto reply = [&](json result) {
      out.push_back(Dump({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
    };
    try {
      // Tested before the state checks, so the editor can end the server before "initialize" and
      // after "shutdown" alike.
      if (method == "exit") {
        exited = true;
        return;
      }
      // Notifications arriving too early are dropped in silence, so a document opened before
      // "initialize" is not remembered.
      if (!initialized && method != "initialize") {
        if (request) out.push_back(Dump(ErrorReply(id, kServerNotInitialized, "not initialized")));
        return;
      }
      // From here on "exit" is the one message still acted upon.
      if (shutdown) {
        if (request)
          out.push_back(Dump(ErrorReply(id, kInvalidRequest, "the server is shut down")));
        return;
      }
      if (!request) {
        if (method == "textDocument/didOpen") Open(params, out);
        if (method == "textDocument/didChange") Change(params, out);
        if (method == "textDocument/didClose") Close(params, out);
        // Other notifications ("initialized", "$/...") need nothing.
        return;
      }
      if (method == "initialize") {
        // A second "initialize" is refused and leaves the documents and compilations untouched.
        if (initialized)
          return out.push_back(Dump(ErrorReply(id, kInvalidRequest, "already initialized")));
        initialized = true;
        return reply(Capabilities());
      }
      if (method == "shutdown") {
        shutdown = true;
        // The request still needs an answer, and its result is null.
        return reply(nullptr);
      }
      if (method == "textDocument/definition") return reply(Definition(params));
      if (method == "textDocument/references") return reply(References(params));
      if (method == "textDocument/completion") return reply(Completion(params));
      if (method == "textDocument/hover") return reply(Hover(params));
      if (method == "textDocument/documentSymbol") return reply(DocumentSymbols(params));
      out.push_back(Dump(ErrorReply(id, kMethodNotFound, "unknown method " + method)));
    } catch (const json::exception& error) {
      if (request) out.push_back(Dump(ErrorReply(id, kInvalidParams, error.what())));
    } catch (const BadParameters& error) {
      // This handler must stand before the one for std::exception, from which BadParameters
      // derives; otherwise a wrong line number would be answered as an internal error.
      if (request) out.push_back(Dump(ErrorReply(id, kInvalidParams, error.what())));
    } catch (const std::exception& error) {
      if (request) out.push_back(Dump(ErrorReply(id, kInternalError, error.what())));
    }
  }
};

LanguageServer::LanguageServer(authoring::FileReader& disk)
    : state_(std::make_unique<State>(disk)) {}
// Defined here because State is complete only in this file, and destroying it needs the full type.
LanguageServer::~LanguageServer() = default;

bool LanguageServer::exited() const {
  return state_->exited;
}
int LanguageServer::exit_status() const {
  // Success requires a "shutdown" before the end; an "exit" without one, or input that just stops,
  // gives 1.
  return state_->shutdown ? 0 : 1;
}

std::string LanguageServer::RefusedReply(std::string_view why) {
  // The message could not be read, so its id is unknown and the reply carries null.
  return Dump(ErrorReply(nullptr, kParseError, why));
}

std::vector<std::string> LanguageServer::Receive(std::string_view message) {
  std::vector<std::string> out;
  // Must run on the raw text before the parser sees it, or the limit on nesting would protect
  // nothing.
  if (TooDeep(message)) {
    out.push_back(RefusedReply("the message nests deeper than " + std::to_string(kDeepestNesting)));
    return out;
  }
  // The last argument turns exceptions off, so broken JSON comes back as a discarded value.
  const json parsed = json::parse(message, nullptr, false);
  if (parsed.is_discarded()) {
    out.push_back(RefusedReply("the message is not JSON"));
    return out;
  }
  // One message may add several outputs, such as a report list for each file, or none; the caller
  // writes them in this order.
  state_->Handle(parsed, out);
  return out;
}

int ServeLanguage(std::istream& in, std::ostream& out, authoring::FileReader& disk) {
  LanguageServer server(disk);
  while (!server.exited()) {
    const ReadMessage read = ReadNextMessage(in);
    if (read.status == ReadMessage::Status::kEnd) break;
    if (read.status == ReadMessage::Status::kRefused) {
      // A refused message is answered and the loop goes on, so one bad message does not end the
      // session.
      WriteMessage(out, LanguageServer::RefusedReply(read.why));
      continue;
    }
    for (const std::string& reply : server.Receive(read.body)) WriteMessage(out, reply);
  }
  return server.exit_status();
}

}  // namespace korv::language_server
