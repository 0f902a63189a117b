// How an FTP operation runs and is reported: the command waits for its end
// while events go on, then keeps the operation's name and raises the event.
#include <array>

#include "families/ftp/ftp_commands.h"
#include "families/network/network_host.h"
#include "interp/event_runner.h"

namespace ixo::ftp_commands {

namespace {

constexpr std::array<std::string_view, 17> kOperationNames = {
    "ChangeDir", "MakeDir",  "Delete",      "RemoveDir",     "List",    "Rename",
    "UploadRestore", "DownloadRestore", "Download", "Upload", "UploadAppend", "Reinitialize",
    "Allocate", "NList", "DoCommand", "CurrentDir", "Connect",
};

// Ends the operation of a command that leaves before it is done (the object
// ends, or an event run meanwhile threw), so the client is free again. Only
// the command that started the operation may end it: a command of a nested
// event that found the client busy leaves the running one alone.
class AbandonOnExit {
 public:
  explicit AbandonOnExit(net::FtpSession& session) : session_(session) {}
  ~AbandonOnExit() {
    if (armed_ && session_.busy()) session_.Abandon();
  }
  AbandonOnExit(const AbandonOnExit&) = delete;
  AbandonOnExit& operator=(const AbandonOnExit&) = delete;
  void Arm() { armed_ = true; }

 private:
  net::FtpSession& session_;
  bool armed_ = false;
};

}  // namespace

std::string_view OperationName(FtpOperation operation) {
  return kOperationNames.at(static_cast<size_t>(operation));
}

FtpState& FtpStateOf(Engine& engine) {
  // The driver first: the state, made after it, is destroyed before it.
  net::CurlDriver* driver = CurlDriverOf(engine);
  FtpState& state = engine.extensions.Get<FtpState>();
  if (!state.session && driver) state.session = std::make_unique<net::FtpSession>(*driver);
  return state;
}

std::optional<bool> Perform(Engine& engine, const StartOperation& start) {
  FtpState& state = FtpStateOf(engine);
  if (!state.session) return false;
  net::FtpSession& session = *state.session;
  AbandonOnExit abandon(session);
  bool ended = false;
  bool succeeded = false;
  const bool started = start(session, [&ended, &succeeded](bool result) {
    succeeded = result;
    ended = true;
  });
  if (!started) return false;
  abandon.Arm();
  WaitUntil(engine, [&ended] { return ended; });
  // The object is ending: nobody is left to hear of the operation.
  if (!ended) return std::nullopt;
  return succeeded;
}

void Report(Engine& engine, FtpOperation operation, bool succeeded) {
  FtpStateOf(engine).last_operation = OperationName(operation);
  RaiseEvent(engine, succeeded ? "ftp:success" : "ftp:failure", false, 0, false);
}

void RunOperation(Engine& engine, FtpOperation operation, const StartOperation& start) {
  if (const std::optional<bool> succeeded = Perform(engine, start)) Report(engine, operation, *succeeded);
}

}  // namespace ixo::ftp_commands
