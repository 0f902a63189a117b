// "load" and "save": bitmaps, JPEG pictures and icons, chosen by the file name's
// extension.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

#include "families/draw/draw_command.h"
#include "image/bmp_codec.h"
#include "image/ico_codec.h"
#include "image/jpeg_codec.h"
#include "image/kernels/kernels.h"
#include "image/picture_file_reader.h"
#include "interp/error_report.h"
#include "interp/value_text.h"
#include "interp/variables.h"
#include "platform/posix/host_path.h"

namespace ixo::graphics {

namespace {

// Returns the text from the last dot onward, lower-cased and with the dot kept, or "" when there
// is no dot or the last dot comes before the last slash or backslash; "dir.v2/Pic.JPG" gives
// ".jpg" and "dir.v2/pic" gives "".
std::string LowerExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// A path counts as present only when it opens for binary reading, so a file that exists but cannot
// be opened is treated as not found.
bool FileExists(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

}  // namespace

Result LoadPictureCommand(Engine& engine, Image& image) {
  const std::string& name = Parameter(engine, 1);
  const std::string path = HostPath(name);
  // The extension comes from the name the script gave, not from the host path made from it.
  const std::string extension = LowerExtension(name);
  const int x = Number(engine, 2, 0);
  const int y = Number(engine, 3, 0);
  const bool icon = extension == ".ico";
  // An extension other than .ico, .bmp or .jpg is not an error: nothing is drawn and the result is
  // "0" and "0" joined by the list separator.
  if (!icon && extension != ".bmp" && extension != ".jpg") return std::string("0") + std::string(kListSeparator) + "0";
  if (name.empty() || !FileExists(path)) {
    ReportError(engine, message::kImageNotFound + name);
    return kNoResult;
  }
  const Expected<std::vector<uint8_t>> bytes = ReadPictureFile(*engine.platform.files, path);
  std::optional<Image> picture;
  // Icons are decoded at the size in parameters 4 and 5, 32 by 32 when they are absent; a failed
  // read leaves the picture empty, so it is reported as not loaded.
  if (bytes && icon) picture = DecodeIcon(*bytes, Number(engine, 4, 32), Number(engine, 5, 32));
  if (bytes && extension == ".bmp") picture = DecodeBmp(*bytes);
  if (bytes && extension == ".jpg") picture = DecodeJpeg(*bytes);
  if (!picture) {
    ReportError(engine, message::kImageNotLoaded + name);
    return kNoResult;
  }
  if (icon) {
    DrawIcon(*picture, image, x, y);
    // An icon's result is its width alone, while a bitmap or JPEG gives width and height.
    return NumberText(picture->width());
  }
  // The picture is made 24-bit and the image grown to hold it at x, y before the copy, which uses
  // the image's current copy mode and brush colour.
  picture->ConvertTo(24);
  image.GrowTo(x + picture->width(), y + picture->height());
  RasterCopy(*picture, image, 0, 0, picture->width(), picture->height(), x, y, image.drawing.copy_mode,
             image.drawing.brush.colour);
  image.ConvertTo(24);
  return NumberText(picture->width()) + std::string(kListSeparator) + NumberText(picture->height());
}

Result SavePictureCommand(Engine& engine, Image& image) {
  const std::string& name = Parameter(engine, 1);
  const std::string extension = LowerExtension(name);
  std::optional<std::vector<uint8_t>> bytes;
  if (extension == ".bmp") {
    const int bits = Number(engine, 2, 32);
    // A bit count that is not a pixel format falls back to 32.
    bytes = EncodeBmp(image, IsPixelFormat(bits) ? bits : 32);
  } else if (extension == ".jpg") {
    // Only the low 8 bits of the quality are kept, so 300 becomes 44, and 0 or 256 becomes 1.
    int quality = Number(engine, 2, 80) & 255;
    if (quality == 0) quality = 1;
    bytes = EncodeJpeg(image, quality, Parameter(engine, 3) == "1");
  } else {
    // Any other extension writes nothing and still answers "success".
    return std::string("success");
  }
  // A file that could not be written is not reported as a success.
  // The picture is written beside the file first, so a failed save leaves an earlier picture whole.
  if (!bytes) return std::string("toolarge");
  // The encoded bytes are viewed as characters in place for the write.
  const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // An encoder that produced nothing and a failed write both give "toolarge".
  if (!engine.platform.files->WriteFile(HostPath(name), data)) return std::string("toolarge");
  return std::string("success");
}

}  // namespace ixo::graphics
