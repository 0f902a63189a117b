// An FTP server for a test, on 127.0.0.1 at a port the system picks: Python's
// pyftpdlib with a folder of the test's own as the root of one user with a
// password. Every command line the server receives is written to a log, so a
// test can see what the client said. The server ends with the object.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ixo::test {

class LoopbackFtpServer {
 public:
  static constexpr const char* kUser = "tester";
  static constexpr const char* kPassword = "s3cret";

  // Starts the server with root as its top folder; ok() tells whether it runs,
  // and why_not() why it does not (no Python with pyftpdlib, for one).
  explicit LoopbackFtpServer(const std::filesystem::path& root);
  ~LoopbackFtpServer();
  LoopbackFtpServer(const LoopbackFtpServer&) = delete;
  LoopbackFtpServer& operator=(const LoopbackFtpServer&) = delete;

  bool ok() const { return port_ != 0; }
  const std::string& why_not() const { return why_not_; }
  // "127.0.0.1:PORT", as ftp "connect" takes it.
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  // The command lines received so far, in order.
  std::vector<std::string> Commands() const;

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string why_not_;
};

}  // namespace ixo::test
