/*
 * Creates or writes a file by its path through the abstract folder and file calls: the folder part
 * is opened first, then the name is created inside it.
 */
#include "platform/file_system.h"

namespace ixo::platform {

Expected<std::unique_ptr<NewFile>> FileSystem::CreateFile(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // A bare name uses ".", and "/x" uses "/", because substr(0, 0) would be empty.
  const std::string folder_path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  Expected<std::unique_ptr<FileFolder>> folder = OpenFolder(folder_path);
  if (!folder) return folder.failure();
  return (*folder)->Create(slash == std::string::npos ? path : path.substr(slash + 1));
}

Expected<void> FileSystem::WriteFile(const std::string& path, std::string_view bytes) {
  Expected<std::unique_ptr<NewFile>> file = CreateFile(path);
  if (!file) return file.failure();
  if (Expected<void> written = (*file)->Write(bytes); !written) return written;
  return (*file)->Commit();
}

}  // namespace ixo::platform
