// Where ixoengine finds its desktop host module (platform/desktop/): beside the
// program, as in the build tree, or in lib/ixoengine/ beside the program's own
// folder, as installed (~/.local/bin with ~/.local/lib, or PREFIX/bin with PREFIX/lib).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace ixo::platform {

// The module's file name.
inline constexpr char kDesktopHostModuleName[] = "ixoengine-desktop.so";

// The browser module's file name: it lies beside the desktop host module.
inline constexpr char kBrowserModuleName[] = "ixoengine-browser.so";

// The media module's file name: it lies beside the desktop host module too.
inline constexpr char kMediaModuleName[] = "ixoengine-media.so";

// The modules a run opens only when an object first needs them: an engine
// without them runs every other object.
inline constexpr const char* kOptionalModuleNames[] = {kBrowserModuleName, kMediaModuleName};

// The folder below an installed program's parent folder that holds the module.
inline constexpr char kInstalledModuleFolder[] = "lib/ixoengine";

// The places to look, in order, for a program in program_folder.
std::vector<std::filesystem::path> DesktopHostModulePlaces(const std::filesystem::path& program_folder);

// The same places for another of the program's modules.
std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& program_folder,
                                                std::string_view module_name);

// The first of places that holds a file; empty when none does.
std::filesystem::path FirstPlaceFound(const std::vector<std::filesystem::path>& places);

// The folder of the running program, its links resolved; empty when unknown.
std::filesystem::path ProgramFolder();

}  // namespace ixo::platform
