// What the ftp family's sub-commands share: the engine's FTP client, the name
// of the operation last reported and the window that hears of upload progress.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "interp/engine.h"
#include "interp/result.h"
#include "net/ftp_session.h"

namespace ixo::ftp_commands {

using Handler = Result (*)(Engine& engine);

// The operations the client reports, by the number a script's status names.
enum class FtpOperation {
  kChangeDir = 0,
  kMakeDir = 1,
  kDelete = 2,
  kRemoveDir = 3,
  kList = 4,
  kRename = 5,
  kUploadRestore = 6,
  kDownloadRestore = 7,
  kDownload = 8,
  kUpload = 9,
  kUploadAppend = 10,
  kReinitialize = 11,
  kAllocate = 12,
  kNList = 13,
  kDoCommand = 14,
  kCurrentDir = 15,
  kConnect = 16,
};

std::string_view OperationName(FtpOperation operation);

struct FtpState {
  // nullptr when the host cannot drive sockets; every operation then fails.
  std::unique_ptr<net::FtpSession> session;
  // The operation whose success or failure was reported last; empty before any.
  std::string last_operation;
  // The window that receives upload progress messages; 0: none.
  uint32_t progress_window = 0;
};

// The state, with its session made on first use.
FtpState& FtpStateOf(Engine& engine);

// Starts an operation on the session; false when it could not begin, which
// counts as its failure.
using StartOperation = std::function<bool(net::FtpSession& session, net::FtpSession::OnDone on_done)>;

// Runs one operation to its end while events go on: whether it succeeded, or
// nothing when the object ends first.
std::optional<bool> Perform(Engine& engine, const StartOperation& start);
// Keeps the operation's name, then raises "ftp:success" or "ftp:failure".
void Report(Engine& engine, FtpOperation operation, bool succeeded);
// Both of them.
void RunOperation(Engine& engine, FtpOperation operation, const StartOperation& start);

Result ConnectCommand(Engine& engine);
Result ChangeDirCommand(Engine& engine);
Result StatusCommand(Engine& engine);
Result UploadRestoreCommand(Engine& engine);
Result BytesSentCommand(Engine& engine);
Result UploadCommand(Engine& engine);

// The transfer type a script names: "ascii" or nothing, "image", "byte";
// any other text (capitals too) keeps the server's type.
net::FtpTransferType TransferTypeOf(std::string_view mode);

}  // namespace ixo::ftp_commands
