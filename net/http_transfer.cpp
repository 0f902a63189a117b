/*
 * Sets up one libcurl easy handle per request and collects what the transfer leaves on it. Prepare
 * resets the handle and every per-request field, rejects addresses other than http: and https:
 * through SchemeOf, opens the PUT source, then installs three static callbacks that each get this
 * object back through their data pointer. OnBody passes body pieces to the sink, OnHeader keeps
 * the last response's header lines, every status line and the last cookie, and OnRead feeds the
 * PUT body from the file or the text. The getters read counts and addresses from the handle once
 * the driver has run it.
 */
#include "net/http_transfer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace ixo::net {

namespace {

// Casting to unsigned char first keeps tolower defined for bytes above 127, which are negative in
// a signed char.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Only the prefix's length of text is compared, so "Set-Cookie: a=b" matches "set-cookie:"; a text
// shorter than the prefix never matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return Lower(a) == Lower(b); });
}

// "HTTP/1.1 200 OK\r\n" becomes "HTTP/1.1 200 OK"; any mix of trailing CR and LF is dropped.
std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The scheme of a URL libcurl can read, in lower case; empty when it cannot.
std::string SchemeOf(const std::string& url, long* port) {
  std::string scheme;
  CURLU* parsed = curl_url();
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* text = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &text, 0) == CURLUE_OK) scheme = text;
    curl_free(text);
    text = nullptr;
    if (port && curl_url_get(parsed, CURLUPART_PORT, &text, CURLU_DEFAULT_PORT) == CURLUE_OK)
      *port = std::strtol(text, nullptr, 10);
    curl_free(text);
  }
  curl_url_cleanup(parsed);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}

// At most 1 MiB of header lines per response.
constexpr size_t kMaxHeaderBytes = size_t{1} << 20;
// 512 KiB.
constexpr long kReadBufferBytes = 512L * 1024;

bool IsHttpScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

int PortOfHttpUrl(const std::string& url) {
  long port = -1;
  if (!IsHttpScheme(SchemeOf(url, &port))) return -1;
  return static_cast<int>(port);
}

// One handle serves every request of this object; Prepare resets it each time.
HttpTransfer::HttpTransfer() : easy_(curl_easy_init()) {}

HttpTransfer::~HttpTransfer() {
  curl_easy_cleanup(easy_);
  CloseUpload();
}

void HttpTransfer::CloseUpload() {
  if (put_file_) std::fclose(put_file_);
  put_file_ = nullptr;
}

bool HttpTransfer::Prepare(const HttpRequest& request, BodySink body_sink, std::string& error) {
  // Resetting drops every option of the previous request while the handle keeps its connections,
  // so options not set again below fall back to libcurl's defaults.
  curl_easy_reset(easy_);
  CloseUpload();
  header_.clear();
  cookie_.clear();
  status_lines_.clear();
  body_sink_ = std::move(body_sink);
  is_put_ = request.method == HttpMethod::kPut;

  if (!IsHttpScheme(SchemeOf(request.url, nullptr))) {
    error = "Only http: and https: addresses are allowed: " + request.url;
    return false;
  }
  if (is_put_) {
    if (!request.put_file.empty()) {
      struct stat info;
      put_file_ = std::fopen(request.put_file.c_str(), "rb");
      // S_ISREG rejects directories and devices, whose st_size would not match the bytes read.
      if (!put_file_ || fstat(fileno(put_file_), &info) != 0 || !S_ISREG(info.st_mode)) {
        CloseUpload();
        error = "Cannot open the file to send: " + request.put_file;
        return false;
      }
      // The size taken at open becomes the announced length through CURLOPT_INFILESIZE_LARGE.
      put_size_ = info.st_size;
    } else {
      put_text_ = request.put_text;
      // Rewinding the offset lets a reused transfer send its text from the start.
      put_offset_ = 0;
      put_size_ = static_cast<int64_t>(put_text_.size());
    }
    // With an http: or https: URL, CURLOPT_UPLOAD makes libcurl send a PUT.
    curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy_, CURLOPT_READFUNCTION, OnRead);
    curl_easy_setopt(easy_, CURLOPT_READDATA, this);
    curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(put_size_));
  }

  curl_easy_setopt(easy_, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect to any other scheme, such as ftp: or file:, fails instead of being followed.
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 20L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  // Stops libcurl from using signals for its timeouts.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout_ms));
  // An empty proxy is a direct connection, whatever the environment names.
  curl_easy_setopt(easy_, CURLOPT_PROXY, request.proxy.c_str());
  if (!request.proxy.empty()) curl_easy_setopt(easy_, CURLOPT_PROXYPORT, static_cast<long>(request.proxy_port));
  // Large reads mean fewer pieces to write and fewer rounds of the message loop.
  curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReadBufferBytes);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  return true;
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const size_t bytes = size * count;
  // Any return other than bytes makes libcurl end the transfer with a write error; without a sink
  // every piece is accepted and dropped.
  if (transfer->body_sink_ && !transfer->body_sink_(std::string_view(data, bytes))) return 0;
  return bytes;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const size_t bytes = size * count;
  const std::string_view line(data, bytes);
  // A server that sends header lines without end is stopped rather than kept whole.
  if (transfer->header_.size() + bytes > kMaxHeaderBytes) return 0;
  // Each response (a redirect, a "100 Continue") begins with its status line.
  if (line.starts_with("HTTP/")) {
    // After a 301 and then a 200, header_ holds only the 200's lines while status_lines_ holds
    // both status lines.
    transfer->header_.clear();
    transfer->status_lines_.append(WithoutLineEnd(line)).push_back('\n');
  }
  transfer->header_.append(line);
  constexpr std::string_view kSetCookie = "set-cookie:";
  if (StartsWithNoCase(line, kSetCookie)) {
    std::string_view value = WithoutLineEnd(line.substr(kSetCookie.size()));
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    // "Set-Cookie: id=7; Path=/" gives "id=7"; each later Set-Cookie replaces it.
    transfer->cookie_ = std::string(value.substr(0, value.find(';')));
  }
  return bytes;
}

size_t HttpTransfer::OnRead(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const size_t room = size * count;
  if (transfer->put_file_) {
    const size_t read = std::fread(data, 1, room, transfer->put_file_);
    // fread answers 0 at the end of the file as well; only a read error aborts, while 0 tells
    // libcurl the body is complete.
    if (read == 0 && std::ferror(transfer->put_file_)) return CURL_READFUNC_ABORT;
    return read;
  }
  // Once put_offset_ reaches the end, taken is 0, which ends the body.
  const size_t left = transfer->put_text_.size() - transfer->put_offset_;
  const size_t taken = std::min(room, left);
  std::memcpy(data, transfer->put_text_.data() + transfer->put_offset_, taken);
  transfer->put_offset_ += taken;
  return taken;
}

// Emptying the member means the next call reports only the lines seen since this one.
std::string HttpTransfer::TakeStatusLines() { return std::exchange(status_lines_, {}); }

long HttpTransfer::response_code() const {
  long code = 0;
  // Stays 0 while no response has been read.
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

int64_t HttpTransfer::bytes_received() const {
  curl_off_t bytes = 0;
  curl_easy_getinfo(easy_, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
  return bytes;
}

int64_t HttpTransfer::bytes_sent() const {
  curl_off_t bytes = 0;
  curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &bytes);
  return bytes;
}

int64_t HttpTransfer::bytes_total() const {
  if (is_put_) return put_size_;
  curl_off_t bytes = -1;
  // -1 when the length is unknown (no Content-Length), which is reported as 0.
  curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &bytes);
  return bytes < 0 ? 0 : bytes;
}

std::string HttpTransfer::local_ip() const {
  char* ip = nullptr;
  curl_easy_getinfo(easy_, CURLINFO_LOCAL_IP, &ip);
  // The string belongs to the handle, so it is copied; a null pointer gives "".
  return ip ? ip : "";
}

std::string HttpTransfer::remote_ip() const {
  char* ip = nullptr;
  curl_easy_getinfo(easy_, CURLINFO_PRIMARY_IP, &ip);
  return ip ? ip : "";
}


}  // namespace ixo::net
