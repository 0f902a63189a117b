// The file system of this machine.
//
// A folder is opened once and every file is made relative to that handle, so
// renaming or replacing the folder's path meanwhile changes nothing. A file is
// written under a temporary name created exclusively and renamed into place
// only when it is complete. A name that exists as a symbolic link is refused,
// and renaming replaces a link that appears meanwhile instead of following it,
// so nothing is ever written through a link.
#pragma once

#include "platform/file_system.h"

namespace ixo::platform {

class PosixFileSystem : public FileSystem {
 public:
  Expected<std::string> ReadFile(const std::string& path, uint64_t max_size) override;
  Expected<std::unique_ptr<FileFolder>> OpenFolder(const std::string& path) override;
};

}  // namespace ixo::platform
