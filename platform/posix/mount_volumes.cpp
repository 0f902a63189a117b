/*
 * Builds the drive list from /proc/self/mountinfo. ParseMountInfo turns each line into a
 * MountEntry, and AssignDriveLetters gives C to the root and the next letters to the mounts that
 * qualify. List then sets the root's label from /dev/disk/by-label. Removability is asked of a
 * test passed in, so AssignDriveLetters works on any text and any test; List passes the sysfs
 * reader. FreeBytes asks statvfs about one mount point on its own.
 */
#include "platform/posix/mount_volumes.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

#include "base/charset.h"

namespace ixo::platform {

namespace {

namespace fs = std::filesystem;

// A volume label is at most this long.
constexpr size_t kMaxLabelLength = 127;

// Compared with the type field exactly; a type not listed is no network drive.
constexpr std::array<std::string_view, 14> kNetworkTypes = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "9p", "afs", "ceph", "glusterfs",
    "fuse.glusterfs", "sshfs", "fuse.sshfs", "davfs"};

// Undoes the octal escapes the kernel writes for blanks, tabs, line breaks and "\".
std::string Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // Three octal digits must follow the backslash; otherwise it is kept as written. Example:
    // "\040" gives (0 << 6) | (4 << 3) | 0 = 32, a blank.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < line.size()) {
    while (start < line.size() && line[start] == ' ') ++start;
    if (start >= line.size()) break;
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(start, end - start));
    start = end;
  }
  return fields;
}

bool IsNetworkType(std::string_view type) {
  return std::find(kNetworkTypes.begin(), kNetworkTypes.end(), type) != kNetworkTypes.end();
}

bool IsUnder(std::string_view path, std::string_view folder) {
  // Strictly under: "/media/" itself is not, "/media/usb" is.
  return path.starts_with(folder) && path.size() > folder.size();
}

std::string LastName(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  name = Utf8ToWindowsText(name);
  // The limit counts the bytes of the converted text.
  if (name.size() > kMaxLabelLength) name.resize(kMaxLabelLength);
  return name;
}

bool DeviceIsRemovable(const std::string& device) {
  // A whole disk has the flag itself; a partition's is its disk's, one folder up.
  for (const char* place : {"/removable", "/../removable"}) {
    // The path is /sys/dev/block/MAJOR:MINOR/removable or its parent's. The first readable file
    // decides, and when neither can be read the device counts as fixed.
    std::ifstream flag("/sys/dev/block/" + device + place);
    char value = 0;
    if (flag >> value) return value == '1';
  }
  return false;
}

// "\x20" and the like in the names of /dev/disk/by-label.
std::string UnescapeHex(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto hex = [&](size_t at) { return std::isxdigit(static_cast<unsigned char>(name[at])) != 0; };
    // Both hex digits must exist and be hex; otherwise the backslash stays. Example: "My\x20Disk"
    // gives "My Disk".
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && hex(i + 2) && hex(i + 3)) {
      out += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

// The label of the root file system when the system's device links name it.
std::string RootLabel() {
  struct stat root;
  if (stat("/", &root) != 0) return "";
  std::error_code error;
  fs::directory_iterator labels("/dev/disk/by-label", error);
  if (error) return "";
  for (const fs::directory_entry& entry : labels) {
    struct stat device;
    // A label link counts when its target is a block device whose number equals the device holding
    // "/". The first such entry wins; with none the label is empty.
    if (stat(entry.path().c_str(), &device) == 0 && S_ISBLK(device.st_mode) && device.st_rdev == root.st_dev) {
      std::string label = Utf8ToWindowsText(UnescapeHex(entry.path().filename().string()));
      if (label.size() > kMaxLabelLength) label.resize(kMaxLabelLength);
      return label;
    }
  }
  return "";
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string_view> fields = Fields(line);
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    // At least six fixed fields are needed before "-", and the dash, type and source after it. Any
    // shorter line is skipped.
    if (std::distance(fields.begin(), dash) < 6 || std::distance(dash, fields.end()) < 3) continue;
    MountEntry entry;
    entry.device = std::string(fields[2]);
    entry.root = Unescape(fields[3]);
    entry.mount_point = Unescape(fields[4]);
    entry.fs_type = std::string(dash[1]);
    entry.source = Unescape(dash[2]);
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

std::vector<Volume> AssignDriveLetters(const std::vector<MountEntry>& mounts, const RemovableDeviceTest& removable) {
  std::vector<Volume> volumes;
  Volume root;
  root.letter = 'C';
  root.mount_point = "/";
  volumes.push_back(root);
  // Every device mounted at "/" is taken first, so another mount of the root file system never
  // gets a letter.
  std::set<std::string> devices_taken;
  for (const MountEntry& mount : mounts)
    if (mount.mount_point == "/") devices_taken.insert(mount.device);

  char next_letter = 'D';
  for (const MountEntry& mount : mounts) {
    // Letters run D to Z, 23 at most; later mounts are dropped.
    if (next_letter > 'Z') break;
    // A bind mount (root other than "/") or an already lettered device is skipped, so the first
    // whole mount of a device wins.
    if (mount.mount_point == "/" || mount.root != "/" || devices_taken.count(mount.device)) continue;
    VolumeKind kind;
    // Checked in this order: optical, then network, then removable. A mount that fits none of
    // these is no drive.
    if (mount.fs_type == "iso9660" || mount.fs_type == "udf") kind = VolumeKind::kOptical;
    else if (IsNetworkType(mount.fs_type)) kind = VolumeKind::kNetwork;
    else if (IsUnder(mount.mount_point, "/media/") || IsUnder(mount.mount_point, "/run/media/") ||
             (mount.source.starts_with("/dev/") && removable(mount.device)))
      kind = VolumeKind::kRemovable;
    else continue;
    devices_taken.insert(mount.device);
    Volume volume;
    volume.letter = next_letter++;
    volume.mount_point = mount.mount_point;
    volume.kind = kind;
    volume.label = LastName(mount.mount_point);
    volumes.push_back(std::move(volume));
  }
  return volumes;
}

std::vector<Volume> MountVolumes::List() {
  std::ifstream file("/proc/self/mountinfo");
  // A table that cannot be read gives empty text, and the list is then just C.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<Volume> volumes = AssignDriveLetters(ParseMountInfo(text), DeviceIsRemovable);
  // front() is always C: AssignDriveLetters pushes the root before anything else.
  volumes.front().label = RootLabel();
  return volumes;
}

std::optional<uint64_t> MountVolumes::FreeBytes(const std::string& mount_point) {
  struct statvfs info;
  if (statvfs(mount_point.c_str(), &info) != 0) return std::nullopt;
  // Blocks free to unprivileged users, times the fragment size statvfs counts them in.
  return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

}  // namespace ixo::platform
