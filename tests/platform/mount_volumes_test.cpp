/*
 * Tests how a mountinfo table becomes mount entries and then lettered drives. ParseMountInfo
 * splits each line into device, root, mount point, file system type and source, undoing octal
 * escapes and dropping lines it cannot read. AssignDriveLetters takes those entries and a callback
 * that says whether a device is removable, and returns volumes with a letter, kind and label. The
 * shared table kMountInfo feeds both steps.
 */
#include "platform/posix/mount_volumes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ixo::platform {
namespace {

// A machine's table of mounts: the root, the system's own file systems, a second
// disk, a USB stick with a blank in its name mounted twice (once under a
// bind mount of a folder of it), a disc, network shares, and a stick the
// system mounted outside /media that only its device's flag shows.
constexpr const char* kMountInfo =
    "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
    "23 22 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "24 22 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw\n"
    "25 22 0:5 / /dev rw,nosuid,relatime shared:8 - devtmpfs udev rw,size=8000000k\n"
    "26 25 0:23 / /dev/shm rw,nosuid,nodev shared:9 - tmpfs tmpfs rw\n"
    "27 22 0:24 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw,size=1600000k,mode=755\n"
    "28 22 259:3 / /home rw,relatime shared:30 - ext4 /dev/nvme0n1p3 rw\n"
    "29 22 259:2 /srv/data /data rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "40 27 8:17 / /run/media/ann/MY\\040STICK rw,nosuid,nodev,relatime shared:80 - vfat /dev/sdb1 rw\n"
    "41 22 8:17 /photos /home/ann/photos rw,relatime shared:80 - vfat /dev/sdb1 rw\n"
    "42 22 8:17 / /mnt/again rw,relatime shared:80 - vfat /dev/sdb1 rw\n"
    "43 22 11:0 / /media/cdrom0 ro,nosuid,nodev,relatime shared:81 - iso9660 /dev/sr0 ro\n"
    "44 22 0:50 / /mnt/nas rw,relatime shared:90 - nfs4 nas:/export rw,vers=4.2\n"
    "45 22 0:51 / /mnt/office\\040share rw,relatime shared:91 - cifs //server/share rw\n"
    "46 22 0:52 / /home/ann/remote rw,nosuid,nodev,relatime shared:92 - fuse.sshfs ann@host: rw\n"
    "47 22 8:33 / /mnt/backup rw,relatime shared:93 - ext4 /dev/sdc1 rw\n"
    "48 22 8:49 / /srv/fixed rw,relatime shared:94 - ext4 /dev/sdd1 rw\n"
    "not a mount line\n";

TEST(MountInfoTest, FieldsAreReadWithTheirEscapesUndone) {
  const std::vector<MountEntry> mounts = ParseMountInfo(kMountInfo);
  // Seventeen mount lines are read, and the trailing line that is not a mount is dropped.
  ASSERT_EQ(mounts.size(), 17u);
  EXPECT_EQ(mounts[0].device, "259:2");
  EXPECT_EQ(mounts[0].mount_point, "/");
  EXPECT_EQ(mounts[0].fs_type, "ext4");
  EXPECT_EQ(mounts[0].source, "/dev/nvme0n1p2");
  // The root is the folder of the mounted file system, here a bind of /srv/data.
  EXPECT_EQ(mounts[7].root, "/srv/data");
  // The \040 in the table is the octal escape for a blank.
  EXPECT_EQ(mounts[8].mount_point, "/run/media/ann/MY STICK");
  EXPECT_EQ(mounts[13].mount_point, "/mnt/office share");
  EXPECT_EQ(mounts[13].source, "//server/share");
}

TEST(MountInfoTest, EscapesOfEveryKindAndLinesWithoutOptionalFields) {
  // No optional fields sit between the options and the dash separator.
  const std::vector<MountEntry> mounts =
      ParseMountInfo("1 0 8:1 / /a\\011b\\012c\\134d\\04 rw - ext4 /dev/x\\040y rw\n");
  ASSERT_EQ(mounts.size(), 1u);
  // \011 becomes a tab, \012 a newline and \134 a backslash, while \04 has only two digits and is
  // kept as written.
  EXPECT_EQ(mounts[0].mount_point, "/a\tb\nc\\d\\04");
  EXPECT_EQ(mounts[0].source, "/dev/x y");
}

TEST(MountInfoTest, DrivesAreTheRootThenMediaDiscsAndSharesInMountOrder) {
  // The callback reports only 8:33 (/mnt/backup) as removable, so the ext4 disk at 8:49
  // (/srv/fixed) gets no letter.
  const std::set<std::string> removable_devices = {"8:33"};
  const std::vector<Volume> volumes = AssignDriveLetters(
      ParseMountInfo(kMountInfo), [&](const std::string& device) { return removable_devices.count(device) > 0; });
  struct Expected {
    char letter;
    const char* mount_point;
    VolumeKind kind;
    const char* label;
  };
  // The root takes C. The system file systems, /home, /data and /srv/fixed get nothing. The stick
  // at 8:17 appears once, under its first mount point, and its bind and second mount get no
  // letter. The label is the last part of the mount point, which is empty for the root.
  const Expected expected[] = {
      {'C', "/", VolumeKind::kFixed, ""},
      {'D', "/run/media/ann/MY STICK", VolumeKind::kRemovable, "MY STICK"},
      {'E', "/media/cdrom0", VolumeKind::kOptical, "cdrom0"},
      {'F', "/mnt/nas", VolumeKind::kNetwork, "nas"},
      {'G', "/mnt/office share", VolumeKind::kNetwork, "office share"},
      {'H', "/home/ann/remote", VolumeKind::kNetwork, "remote"},
      {'I', "/mnt/backup", VolumeKind::kRemovable, "backup"},
  };
  ASSERT_EQ(volumes.size(), std::size(expected));
  for (size_t i = 0; i < volumes.size(); ++i) {
    SCOPED_TRACE(expected[i].mount_point);
    EXPECT_EQ(volumes[i].letter, expected[i].letter);
    EXPECT_EQ(volumes[i].mount_point, expected[i].mount_point);
    EXPECT_EQ(volumes[i].kind, expected[i].kind);
    EXPECT_EQ(volumes[i].label, expected[i].label);
  }
}

// One root plus thirty network shares are more than the letters C to Z can hold.
TEST(MountInfoTest, LettersStopAtZ) {
  std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
  for (int i = 0; i < 30; ++i)
    text += std::to_string(i + 2) + " 1 0:" + std::to_string(60 + i) + " / /mnt/n" + std::to_string(i) +
            " rw - nfs server:/x rw\n";
  const std::vector<Volume> volumes =
      AssignDriveLetters(ParseMountInfo(text), [](const std::string&) { return false; });
  // C through Z is 24 letters, so the last six shares are left without one.
  ASSERT_EQ(volumes.size(), 24u);
  EXPECT_EQ(volumes.back().letter, 'Z');
}

}  // namespace
}  // namespace ixo::platform
