#pragma once
// Report lines quote the game's files and the player's (a file name, a
// field of a save, a line of the configuration): their control characters
// are shown as \xHH, so that no file can drive the terminal the report is
// read on. Controls are C0 (below 0x20), DEL and C1 (0x80 to 0x9F), the
// last both as single bytes, which a terminal in an 8-bit mode obeys, and
// in their UTF-8 forms U+0080 to U+009F, which a UTF-8 terminal obeys.
// Other text, UTF-8 or not, passes as it is.

#include <string>
#include <string_view>

namespace korv {

// Appends the line with its controls escaped.
void AppendReportText(std::string_view line, std::string& out);
std::string ReportText(std::string_view line);

}  // namespace korv
