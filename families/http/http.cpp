// "http" WORD ...: one HTTP client per engine. Requests block the command that
// started them while events go on; the handlers live in http_request.cpp and
// http_state_commands.cpp.
#include "families/families.h"

#include "families/http/http_commands.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"
#include "interp/event_runner.h"

namespace ixo {

namespace http_commands {
namespace {

constexpr SubCommand<Handler> kCommands[] = {
    {"putfile", PutFileCommand},
    {"getfile", GetFileCommand},
    {"get", GetCommand},
    {"beentimedout", BeenTimedOutCommand},
    {"beencanceled", BeenCanceledCommand},
    {"localip", LocalIpCommand},
    {"remoteip", RemoteIpCommand},
    // The address of the other end is all the client keeps of its last error.
    {"lasterror", RemoteIpCommand},
    {"cookiein", CookieInCommand},
    {"getbody", GetBodyCommand},
    {"getheader", GetHeaderCommand},
    {"setbody", SetBodyCommand},
    {"getstatus", GetStatusCommand},
    {"getbytesrecvd", GetBytesReceivedCommand},
    {"getbytessent", GetBytesSentCommand},
    {"getbytestotal", GetBytesTotalCommand},
    {"settings", SettingsCommand},
    {"stop", StopCommand},
    {"disconnect", StopCommand},
};

}  // namespace

HttpState& HttpStateOf(Engine& engine) { return engine.extensions.Get<HttpState>(); }

void ReportStatus(Engine& engine, int level, const std::string& message) {
  if (level > HttpStateOf(engine).report_level) return;
  HttpStateOf(engine).status = message;
  RaiseEvent(engine, "http:statuschange", false, 0, false);
  RaiseEvent(engine, "http:_statuschange", true, 0, false);
}

}  // namespace http_commands

Result HttpFamily(Engine& engine) {
  using namespace http_commands;
  const SubCommand<Handler>* command = FindSubCommand(kCommands, engine.slots.K(2));
  if (!command) return UnknownCommand(engine);
  // The handlers report the client's failures as "http:failure" themselves and
  // throw nothing of their own: what passes through here comes from the events
  // that ran during a request and goes on to the event runner as theirs.
  return command->handler(engine);
}

}  // namespace ixo
