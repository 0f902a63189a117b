/*
 * Decides whether an open file is a program of the same kind as the running one by comparing the
 * first bytes of the two ELF headers. The running program is read through /proc/self/exe.
 * ReadHeader uses pread at offset 0, so the descriptor's own offset does not move for later reads.
 */
#include "install/executable_format.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace ixo::install {

namespace {

// Up to kElfHeaderPrefix bytes from the start of fd.
std::string ReadHeader(int fd) {
  // A short file gives a shorter string and a read error an empty one; SameExecutableFormat then
  // rejects either by size.
  std::string header(kElfHeaderPrefix, '\0');
  ssize_t got = pread(fd, header.data(), header.size(), 0);
  header.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return header;
}

// The 16-bit field at offset, in the byte order the header declares.
unsigned HalfWord(std::string_view header, size_t offset) {
  // Callers first check for kElfHeaderPrefix (20) bytes, so offsets 16 and 18 read at most byte
  // 19. For example, the bytes 0x02, 0x00 give 2 in a little-endian header and 0x200 in a
  // big-endian one.
  auto low = static_cast<unsigned char>(header[offset]), high = static_cast<unsigned char>(header[offset + 1]);
  if (header[EI_DATA] == ELFDATA2MSB) std::swap(low, high);
  return low | (high << 8);
}

}  // namespace

Expected<void> SameExecutableFormat(std::string_view candidate, std::string_view own) {
  if (candidate.size() < kElfHeaderPrefix || candidate.substr(0, SELFMAG) != std::string_view(ELFMAG, SELFMAG))
    return Fail("it is not a program (no ELF header)");
  if (own.size() < kElfHeaderPrefix) return Fail("the running program's own header cannot be read");
  if (candidate[EI_CLASS] != own[EI_CLASS]) return Fail("it is a program for another word size");
  if (candidate[EI_DATA] != own[EI_DATA]) return Fail("it is a program for another byte order");
  // Offset 18 is e_machine and 16 is e_type in both 32- and 64-bit headers. Both are read in the
  // candidate's byte order, which by now equals the running program's.
  if (HalfWord(candidate, 18) != HalfWord(own, 18)) return Fail("it is a program for another kind of processor");
  unsigned type = HalfWord(candidate, 16);
  if (type != ET_EXEC && type != ET_DYN) return Fail("it is an ELF file but not a program");
  return {};
}

Expected<void> CheckRunnableHere(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0) return Fail(std::string("it cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return Fail("it is not a regular file");
  // Compared with the process's real user id.
  if (status.st_uid != getuid()) return Fail("it belongs to another user");
  if ((status.st_mode & S_IXUSR) == 0) return Fail("it is not marked as runnable");
  int own = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (own < 0) return Fail(std::string("the running program cannot be read: ") + std::strerror(errno));
  std::string own_header = ReadHeader(own);
  close(own);
  return SameExecutableFormat(ReadHeader(fd), own_header);
}

}  // namespace ixo::install
