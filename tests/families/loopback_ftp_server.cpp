/*
 * Runs an FTP server from pyftpdlib in a child Python process for a test, and reads back the
 * commands it received. The constructor finds a Python that can import pyftpdlib, writes the
 * server script beside the root and spawns it with its standard output on a pipe. It then waits
 * for the port number the script prints. Any failure leaves port_ at 0 with a reason in why_not_.
 * The destructor stops and reaps the child, and Commands reads the log that the script appends to.
 */
#include "tests/families/loopback_ftp_server.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace ixo::test {

namespace {

// Takes root, log path, user and password as arguments and binds port 0 so the system picks the
// port. It prints that port with a flush so the parent's read sees it at once, and writes each
// received command line to the line-buffered log.
constexpr const char* kServerScript = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, log_path, user, password = sys.argv[1:5]
logging.getLogger('pyftpdlib').addHandler(logging.NullHandler())
log = open(log_path, 'a', buffering=1)

class LoggingHandler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        log.write(line + '\n')
        return super().pre_process_command(line, cmd, arg)

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm='elradfmwMT')
LoggingHandler.authorizer = authorizer
server = FTPServer(('127.0.0.1', 0), LoggingHandler)
print(server.address[1], flush=True)
server.serve_forever(handle_exit=True)
)";

bool HasPyftpdlib(const std::string& python) {
  const std::string probe = python + " -c 'import pyftpdlib' >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// The first Python that has pyftpdlib: the one on PATH, then the system's.
std::string FindPython() {
  for (const char* python : {"python3", "/usr/bin/python3"})
    if (HasPyftpdlib(python)) return python;
  return {};
}

}  // namespace

LoopbackFtpServer::LoopbackFtpServer(const std::filesystem::path& root) : log_(root.parent_path() / "ftp_commands.log") {
  const std::string python = FindPython();
  if (python.empty()) {
    why_not_ = "no python3 with pyftpdlib (Debian: python3-pyftpdlib)";
    return;
  }
  const std::filesystem::path script = root.parent_path() / "ftp_server.py";
  std::ofstream(script) << kServerScript;
  int out[2];
  if (pipe(out) != 0) {
    why_not_ = "no pipe";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string root_text = root.string(), log_text = log_.string(), script_text = script.string();
  std::vector<char*> argv{const_cast<char*>(python.c_str()), const_cast<char*>(script_text.c_str()),
                          const_cast<char*>(root_text.c_str()), const_cast<char*>(log_text.c_str()),
                          const_cast<char*>(kUser), const_cast<char*>(kPassword), nullptr};
  const int spawned = posix_spawnp(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent keeps only the read end. If the child exits without printing, read returns 0 and
  // the loop below ends.
  close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(out[0]);
    why_not_ = "python3 could not be started";
    return;
  }
  // The server writes its port once it listens.
  std::string line;
  pollfd ready{out[0], POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 20000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  close(out[0]);
  port_ = line.empty() ? 0 : std::stoi(line);
  if (!port_) why_not_ = "the FTP server did not start";
}

LoopbackFtpServer::~LoopbackFtpServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

std::vector<std::string> LoopbackFtpServer::Commands() const {
  std::vector<std::string> commands;
  std::ifstream log(log_);
  for (std::string line; std::getline(log, line);) commands.push_back(line);
  return commands;
}

}  // namespace ixo::test
