// The tests' HTTP server on 127.0.0.1 (loopback_http_server.py, whose path
// the test target defines as IXO_LOOPBACK_HTTP_SERVER), run by python3 as a
// child of the test: with a certificate and its key it speaks TLS.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ixo {

class LoopbackServer {
 public:
  bool Start(const std::string& certificate = {}, const std::string& key = {}) {
    int out[2];
    if (pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      if (certificate.empty())
        execlp("python3", "python3", IXO_LOOPBACK_HTTP_SERVER, static_cast<char*>(nullptr));
      else
        execlp("python3", "python3", IXO_LOOPBACK_HTTP_SERVER, certificate.c_str(), key.c_str(),
               static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    FILE* first_line = fdopen(out[0], "r");
    char line[32] = {};
    const bool read = first_line && std::fgets(line, sizeof line, first_line);
    if (first_line) std::fclose(first_line);
    port_ = read ? std::atoi(line) : 0;
    return port_ > 0;
  }
  ~LoopbackServer() { Stop(); }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace ixo
