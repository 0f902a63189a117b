// One HTTP request on a libcurl easy handle: only http: and https: addresses
// (after redirects too), certificates verified, a GET or a PUT whose body is a
// text or a file, the response body handed on in pieces and the header lines
// kept. The transfer itself runs on a CurlDriver; this class only sets it up
// and reads what it left behind.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace ixo::net {

enum class HttpMethod { kGet, kPut };

struct HttpRequest {
  std::string url;
  HttpMethod method = HttpMethod::kGet;
  // What a PUT sends: the text, or the content of the file when put_file is set.
  std::string put_text;
  std::string put_file;
  // The whole request must end within it; 0: no limit.
  uint32_t timeout_ms = 0;
  // Empty: a direct connection (proxies named in the environment are ignored too).
  std::string proxy;
  int proxy_port = 8080;
};

// The port an http: or https: URL connects to (its own, or the scheme's);
// -1 for any other URL or one that cannot be read.
int PortOfHttpUrl(const std::string& url);

class HttpTransfer {
 public:
  // Takes each piece of the response body; answering false ends the transfer
  // with a write error.
  using BodySink = std::function<bool(std::string_view piece)>;

  HttpTransfer();
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Sets the handle up for the request. False, with the reason in error, for a
  // URL that is not http: or https: or a PUT file that cannot be opened.
  bool Prepare(const HttpRequest& request, BodySink body_sink, std::string& error);

  CURL* easy() const { return easy_; }

  // What the transfer left behind; valid from Prepare on.
  // The header lines of the last response (a redirect starts them again).
  const std::string& header() const { return header_; }
  // The value of the last Set-Cookie header, up to its first ";".
  const std::string& cookie() const { return cookie_; }
  // The status lines seen so far, taken by the caller to report them.
  std::string TakeStatusLines();
  long response_code() const;
  int64_t bytes_received() const;
  int64_t bytes_sent() const;
  // The announced length: the Content-Length for a GET, the file or text length for a PUT.
  int64_t bytes_total() const;
  std::string local_ip() const;
  std::string remote_ip() const;

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* transfer);
  static size_t OnHeader(char* data, size_t size, size_t count, void* transfer);
  static size_t OnRead(char* data, size_t size, size_t count, void* transfer);
  void CloseUpload();

  CURL* easy_;
  BodySink body_sink_;
  std::string header_;
  std::string cookie_;
  std::string status_lines_;
  std::string put_text_;
  size_t put_offset_ = 0;
  FILE* put_file_ = nullptr;
  int64_t put_size_ = 0;
  bool is_put_ = false;
};

}  // namespace ixo::net
