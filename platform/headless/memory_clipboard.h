// The headless host's clipboard: what the engine puts there stays in memory for
// the run. Tests may put text and a picture there at once, as a program that
// offers both formats does.
#pragma once

#include <optional>
#include <string>

#include "platform/clipboard.h"

namespace ixo::platform {

class MemoryClipboard : public Clipboard {
 public:
  void Clear() override { Hold(std::nullopt, std::nullopt); }
  bool HoldsText() override { return text_.has_value(); }
  bool HoldsPicture() override { return picture_.has_value(); }
  std::optional<std::string> Text() override { return text_; }
  void SetText(std::string_view text) override { Hold(std::string(text), std::nullopt); }
  std::optional<ClipboardPicture> Picture() override { return picture_; }
  void SetPicture(const ClipboardPicture& picture) override { Hold(std::nullopt, picture); }

  void Hold(std::optional<std::string> text, std::optional<ClipboardPicture> picture) {
    text_ = std::move(text);
    picture_ = std::move(picture);
  }

 private:
  std::optional<std::string> text_;
  std::optional<ClipboardPicture> picture_;
};

}  // namespace ixo::platform
