// "ftp" WORD ...: one FTP client per engine. It connects and logs in, changes
// the remote folder and stores files (whole, or the rest of one from a
// position); each operation ends in "ftp:success" or "ftp:failure" and
// "status" names it. The handlers live in ftp_operations.cpp.
#include "families/families.h"

#include "families/ftp/ftp_commands.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"

namespace ixo {

namespace ftp_commands {
namespace {

constexpr SubCommand<Handler> kCommands[] = {
    {"connect", ConnectCommand},
    {"changedir", ChangeDirCommand},
    {"status", StatusCommand},
    {"uploadrestore", UploadRestoreCommand},
    {"bytessent", BytesSentCommand},
    {"upload", UploadCommand},
};

}  // namespace
}  // namespace ftp_commands

Result FtpFamily(Engine& engine) {
  using namespace ftp_commands;
  const SubCommand<Handler>* command = FindSubCommand(kCommands, engine.slots.K(2));
  if (!command) return UnknownCommand(engine);
  return command->handler(engine);
}

}  // namespace ixo
