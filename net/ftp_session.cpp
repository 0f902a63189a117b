/*
 * FTP operations on a single reused libcurl easy handle, driven by CurlDriver on the loop. Each
 * operation calls Prepare to reset every option, sets its own options, then calls Begin, which
 * marks the session busy until the driver reports the result. busy_ rejects a second operation
 * while one runs, and every operation except Connect also needs connected_. Remote paths are
 * resolved on the client side against folder_ by JoinRemotePath, and UrlOf turns them into escaped
 * URLs. Upload streams a local file from a given offset through ReadPiece, sending TYPE L 8 and
 * ALLO commands first when asked.
 */
#include "net/ftp_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace ixo::net {

namespace {

// The most a store hands the connection at a time: one packet of the progress messages.
constexpr long kPacketSize = 16 * 1024;

// Catches bytes such as CR and LF, which could end an FTP command early.
bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// A host name, an IPv4 address or a bracketed IPv6 one, with an optional port:
// nothing that could carry a user, a path or a second URL into the address.
bool IsPlainHost(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
    if (!allowed) return false;
  }
  return true;
}

// Empty names from leading, trailing or doubled slashes are dropped: "a//b/" gives {"a","b"}, and
// "" gives none.
std::vector<std::string> SplitNames(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

// A relative path starts from folder, an absolute one ignores it, and ".." never climbs above the
// root. Example: folder "/pub/x" with "../y/./z" gives "/pub/y/z". An empty path gives the folder
// itself, and an empty result gives "/".
std::string JoinRemotePath(const std::string& folder, const std::string& path) {
  std::vector<std::string> names;
  if (path.empty() || path.front() != '/') names = SplitNames(folder);
  for (std::string& name : SplitNames(path)) {
    if (name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(std::move(name));
  }
  std::string joined;
  for (const std::string& name : names) joined += "/" + name;
  return joined.empty() ? "/" : joined;
}

FtpSession::FtpSession(CurlDriver& driver) : driver_(driver), easy_(curl_easy_init()) {}

FtpSession::~FtpSession() {
  Abandon();
  curl_easy_cleanup(easy_);
  curl_slist_free_all(quote_);
}

// The folder and connected state go back to their starting values; the new login takes effect with
// the next Connect.
void FtpSession::SetLogin(std::string host, std::string user, std::string password) {
  host_ = std::move(host);
  user_ = std::move(user);
  password_ = std::move(password);
  folder_ = "/";
  connected_ = false;
  ascii_type_ = true;
  // The next operation opens a connection of its own, with the new login.
  curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
}

std::string FtpSession::UrlOf(const std::string& absolute_path, bool folder) const {
  // An empty URL means refusal, and every caller checks for it.
  if (!IsPlainHost(host_) || HasControlCharacter(absolute_path)) return {};
  // "%2F" first: the path is taken from the top, not from the login folder.
  std::string url = "ftp://" + host_ + "/%2F";
  const std::vector<std::string> names = SplitNames(absolute_path);
  for (size_t i = 0; i < names.size(); ++i) {
    char* escaped = curl_easy_escape(easy_, names[i].data(), static_cast<int>(names[i].size()));
    if (!escaped) return {};
    if (i > 0) url += "/";
    url += escaped;
    curl_free(escaped);
  }
  // A trailing slash makes libcurl treat the last name as a folder; the root needs none after
  // "%2F".
  if (folder && !names.empty()) url += "/";
  return url;
}

void FtpSession::Prepare() {
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  // Passive: the client opens the data connection (EPSV, then PASV).
  curl_easy_setopt(easy_, CURLOPT_FTPPORT, nullptr);
  // A single CWD with the whole path, which combined with the leading %2F goes straight to the
  // absolute folder.
  curl_easy_setopt(easy_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms_);
  // Milliseconds are rounded up to whole seconds: 1500 ms becomes 2.
  curl_easy_setopt(easy_, CURLOPT_SERVER_RESPONSE_TIMEOUT, (timeout_ms_ + 999) / 1000);
  if (user_.empty()) {
    curl_easy_setopt(easy_, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(easy_, CURLOPT_PASSWORD, nullptr);
  } else {
    curl_easy_setopt(easy_, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PASSWORD, password_.c_str());
  }
  // The handle is reused, so every option an earlier operation may have set is returned to its
  // default here.
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(easy_, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(easy_, CURLOPT_APPEND, 0L);
  curl_easy_setopt(easy_, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(easy_, CURLOPT_PREQUOTE, nullptr);
  curl_easy_setopt(easy_, CURLOPT_READFUNCTION, nullptr);
  curl_easy_setopt(easy_, CURLOPT_READDATA, nullptr);
  curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
  // The previous command list is freed only here and in the destructor, because the handle refers
  // to it for the whole transfer.
  curl_slist_free_all(quote_);
  quote_ = nullptr;
}

void FtpSession::Begin(std::function<void(CURLcode)> on_ended) {
  busy_ = true;
  driver_.Start(easy_, [this, on_ended = std::move(on_ended)](CURLcode result) {
    busy_ = false;
    // Only the first transfer after SetLogin forces a new connection; later ones may reuse it.
    curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 0L);
    on_ended(result);
  });
}

bool FtpSession::Connect(OnDone on_done) {
  if (busy_) return false;
  // Cleared before anything can fail, so a refused or failed Connect leaves the session
  // disconnected.
  connected_ = false;
  Prepare();
  // Returns false without ever calling on_done, as every early return in these operations does.
  if (!IsPlainHost(host_)) return false;
  const std::string url = "ftp://" + host_ + "/";
  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  // Logging in is all: no folder, no listing.
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  Begin([this, on_done = std::move(on_done)](CURLcode result) {
    connected_ = result == CURLE_OK;
    if (connected_) {
      const char* entry = nullptr;
      curl_easy_getinfo(easy_, CURLINFO_FTP_ENTRY_PATH, &entry);
      // The server's entry folder becomes the current folder; a missing or relative entry path
      // falls back to "/".
      folder_ = entry && *entry == '/' ? JoinRemotePath("/", entry) : "/";
      ascii_type_ = true;
    }
    on_done(connected_);
  });
  return true;
}

bool FtpSession::ChangeDir(const std::string& folder, OnDone on_done) {
  if (busy_ || !connected_) return false;
  Prepare();
  const std::string target = JoinRemotePath(folder_, folder);
  const std::string url = UrlOf(target, true);
  if (url.empty()) return false;
  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  // The server is asked to change into the folder and nothing more.
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  Begin([this, target, on_done = std::move(on_done)](CURLcode result) {
    // folder_ changes only when the server accepted the change.
    if (result == CURLE_OK) folder_ = target;
    on_done(result == CURLE_OK);
  });
  return true;
}

size_t FtpSession::ReadPiece(char* buffer, size_t size, size_t count, void* data) {
  auto* session = static_cast<FtpSession*>(data);
  // Returning 0 ends the upload, and a read error aborts it. on_packet_ receives the running total
  // against the number of bytes to send.
  const ssize_t got = read(session->local_fd_, buffer, size * count);
  if (got < 0) return CURL_READFUNC_ABORT;
  if (got == 0) return 0;
  session->bytes_sent_ += static_cast<uint64_t>(got);
  if (session->on_packet_) session->on_packet_(session->bytes_sent_, session->bytes_total_);
  return static_cast<size_t>(got);
}

bool FtpSession::Upload(const FtpUpload& upload, OnDone on_done) {
  if (busy_ || !connected_) return false;
  Prepare();
  bytes_sent_ = 0;
  bytes_total_ = 0;
  const std::string url = UrlOf(JoinRemotePath(folder_, upload.remote_name), false);
  if (url.empty() || upload.remote_name.empty() || upload.position < 0) return false;

  CloseLocalFile();
  local_fd_ = open(upload.local_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  // Rejects anything that is not a regular file and any offset past its end, then seeks so reading
  // starts at the offset.
  if (local_fd_ < 0 || fstat(local_fd_, &status) != 0 || !S_ISREG(status.st_mode) ||
      upload.position > status.st_size || lseek(local_fd_, upload.position, SEEK_SET) != upload.position) {
    CloseLocalFile();
    return false;
  }
  const uint64_t size = static_cast<uint64_t>(status.st_size);
  // Example: a 1000-byte file sent from offset 400 gives 600 bytes to send, and the upload
  // appends.
  bytes_total_ = size - static_cast<uint64_t>(upload.position);

  // A transfer type left unspecified keeps the connection's last one.
  bool ascii = ascii_type_;
  if (upload.type == FtpTransferType::kAscii) ascii = true;
  if (upload.type == FtpTransferType::kImage || upload.type == FtpTransferType::kByte) ascii = false;
  // libcurl sends TYPE A or TYPE I itself, and only when the connection's type
  // differs; "L 8" it does not know, so it goes among the commands before the store.
  curl_easy_setopt(easy_, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
  if (upload.type == FtpTransferType::kByte) quote_ = curl_slist_append(quote_, "TYPE L 8");
  if (upload.allocate) {
    // A server without ALLO may refuse it: "*" lets the store go on all the same.
    const std::string allocate = "*ALLO " + std::to_string(size + 1);
    quote_ = curl_slist_append(quote_, allocate.c_str());
  }
  if (quote_) curl_easy_setopt(easy_, CURLOPT_PREQUOTE, quote_);

  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(easy_, CURLOPT_APPEND, upload.position > 0 ? 1L : 0L);
  curl_easy_setopt(easy_, CURLOPT_UPLOAD_BUFFERSIZE, kPacketSize);
  curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes_total_));
  curl_easy_setopt(easy_, CURLOPT_READFUNCTION, ReadPiece);
  curl_easy_setopt(easy_, CURLOPT_READDATA, this);
  // Recorded as the type libcurl will leave the connection in, so the next upload with no type
  // given keeps it.
  ascii_type_ = ascii;
  Begin([this, on_done = std::move(on_done)](CURLcode result) {
    CloseLocalFile();
    on_done(result == CURLE_OK);
  });
  return true;
}

void FtpSession::Abandon() {
  // Stopping through the driver means on_done is never called for the abandoned operation.
  if (busy_) driver_.Stop(easy_);
  busy_ = false;
  CloseLocalFile();
}

void FtpSession::CloseLocalFile() {
  if (local_fd_ >= 0) close(local_fd_);
  local_fd_ = -1;
}

}  // namespace ixo::net
