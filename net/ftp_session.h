// One FTP client on libcurl, driven by the engine's message loop: a server and
// its login, a remote working folder kept on this side, and one operation at a
// time (connecting, changing folder, storing a file). Transfers are passive.
//
// libcurl keeps the control connection between operations and logs in again
// when the server dropped it, so every operation names its folder in full.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <string>

#include "net/curl_driver.h"

namespace ixo::net {

// The representation type a store asks the server for before it sends.
enum class FtpTransferType {
  kAscii,    // TYPE A
  kImage,    // TYPE I
  kByte,     // TYPE L 8
  kCurrent,  // no TYPE of its own: the server keeps the type it has
};

struct FtpUpload {
  std::string local_path;   // a path of this system
  std::string remote_name;  // relative to the working folder, or absolute from "/"
  FtpTransferType type = FtpTransferType::kImage;
  int64_t position = 0;     // > 0: the bytes from there on are appended to the remote file
  bool allocate = false;    // reserve the file's size plus one with ALLO first
};

class FtpSession {
 public:
  using OnDone = std::function<void(bool succeeded)>;
  // Bytes handed to the connection so far and bytes the store sends in all.
  using OnPacket = std::function<void(uint64_t sent, uint64_t total)>;

  explicit FtpSession(CurlDriver& driver);
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // The server ("host" or "host:port"), user and password of later operations;
  // forgets the working folder and the connection.
  void SetLogin(std::string host, std::string user, std::string password);
  void set_timeout_ms(long timeout_ms) { timeout_ms_ = timeout_ms; }
  void set_on_packet(OnPacket on_packet) { on_packet_ = std::move(on_packet); }

  // Each starts an operation that ends on the loop with on_done; one that
  // cannot start (another is running, a host or name that is no valid one, a
  // local file that cannot be read) answers false at once without calling it.
  bool Connect(OnDone on_done);
  bool ChangeDir(const std::string& folder, OnDone on_done);
  bool Upload(const FtpUpload& upload, OnDone on_done);
  // Ends the running operation without calling its on_done.
  void Abandon();

  bool busy() const { return busy_; }
  bool connected() const { return connected_; }
  const std::string& working_folder() const { return folder_; }
  uint64_t bytes_sent() const { return bytes_sent_; }
  uint64_t bytes_total() const { return bytes_total_; }

 private:
  static size_t ReadPiece(char* buffer, size_t size, size_t count, void* session);
  // The URL of a remote path, absolute, each name escaped; "" when a name holds
  // a control character or the host is not a plain host name or address.
  std::string UrlOf(const std::string& absolute_path, bool folder) const;
  // A fresh set of options on the handle: login, passive mode, FTP only.
  void Prepare();
  void Begin(std::function<void(CURLcode)> on_ended);
  void CloseLocalFile();

  CurlDriver& driver_;
  CURL* easy_;
  curl_slist* quote_ = nullptr;
  std::string host_, user_, password_;
  std::string folder_ = "/";
  long timeout_ms_ = 60000;
  bool connected_ = false;
  bool busy_ = false;
  // Whether the server's representation type is ASCII (its type after login).
  bool ascii_type_ = true;
  int local_fd_ = -1;
  uint64_t bytes_sent_ = 0, bytes_total_ = 0;
  OnPacket on_packet_;
};

// The absolute remote path that path names from folder: "." and ".." are
// resolved by name, "/" starts again from the top.
std::string JoinRemotePath(const std::string& folder, const std::string& path);

}  // namespace ixo::net
