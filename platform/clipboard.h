// The desktop's clipboard: text and pictures that other programs (and other
// engines) put there or take from there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ixo::platform {

// A picture as it travels through the clipboard: 24-bit pixels, blue, green,
// red bytes, rows of exactly width * 3 bytes, the top row first.
struct ClipboardPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Empties the clipboard, whoever put what is there.
  virtual void Clear() = 0;
  virtual bool HoldsText() = 0;
  virtual bool HoldsPicture() = 0;
  // The text as script text (Windows-1252); nothing when the clipboard holds none.
  virtual std::optional<std::string> Text() = 0;
  // Puts script text (Windows-1252) on the clipboard in place of what was there.
  virtual void SetText(std::string_view text) = 0;
  // The picture; nothing when the clipboard holds none (or one that cannot be read).
  virtual std::optional<ClipboardPicture> Picture() = 0;
  // Puts the picture on the clipboard in place of what was there.
  virtual void SetPicture(const ClipboardPicture& picture) = 0;
};

}  // namespace ixo::platform
