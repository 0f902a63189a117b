#include "platform/posix/sysv_named_semaphores.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace ixo::platform {

namespace {

namespace fs = std::filesystem;

// The kernel starts a new semaphore at 0, so the semaphore's value is the
// count above the initial count: no engine has to set it first, and a value
// of 0 means that nobody holds the name.
constexpr int kMaximumValue = kSemaphoreMaximumCount - kSemaphoreInitialCount;
constexpr size_t kLongestFileName = 200;

std::string ErrorText(const std::string& what) { return what + ": " + std::strerror(errno); }

// A file descriptor closed on every path out.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The name's file, opened and locked for this process alone. A file that
// another engine removed while this one waited for the lock is not the name's
// file any more: the open starts again.
Expected<int> OpenLockedFile(const fs::path& path) {
  for (;;) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(ErrorText("cannot open " + path.string()));
    if (flock(fd, LOCK_EX) != 0) {
      Failure failure{ErrorText("cannot lock " + path.string())};
      close(fd);
      return failure;
    }
    struct stat opened {}, named {};
    if (fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev)
      return fd;
    close(fd);
  }
}

// The key written in the file; nothing when the file is new or holds no number.
std::optional<key_t> ReadKey(int fd) {
  char text[32] = {};
  ssize_t length = pread(fd, text, sizeof text - 1, 0);
  if (length <= 0) return std::nullopt;
  char* end = nullptr;
  long long key = std::strtoll(text, &end, 10);
  if (end == text || key == IPC_PRIVATE || key < INT32_MIN || key > INT32_MAX) return std::nullopt;
  return static_cast<key_t>(key);
}

// The semaphore under that key, when it is one of ours: a single semaphore of
// this user. After a restart the key may have gone, or belong to someone else.
std::optional<int> ExistingSemaphore(key_t key) {
  int id = semget(key, 1, 0);
  if (id < 0) return std::nullopt;
  struct semid_ds status {};
  if (semctl(id, 0, IPC_STAT, &status) != 0) return std::nullopt;
  if (status.sem_nsems != 1 || status.sem_perm.uid != geteuid()) return std::nullopt;
  return id;
}

// A new semaphore under a fresh key, the key written in the file.
Expected<int> CreateSemaphore(int fd, const fs::path& path) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 64; ++attempt) {
    key_t key = static_cast<key_t>(entropy());
    if (key == IPC_PRIVATE) continue;
    int id = semget(key, 1, IPC_CREAT | IPC_EXCL | 0600);
    if (id < 0) {
      if (errno == EEXIST) continue;
      return Fail(ErrorText("cannot create a semaphore for " + path.string()));
    }
    std::string text = std::to_string(key) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
      Failure failure{ErrorText("cannot write " + path.string())};
      semctl(id, 0, IPC_RMID);
      return failure;
    }
    return id;
  }
  return Fail("cannot find a free semaphore key for " + path.string());
}

Expected<int> OpenOrCreate(const fs::path& path) {
  Expected<int> fd = OpenLockedFile(path);
  if (!fd) return fd.failure();
  FileHandle file(*fd);  // closing the file drops the lock
  if (std::optional<key_t> key = ReadKey(file.get()))
    if (std::optional<int> id = ExistingSemaphore(*key)) return *id;
  return CreateSemaphore(file.get(), path);
}

class SysvSemaphore : public CountingSemaphore {
 public:
  SysvSemaphore(fs::path path, int id) : path_(std::move(path)), id_(id) {}

  // Closing forgets a semaphore that nobody holds, with its file, so that
  // counting names that were never held leaves nothing behind.
  ~SysvSemaphore() override {
    Expected<int> fd = OpenLockedFile(path_);
    if (!fd) return;
    FileHandle file(*fd);
    std::optional<key_t> key = ReadKey(file.get());
    if (!key) return;
    std::optional<int> id = ExistingSemaphore(*key);
    if (!id || semctl(*id, 0, GETVAL) != 0) return;
    semctl(*id, 0, IPC_RMID);
    unlink(path_.c_str());
  }

  std::optional<int> Release() override {
    // The semaphore may have been removed between opening and now, by an
    // engine that closed it while nobody held it: it is opened once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
      int value = semctl(id_, 0, GETVAL);
      if (value >= kMaximumValue) return std::nullopt;
      sembuf add{0, 1, SEM_UNDO};
      if (value >= 0 && semop(id_, &add, 1) == 0) return kSemaphoreInitialCount + value;
      if (errno != EIDRM && errno != EINVAL) return std::nullopt;
      Expected<int> reopened = OpenOrCreate(path_);
      if (!reopened) return std::nullopt;
      id_ = *reopened;
    }
    return std::nullopt;
  }

  bool Wait(int timeout_ms) override {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    sembuf take{0, -1, SEM_UNDO};
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
      if (left.count() < 0) left = std::chrono::nanoseconds(0);
      timespec timeout{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
      if (semtimedop(id_, &take, 1, &timeout) == 0) return true;
      if (errno != EINTR) return false;
    }
  }

 private:
  fs::path path_;
  int id_;
};

uint64_t Fnv1a(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

}  // namespace

std::string SysvNamedSemaphores::FileNameOf(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string file;
  for (unsigned char byte : name) {
    if (std::isalnum(byte) || byte == '_' || byte == '-') {
      file += static_cast<char>(byte);
    } else {
      file += '%';
      file += kHex[byte >> 4];
      file += kHex[byte & 15];
    }
  }
  if (file.empty()) file = "%";
  if (file.size() > kLongestFileName) {
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(name)));
    file.resize(kLongestFileName - std::strlen(hash));
    file += hash;
  }
  return file;
}

Expected<std::unique_ptr<CountingSemaphore>> SysvNamedSemaphores::Open(std::string_view name) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return Fail("cannot make the semaphore folder " + folder_.string() + ": " + error.message());
  fs::path path = folder_ / FileNameOf(name);
  Expected<int> id = OpenOrCreate(path);
  if (!id) return id.failure();
  return std::unique_ptr<CountingSemaphore>(new SysvSemaphore(std::move(path), *id));
}

}  // namespace ixo::platform
