// "disk" "drive": the lettered drives, their kinds, free space and labels. Only
// the first character of the drive parameter counts, in either case.
#include <optional>

#include "families/disk/disk_commands.h"
#include "platform/volumes.h"

namespace ixo::disk_commands {

namespace {

std::vector<platform::Volume> PresentVolumes(Engine& engine) {
  return engine.platform.volumes ? engine.platform.volumes->List() : std::vector<platform::Volume>{};
}

// The volume of the drive named by parameter 1, nothing when no drive has that letter.
std::optional<platform::Volume> NamedVolume(Engine& engine) {
  const std::string& drive = engine.slots.P(1);
  if (drive.empty()) return std::nullopt;
  char letter = drive[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (platform::Volume& volume : PresentVolumes(engine))
    if (volume.letter == letter) return volume;
  return std::nullopt;
}

const char* KindText(platform::VolumeKind kind) {
  switch (kind) {
    case platform::VolumeKind::kFixed: return "Hard disk";
    case platform::VolumeKind::kRemovable: return "Removable";
    case platform::VolumeKind::kNetwork: return "Netword";
    case platform::VolumeKind::kOptical: return "CD-Rom";
    case platform::VolumeKind::kRam: return "RamDisk";
  }
  return "Unknown";
}

}  // namespace

Result DriveListCommand(Engine& engine) {
  std::string letters;
  for (const platform::Volume& volume : PresentVolumes(engine)) {
    if (!letters.empty()) letters += "^^";
    letters += volume.letter;
  }
  return letters;
}

Result DriveTypeCommand(Engine& engine) {
  const std::optional<platform::Volume> volume = NamedVolume(engine);
  return std::string(volume ? KindText(volume->kind) : "Does not exist");
}

// Free kilobytes, or megabytes with the switch; 0 for a drive that is not there.
Result DriveFreeSpaceCommand(Engine& engine) {
  const std::optional<platform::Volume> volume = NamedVolume(engine);
  std::optional<uint64_t> bytes;
  if (volume) bytes = engine.platform.volumes->FreeBytes(volume->mount_point);
  uint64_t amount = bytes.value_or(0) / 1024;
  if (Switch(engine, 2)) amount /= 1024;
  return std::to_string(amount);
}

Result DriveLabelCommand(Engine& engine) {
  const std::optional<platform::Volume> volume = NamedVolume(engine);
  return volume ? volume->label : std::string();
}

}  // namespace ixo::disk_commands
