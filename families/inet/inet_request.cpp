// The request of the inet family: sent on the engine's transfer driver, its
// header waited for by "request", its body handed out by "read" as it comes.
#include <algorithm>
#include <cctype>

#include "base/ascii_case.h"
#include "base/percent_escape.h"
#include "families/inet/inet_state.h"
#include "families/network/network_host.h"

namespace ixo::inet_commands {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// A verb is one word of letters, digits and dashes: anything else would change the request line.
bool PlainVerb(const std::string& verb) {
  return std::all_of(verb.begin(), verb.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// The object path as part of an address: spaces, controls and bytes above
// ASCII are escaped, so nothing in it can end the request line.
std::string EscapedObject(const std::string& object) {
  const std::string escaped = PercentEscaped(object, [](unsigned char c) { return c <= 0x20 || c >= 0x7f; });
  return object.starts_with('/') ? escaped : "/" + escaped;
}

// The script's extra header lines, one a line; a header the script names
// replaces the one the client would add.
curl_slist* HeaderList(const std::string& extra_headers) {
  curl_slist* list = nullptr;
  // Only what the script asks for: no accept types, no form type, no wait for "continue".
  for (const char* removed : {"Accept:", "Content-Type:", "Expect:"}) list = curl_slist_append(list, removed);
  size_t start = 0;
  while (start <= extra_headers.size()) {
    size_t end = extra_headers.find('\n', start);
    if (end == std::string::npos) end = extra_headers.size();
    std::string line(Trimmed(std::string_view(extra_headers).substr(start, end - start)));
    // A zero byte would cut the line short where the client reads it.
    if (!line.empty() && line.find('\0') == std::string::npos) list = curl_slist_append(list, line.c_str());
    start = end + 1;
  }
  return list;
}

}  // namespace

Request::Request(Engine& engine, const Connection& connection, bool secure)
    : engine_(engine), driver_(CurlDriverOf(engine)) {
  url_ = std::string(secure ? "https" : "http") + "://" + connection.server + ":" + std::to_string(connection.port);
  easy_ = curl_easy_init();
  if (!easy_) return;
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
  // A certificate for another name is accepted, as asked; one nobody vouches for is not.
  if (secure) curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 0L);
  if (connection.user != " " || connection.password != " ") {
    curl_easy_setopt(easy_, CURLOPT_USERNAME, connection.user.c_str());
    curl_easy_setopt(easy_, CURLOPT_PASSWORD, connection.password.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
  }
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
}

Request::~Request() {
  *alive_ = false;
  if (easy_) {
    if (driver_) driver_->Stop(easy_);
    curl_easy_cleanup(easy_);
  }
  curl_slist_free_all(header_list_);
}

bool Request::Open(const std::string& agent, const std::string& verb, const std::string& object,
                   const std::string& referrer) {
  method_ = verb.empty() ? "GET" : verb;
  if (!easy_ || !driver_ || !PlainVerb(method_)) return false;
  const std::string url = url_ + EscapedObject(object);
  if (curl_easy_setopt(easy_, CURLOPT_URL, url.c_str()) != CURLE_OK) return false;
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, agent.c_str());
  if (!referrer.empty()) curl_easy_setopt(easy_, CURLOPT_REFERER, referrer.c_str());
  curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method_.c_str());
  return true;
}

bool Request::Send(const std::string& extra_headers, const std::string& data) {
  header_list_ = HeaderList(extra_headers);
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, header_list_);
  if (CompareIgnoringCase(method_, "HEAD") == 0) {
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  } else if (!data.empty() || CompareIgnoringCase(method_, "GET") != 0) {
    data_ = data;
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data_.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, data_.data());
  }
  started_ = true;
  driver_->Start(easy_, [this](CURLcode result) {
    ended_ = true;
    result_ = result;
  });
  return WaitFor([this] { return header_done_; });
}

bool Request::WaitFor(const std::function<bool()>& ready) {
  std::shared_ptr<bool> alive = alive_;
  const bool done =
      WaitUntil(engine_, [&alive, &ready, this] { return !*alive || ended_ || ready(); });
  return done && *alive;
}

void Request::Resume() {
  if (!paused_) return;
  paused_ = false;
  curl_easy_pause(easy_, CURLPAUSE_CONT);
}

size_t Request::WaitAvailable() {
  if (!started_) return 0;
  Resume();
  if (!WaitFor([this] { return !body_.empty(); })) return 0;
  return body_.size();
}

std::optional<std::string> Request::Read(size_t count) {
  if (!started_) return std::nullopt;
  while (body_.size() < count && !ended_) {
    Resume();
    if (!WaitFor([this, count] { return paused_ || body_.size() >= count; })) return std::nullopt;
  }
  if (body_.empty() && ended_ && result_ != CURLE_OK) return std::nullopt;
  const size_t taken = std::min(count, body_.size());
  std::string piece = body_.substr(0, taken);
  body_.erase(0, taken);
  return piece;
}

size_t Request::OnHeader(char* data, size_t size, size_t count, void* request_data) {
  auto* request = static_cast<Request*>(request_data);
  const std::string_view line(data, size * count);
  const std::string_view content = Trimmed(line);
  if (line.starts_with("HTTP/")) {
    // A new response (after an interim answer or a redirect) replaces what came before.
    request->header_lines_.assign(1, std::string(content));
    const size_t code_start = content.find(' ');
    request->status_code_ = code_start == std::string_view::npos ? 0 : std::atoi(content.data() + code_start + 1);
    const size_t text_start = code_start == std::string_view::npos ? std::string_view::npos : content.find(' ', code_start + 1);
    request->status_text_ = text_start == std::string_view::npos ? "" : std::string(content.substr(text_start + 1));
    request->has_location_ = false;
  } else if (content.empty()) {
    const int code = request->status_code_;
    const bool redirected = code >= 300 && code < 400 && request->has_location_;
    if (code >= 200 && !redirected) request->header_done_ = true;
  } else {
    if (StartsWithIgnoringCase(content, "location:")) request->has_location_ = true;
    request->header_lines_.emplace_back(content);
  }
  return size * count;
}

size_t Request::OnBody(char* data, size_t size, size_t count, void* request_data) {
  auto* request = static_cast<Request*>(request_data);
  request->header_done_ = true;
  // Held back until the script reads what is waiting; libcurl hands these bytes again then.
  if (request->body_.size() >= kHeldBody) {
    request->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  request->body_.append(data, size * count);
  return size * count;
}

std::optional<std::string> Request::Header(std::string_view name) const {
  for (size_t i = 1; i < header_lines_.size(); ++i) {
    const std::string_view line = header_lines_[i];
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && CompareIgnoringCase(Trimmed(line.substr(0, colon)), name) == 0)
      return std::string(Trimmed(line.substr(colon + 1)));
  }
  return std::nullopt;
}

std::string Request::HeaderLines() const {
  std::string lines;
  for (const std::string& line : header_lines_) lines += line + "\r\n";
  return lines.empty() ? lines : lines + "\r\n";
}

}  // namespace ixo::inet_commands
