// The JavaScript built into the engine (made from the .js files of this
// folder by cmake/EmbedFiles.cmake).
#pragma once

#include <string_view>

namespace ixo::browser {

// document_helpers.js: the functions the document commands call.
std::string_view DocumentHelpers();

}  // namespace ixo::browser
