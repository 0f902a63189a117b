// A sound server of the test's own: the server program on a socket in a
// fresh temporary folder, with one null sink, its state kept in that folder,
// and this process pointed at it through PULSE_SERVER.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ixo::test {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  bool was_set_;
  std::string old_value_;
};

class PrivateSoundServer {
 public:
  PrivateSoundServer();
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // Empty when the server answers on its socket; else why it does not.
  const std::string& why_not_running() const { return why_not_running_; }
  // Ends the server at once, as a crash would.
  void Kill();

 private:
  std::filesystem::path folder_;
  pid_t server_ = -1;
  std::string why_not_running_;
  std::unique_ptr<ScopedEnvironment> server_address_;
  std::unique_ptr<ScopedEnvironment> cookie_;
};

// Starts program (found through PATH) with arguments, its output discarded;
// -1 when it cannot start.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments);
// Kills and reaps a started program.
void EndProgram(pid_t program);

}  // namespace ixo::test
