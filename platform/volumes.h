// The machine's drives as scripts see them: lettered volumes, each a mounted
// file system. "C" is the root file system; further letters go to the mounted
// removable, optical and network file systems.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ixo::platform {

enum class VolumeKind { kFixed, kRemovable, kNetwork, kOptical, kRam };

struct Volume {
  char letter = 'C';         // upper case
  std::string mount_point;   // a host path
  VolumeKind kind = VolumeKind::kFixed;
  std::string label;         // script text (Windows-1252); empty when there is none
};

class Volumes {
 public:
  virtual ~Volumes() = default;
  // The present volumes in letter order.
  virtual std::vector<Volume> List() = 0;
  // The bytes free for the user on the file system mounted there; nothing when it cannot be asked.
  virtual std::optional<uint64_t> FreeBytes(const std::string& mount_point) = 0;
};

}  // namespace ixo::platform
