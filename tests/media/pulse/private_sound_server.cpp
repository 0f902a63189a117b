/*
 * Starts a PulseAudio server of the test's own and starts and ends helper programs. Spawn forks
 * and execs a program with its standard streams redirected, and a close-on-exec pipe tells it
 * whether exec worked. The constructor spawns the server, then polls its socket until it answers,
 * the server exits or ten seconds pass. Only then does it set PULSE_SERVER and PULSE_COOKIE
 * through ScopedEnvironment. The destructor kills the server before it removes the folder that
 * holds the server's log.
 */
#include "tests/media/pulse/private_sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

extern char** environ;

namespace ixo::test {

namespace {

namespace fs = std::filesystem;

// Started with fork and exec rather than posix_spawn so that the program is
// killed when the test process dies (a crash or an abort mid-test would leave
// a server running otherwise). A pipe that exec closes tells whether it started.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, const fs::path& output,
            char* const* environment) {
  // The argument array is built before fork because allocating between fork and exec is not
  // async-signal-safe.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal is armed only from prctl on. If the parent had already died, the child was
    // reparented and getppid differs, so the child exits rather than run unwatched.
    if (getppid() != parent) _exit(127);
    const int input = open("/dev/null", O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (input < 0 || out < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(out, STDERR_FILENO) < 0)
      _exit(127);
    // A successful exec closes the pipe's write end without writing, so the parent reads end of
    // file. A failed exec sends errno through it.
    execvpe(program.c_str(), argv.data(), environment);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(started[1], &error, sizeof error);
    _exit(127);
  }
  // The parent closes its own write end first; otherwise the read would never see end of file
  // after a successful exec and would block.
  close(started[1]);
  int error = 0;
  const bool exec_failed = child > 0 && read(started[0], &error, sizeof error) > 0;
  close(started[0]);
  if (child < 0) return -1;
  if (exec_failed) {
    // The child has already exited with 127, so it is reaped here and leaves no zombie.
    waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

bool Answers(const fs::path& socket_path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

std::string FileText(const fs::path& file) {
  std::ifstream stream(file);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

}  // namespace

PrivateSoundServer::PrivateSoundServer() {
  // Short: a socket's path has room for about a hundred bytes.
  char folder_template[] = "/tmp/ixo-sound-XXXXXX";
  if (!mkdtemp(folder_template)) {
    why_not_running_ = "no temporary folder";
    return;
  }
  folder_ = folder_template;
  const fs::path socket_path = folder_ / "native";
  // The server keeps its cookie, runtime files and settings in the folder,
  // never in the user's; as root it needs a home of its own all the more.
  std::vector<std::string> variables = {"HOME=" + folder_.string(), "XDG_RUNTIME_DIR=" + folder_.string(),
                                        "XDG_CONFIG_HOME=" + (folder_ / "config").string()};
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view text = *variable;
    if (!text.starts_with("HOME=") && !text.starts_with("XDG_RUNTIME_DIR=") && !text.starts_with("XDG_CONFIG_HOME="))
      variables.emplace_back(text);
  }
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  server_ = Spawn("pulseaudio",
                  {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                   "-L", "module-null-sink",
                   "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_path.string()},
                  folder_ / "server.log", environment.data());
  if (server_ < 0) {
    why_not_running_ = "the sound server program (package pulseaudio) is not installed";
    return;
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Answers(socket_path)) {
    int status = 0;
    // WNOHANG notices a server that quit at start. Clearing server_ after reaping it keeps Kill
    // from signalling a process id that may have been reused.
    if (waitpid(server_, &status, WNOHANG) == server_) {
      server_ = -1;
      why_not_running_ = "the sound server ended at start: " + FileText(folder_ / "server.log");
      return;
    }
    if (std::chrono::steady_clock::now() > give_up) {
      why_not_running_ = "the sound server did not open its socket in 10 s: " + FileText(folder_ / "server.log");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // PULSE_SERVER is set only once the socket answers, so a client made afterwards goes straight to
  // this server.
  server_address_ = std::make_unique<ScopedEnvironment>("PULSE_SERVER", "unix:" + socket_path.string());
  // A client looks for a cookie to send; this keeps it from the user's home.
  cookie_ = std::make_unique<ScopedEnvironment>("PULSE_COOKIE", (folder_ / "cookie").string());
}

PrivateSoundServer::~PrivateSoundServer() {
  Kill();
  std::error_code ignored;
  // Removing with the error_code overload keeps the destructor from throwing.
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

void PrivateSoundServer::Kill() {
  EndProgram(server_);
  server_ = -1;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
  // The old value is copied because setenv may invalidate the pointer getenv returned. name_ keeps
  // only the pointer, so name must outlive the object.
  const char* old_value = getenv(name);
  was_set_ = old_value != nullptr;
  if (was_set_) old_value_ = old_value;
  setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (was_set_)
    setenv(name_, old_value_.c_str(), 1);
  else
    unsetenv(name_);
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  // Children inherit environ, including PULSE_SERVER and PULSE_COOKIE once a PrivateSoundServer
  // has set them, so helpers such as pactl reach the private server.
  return Spawn(program, arguments, "/dev/null", environ);
}

void EndProgram(pid_t program) {
  // Zero and negative ids are refused because kill would then signal a whole process group or
  // every process it may reach.
  if (program <= 0) return;
  kill(program, SIGKILL);
  int status = 0;
  waitpid(program, &status, 0);
}

}  // namespace ixo::test
