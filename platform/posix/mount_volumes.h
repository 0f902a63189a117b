// The drives of this machine, read from the kernel's table of mounts
// (/proc/self/mountinfo): "C" is the root file system, and D, E, ... go in mount
// order to the mounted removable media, optical discs and network file systems.
// Other mounts (the system's own: /proc, /run, /dev/shm, further disks) are no
// drives. A file system mounted more than once, or a folder of one mounted
// elsewhere (a bind mount), is one drive, at its first whole mount.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/volumes.h"

namespace ixo::platform {

// One line of the table of mounts, with the octal escapes of its paths (\040 for
// a blank, \011, \012, \134) undone.
struct MountEntry {
  std::string device;       // "MAJOR:MINOR" of the mounted file system
  std::string root;         // the folder of that file system mounted here; "/" for all of it
  std::string mount_point;
  std::string fs_type;
  std::string source;
};

// The mounts described by the text, in its order; lines that do not parse are left out.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// Tells whether the block device "MAJOR:MINOR" is removable.
using RemovableDeviceTest = std::function<bool(const std::string& device)>;

// The lettered volumes among the mounts (labels: the mount point's last name;
// none for C).
std::vector<Volume> AssignDriveLetters(const std::vector<MountEntry>& mounts, const RemovableDeviceTest& removable);

class MountVolumes : public Volumes {
 public:
  std::vector<Volume> List() override;
  std::optional<uint64_t> FreeBytes(const std::string& mount_point) override;
};

}  // namespace ixo::platform
