/*
 * Builds the ordered list of places where a module may lie for a program folder, and picks the
 * first that is a regular file; the program folder comes from resolving the link /proc/self/exe.
 */
#include "platform/desktop_host_module_places.h"

#include <system_error>

namespace ixo::platform {

std::vector<std::filesystem::path> DesktopHostModulePlaces(const std::filesystem::path& program_folder) {
  return ModulePlaces(program_folder, kDesktopHostModuleName);
}

std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& program_folder,
                                                std::string_view module_name) {
  // For a program folder of /usr/bin this gives /usr/bin/name first, then /usr/lib/ixoengine/name.
  return {program_folder / module_name, program_folder.parent_path() / kInstalledModuleFolder / module_name};
}

std::filesystem::path FirstPlaceFound(const std::vector<std::filesystem::path>& places) {
  for (const std::filesystem::path& place : places) {
    std::error_code error;
    // The error code keeps a missing or unreadable place from throwing: it simply counts as not
    // found.
    if (std::filesystem::is_regular_file(place, error)) return place;
  }
  return {};
}

std::filesystem::path ProgramFolder() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace ixo::platform
