#include "platform/desktop_host_module_places.h"

namespace ixo::platform {

std::vector<std::filesystem::path> DesktopHostModulePlaces(const std::filesystem::path& program_folder) {
  return {program_folder / kDesktopHostModuleName,
          program_folder.parent_path() / kInstalledModuleFolder / kDesktopHostModuleName};
}

}  // namespace ixo::platform
