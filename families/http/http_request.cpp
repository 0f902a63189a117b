// "http" "get", "getfile" and "putfile": one request at a time, which blocks
// the command until its transfer ends while timers, input and events go on.
// The transfer's progress is turned into events between rounds of the message
// loop, never from inside libcurl, so that an event may stop the transfer.
#include <algorithm>
#include <optional>
#include <string>

#include "families/disk/disk_commands.h"
#include "families/disk/disk_file_io.h"
#include "families/http/http_commands.h"
#include "families/network/network_host.h"
#include "interp/event_runner.h"
#include "net/http_transfer.h"

namespace ixo::http_commands {

namespace {

void RaiseFailure(Engine& engine, const std::string& reason) {
  ReportStatus(engine, 0, reason);
  RaiseEvent(engine, "http:failure", false, 0, false);
}

// Where the response body goes: the Body text, bounded by the object's memory,
// or the file Body names, which replaces an earlier one only when complete.
class BodyTarget {
 public:
  BodyTarget(Engine& engine, const HttpState& state) : engine_(engine) {
    if (state.input_file_mode) file_.emplace(*engine.platform.files, disk_commands::DiskPath(state.body));
  }
  bool ready() const { return !file_ || file_->created(); }
  bool too_large() const { return too_large_; }
  bool Take(std::string_view piece) {
    if (file_) return file_->Write(piece);
    if (!engine_.memory.Allows(text_.size() + piece.size())) {
      too_large_ = true;
      return false;
    }
    text_.append(piece);
    return true;
  }
  // Puts the body where it belongs once the request succeeded; false when the file could not be written.
  bool Keep(HttpState& state) {
    if (!file_) {
      state.body = std::move(text_);
      return true;
    }
    return file_->Finish() == disk_commands::WriteFailure::kNone;
  }
  // A failed request still leaves what arrived in memory, but never a partial file.
  void Drop(HttpState& state) {
    if (file_) file_->Abandon();
    else state.body = std::move(text_);
  }

 private:
  Engine& engine_;
  std::optional<disk_commands::FileWriter> file_;
  std::string text_;
  bool too_large_ = false;
};

// Turns what the transfer did since the last look into the state and events.
class ProgressReporter {
 public:
  ProgressReporter(Engine& engine, net::HttpTransfer& transfer) : engine_(engine), transfer_(transfer) {}

  void Report() {
    HttpState& state = HttpStateOf(engine_);
    if (!connected_) {
      const std::string remote = transfer_.remote_ip();
      if (!remote.empty()) {
        connected_ = true;
        state.remote_ip = remote;
        state.local_ip = transfer_.local_ip();
        ReportStatus(engine_, 1, "Connected to " + remote);
      }
    }
    const std::string lines = transfer_.TakeStatusLines();
    for (size_t start = 0; start < lines.size();) {
      const size_t end = lines.find('\n', start);
      ReportStatus(engine_, 2, lines.substr(start, end - start));
      start = end + 1;
    }
    const int64_t sent = transfer_.bytes_sent();
    const int64_t received = transfer_.bytes_received();
    state.bytes_total = transfer_.bytes_total();
    if (sent > state.bytes_sent) {
      state.bytes_sent = sent;
      RaiseEvent(engine_, "http:_packetsent", true, 0, false);
      RaiseEvent(engine_, "http:packetsent", false, 0, false);
    }
    if (received > state.bytes_received) {
      state.bytes_received = received;
      RaiseEvent(engine_, "http:packetrecvd", false, 0, false);
      RaiseEvent(engine_, "http:_packetrecvd", true, 0, false);
    }
  }

 private:
  Engine& engine_;
  net::HttpTransfer& transfer_;
  bool connected_ = false;
};

// Ends the transfer and the busy state however the request is left (an
// event that ran during it may throw).
class RunningTransfer {
 public:
  RunningTransfer(Engine& engine, net::CurlDriver& driver, net::HttpTransfer& transfer)
      : engine_(engine), driver_(driver), transfer_(transfer) {
    HttpStateOf(engine).busy = true;
  }
  ~RunningTransfer() {
    driver_.Stop(transfer_.easy());
    HttpStateOf(engine_).busy = false;
  }

 private:
  Engine& engine_;
  net::CurlDriver& driver_;
  net::HttpTransfer& transfer_;
};

std::string ReasonOf(CURLcode result, const HttpState& state, const BodyTarget& body) {
  if (body.too_large()) return "The response is larger than the object's memory allows";
  if (result == CURLE_OPERATION_TIMEDOUT) return "Timed out after " + std::to_string(state.timeout_ms) + " ms";
  if (result == CURLE_UNSUPPORTED_PROTOCOL) return "Refused: only http: and https: addresses are followed";
  return std::string("Failed: ") + curl_easy_strerror(result);
}

Result Request(Engine& engine, net::HttpMethod method, std::string url, std::string data) {
  HttpState& state = HttpStateOf(engine);
  if (state.busy) {
    // One client, one request: a second one from an event would take the first one's handle.
    RaiseFailure(engine, "Refused: a request is already running");
    return kNoResult;
  }
  state.timed_out = false;
  state.cancelled = false;
  state.bytes_total = state.bytes_sent = state.bytes_received = 0;
  state.cookie.clear();
  state.local_ip.clear();
  state.remote_ip.clear();
  const int port = net::PortOfHttpUrl(url);
  if (port >= 0) state.port = port;

  net::CurlDriver* driver = CurlDriverOf(engine);
  if (!driver || !engine.platform.files) {
    RaiseFailure(engine, "Failed: this host has no network");
    return kNoResult;
  }
  net::HttpRequest request;
  request.url = url;
  request.method = method;
  if (method == net::HttpMethod::kPut) {
    if (state.output_file_mode) request.put_file = disk_commands::DiskPath(data);
    else request.put_text = data;
  }
  request.timeout_ms = static_cast<uint32_t>(std::max(state.timeout_ms, 0));
  request.proxy = state.proxy;
  request.proxy_port = state.proxy_port;

  BodyTarget body(engine, state);
  if (!body.ready()) {
    RaiseFailure(engine, "Failed: cannot create the file " + state.body);
    return kNoResult;
  }
  net::HttpTransfer transfer;
  std::string error;
  if (!transfer.Prepare(request, [&body](std::string_view piece) { return body.Take(piece); }, error)) {
    body.Drop(state);
    RaiseFailure(engine, error);
    return kNoResult;
  }

  bool finished = false;
  CURLcode result = CURLE_OK;
  {
    RunningTransfer running(engine, *driver, transfer);
    driver->Start(transfer.easy(), [&](CURLcode code) {
      finished = true;
      result = code;
    });
    ReportStatus(engine, 0, "Requesting " + url);
    ProgressReporter progress(engine, transfer);
    WaitUntil(engine, [&] {
      progress.Report();
      return finished || state.cancelled;
    });
    if (!finished) {
      body.Drop(state);
      if (!state.cancelled) return kNoResult;  // the object is ending
      RaiseFailure(engine, "Cancelled");
      return kNoResult;
    }
  }

  state.cookie = transfer.cookie();
  state.local_ip = transfer.local_ip();
  state.remote_ip = transfer.remote_ip();
  state.bytes_total = transfer.bytes_total();
  state.bytes_sent = transfer.bytes_sent();
  state.bytes_received = transfer.bytes_received();
  state.timed_out = result == CURLE_OPERATION_TIMEDOUT;
  if (!state.input_file_mode) state.header = transfer.header();
  const long code = transfer.response_code();

  if (result != CURLE_OK) {
    body.Drop(state);
    RaiseFailure(engine, ReasonOf(result, state, body));
    return kNoResult;
  }
  if (code == 401) {
    RaiseEvent(engine, "http:_authenticationneeded", true, 0, false);
    RaiseEvent(engine, "http:authenticationneeded", false, 0, false);
  }
  // Only a final answer of 298 or lower is a success; a redirect that was not
  // followed (and any 3xx) is a failure, so that the script always hears an end.
  if (code < 100 || code > 298) {
    body.Drop(state);
    RaiseFailure(engine, "Failed: the server answered " + std::to_string(code));
    return kNoResult;
  }
  if (!body.Keep(state)) {
    RaiseFailure(engine, "Failed: cannot write the file " + state.body);
    return kNoResult;
  }
  ReportStatus(engine, 0, "Done: the server answered " + std::to_string(code));
  RaiseEvent(engine, "http:success", false, 0, false);
  return kNoResult;
}

}  // namespace

Result GetCommand(Engine& engine) {
  HttpState& state = HttpStateOf(engine);
  state.body.clear();
  state.input_file_mode = false;
  return Request(engine, net::HttpMethod::kGet, engine.slots.P(1), {});
}

Result GetFileCommand(Engine& engine) {
  HttpState& state = HttpStateOf(engine);
  // The header's file name becomes "0"; no header file is written in file mode.
  state.header = "0";
  state.body = engine.slots.P(2);
  state.input_file_mode = true;
  return Request(engine, net::HttpMethod::kGet, engine.slots.P(1), {});
}

Result PutFileCommand(Engine& engine) {
  HttpStateOf(engine).output_file_mode = true;
  return Request(engine, net::HttpMethod::kPut, engine.slots.P(1), engine.slots.P(2));
}

}  // namespace ixo::http_commands
