// A file being written, as the sink the coder and the copying loops write to.
#pragma once

#include <string>
#include <string_view>

#include "package/byte_stream.h"
#include "platform/file_system.h"

namespace ixo::package {

class NewFileSink : public ByteSink {
 public:
  explicit NewFileSink(platform::NewFile& file) : file_(file) {}

  bool Write(std::string_view bytes) override {
    if (!error_.empty()) return false;
    Expected<void> written = file_.Write(bytes);
    if (!written) error_ = written.error();
    return written.ok();
  }
  // Why the first failed write failed; empty when none did.
  const std::string& error() const { return error_; }

 private:
  platform::NewFile& file_;
  std::string error_;
};

}  // namespace ixo::package
