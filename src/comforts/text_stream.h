#pragma once
// A stream whose writes are appended to a string the caller owns, for the
// transcript's text that the recorder and speech keep in memory. The caller
// reads the string after a flush and cuts from its front what it has used,
// so that the memory kept is only what the next step needs, however long
// the play.

#include <cstdio>
#include <string>

namespace korv {

// Nothing when the stream cannot be made. The string must outlive the
// stream; fclose ends it.
std::FILE* OpenTextStream(std::string& text);

}  // namespace korv
