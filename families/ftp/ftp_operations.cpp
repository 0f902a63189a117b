// The sub-commands of the ftp family. Local files are named as the disk family
// names them; remote names are relative to the remote working folder.
#include <string>

#include "base/charset.h"
#include "families/ftp/ftp_commands.h"
#include "interp/event_runner.h"
#include "interp/numeric_expression.h"
#include "platform/posix/host_path.h"
#include "platform/window_system.h"

namespace ixo::ftp_commands {

namespace {

// The word parameter that marks an upload progress message.
constexpr uint32_t kUploadProgressMark = 1200;

// Local names are first converted from Windows text to UTF-8, then mapped to a host path by
// HostPath.
std::string LocalPath(std::string_view script_path) { return HostPath(WindowsTextToUtf8(script_path)); }

// Remote names go to the server as the script wrote them, in UTF-8.
std::string RemoteName(std::string_view script_name) { return WindowsTextToUtf8(script_name); }

// Posts the progress of a store to the progress window: counts modulo 65536,
// the total in the high half of the second word.
void PostProgress(Engine& engine, uint32_t window, uint64_t sent, uint64_t total) {
  // Nothing is posted when no window was given (0) or the platform has no way to reach other
  // windows.
  if (window == 0 || !engine.platform.foreign_windows) return;
  // Example: total 70000 and sent 1000 give 70000 % 65536 = 4464 in the high 16 bits and 1000 in
  // the low 16 bits.
  const uint32_t counts = static_cast<uint32_t>(total % 65536) << 16 | static_cast<uint32_t>(sent % 65536);
  engine.platform.foreign_windows->Post(window, platform::PrivateMessageNumber(platform::PrivateMessage::kExternNumbers),
                                        kUploadProgressMark, counts);
}

Result Store(Engine& engine, FtpOperation operation, net::FtpUpload upload) {
  FtpState& state = FtpStateOf(engine);
  if (state.session) {
    // The callback reads progress_window each time a packet is reported, not when it is installed.
    state.session->set_on_packet([&engine, &state](uint64_t sent, uint64_t total) {
      PostProgress(engine, state.progress_window, sent, total);
    });
  }
  // The upload is captured by reference; RunOperation waits for the operation's end before Store
  // returns.
  RunOperation(engine, operation, [&upload](net::FtpSession& session, net::FtpSession::OnDone on_done) {
    return session.Upload(upload, std::move(on_done));
  });
  return kNoResult;
}

}  // namespace

net::FtpTransferType TransferTypeOf(std::string_view mode) {
  if (mode.empty() || mode == "ascii") return net::FtpTransferType::kAscii;
  if (mode == "image") return net::FtpTransferType::kImage;
  if (mode == "byte") return net::FtpTransferType::kByte;
  return net::FtpTransferType::kCurrent;
}

Result ConnectCommand(Engine& engine) {
  FtpState& state = FtpStateOf(engine);
  // Login details change only on an idle session; a busy one keeps the login it started with.
  if (state.session && !state.session->busy())
    state.session->SetLogin(engine.slots.P(1), engine.slots.P(2), engine.slots.P(3));
  const std::optional<bool> connected =
      Perform(engine, [](net::FtpSession& session, net::FtpSession::OnDone on_done) {
        return session.Connect(std::move(on_done));
      });
  // No value means the object ended during the wait, so no event is raised.
  if (!connected) return kNoResult;
  // "ftp:connect" runs before Report, so "status" still names the previous operation during that
  // event.
  if (*connected) RaiseEvent(engine, "ftp:connect", false, 0, false);
  Report(engine, FtpOperation::kConnect, *connected);
  return kNoResult;
}

Result ChangeDirCommand(Engine& engine) {
  // The folder is kept in a local so that the lambda's reference stays valid for the whole wait.
  const std::string folder = RemoteName(engine.slots.P(1));
  RunOperation(engine, FtpOperation::kChangeDir, [&folder](net::FtpSession& session, net::FtpSession::OnDone on_done) {
    return session.ChangeDir(folder, std::move(on_done));
  });
  return kNoResult;
}

Result StatusCommand(Engine& engine) { return FtpStateOf(engine).last_operation; }

Result BytesSentCommand(Engine& engine) {
  const FtpState& state = FtpStateOf(engine);
  // With no session (the host cannot drive sockets) the count is 0.
  return std::to_string(state.session ? state.session->bytes_sent() : 0);
}

Result UploadCommand(Engine& engine) {
  net::FtpUpload upload;
  upload.local_path = LocalPath(engine.slots.P(1));
  upload.remote_name = RemoteName(engine.slots.P(2));
  upload.type = TransferTypeOf(engine.slots.P(3));
  // Only a whole upload sets allocate; the restore form leaves FtpUpload's own setting.
  upload.allocate = true;
  // An empty fourth parameter evaluates to 0, which means no progress window.
  FtpStateOf(engine).progress_window = static_cast<uint32_t>(EvaluateNumber(engine.slots.P(4), 0));
  return Store(engine, FtpOperation::kUpload, std::move(upload));
}

Result UploadRestoreCommand(Engine& engine) {
  net::FtpUpload upload;
  upload.local_path = LocalPath(engine.slots.P(1));
  upload.remote_name = RemoteName(engine.slots.P(2));
  // The restore form keeps the server's type and does not touch progress_window, so the window of
  // an earlier upload still receives progress.
  upload.type = net::FtpTransferType::kCurrent;
  // An empty third parameter gives position 0.
  upload.position = EvaluateNumber(engine.slots.P(3), 0);
  return Store(engine, FtpOperation::kUploadRestore, std::move(upload));
}

}  // namespace ixo::ftp_commands
