// The desktop integration's files from data/, built into the program
// (cmake/EmbedFiles.cmake), so that installing from the program writes exactly
// what installing from the source tree installs.
#pragma once

#include <string_view>

namespace ixo::install {

// data/ixoengine-mime.xml: the package file types for shared-mime-info.
std::string_view MimePackageXml();
// data/ixoengine.desktop.in: the desktop entry, the program's path as @EXEC@.
std::string_view DesktopEntryTemplate();
// data/ixoengine.svg: the engine's icon.
std::string_view EngineIconSvg();

}  // namespace ixo::install
