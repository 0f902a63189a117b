// "disk" "file" "load", "save" and "merge": files as script text. A saved text
// ends with one zero byte and a loaded one ends at the first; "encode" and
// "decode" complement every byte (b becomes 255 - b), as script files are
// stored; "array" cuts a text into an array's elements and joins them back.
#include <algorithm>

#include "families/disk/disk_commands.h"
#include "families/disk/disk_file_io.h"
#include "interp/error_report.h"
#include "interp/variables.h"

namespace ixo::disk_commands {

namespace {

constexpr const char* kCannotRead = "Cannot read file.";
constexpr const char* kCannotWrite = "Cannot write file.";
constexpr const char* kCannotMerge = "Cannot merge file.";

// The element separator of "array": the first character of the parameter, byte 1 when it is empty.
char Separator(const Engine& engine, int parameter) {
  const std::string& text = engine.slots.P(parameter);
  return text.empty() ? '\x01' : text[0];
}

char Complement(char byte) { return static_cast<char>(255 - static_cast<unsigned char>(byte)); }

// The file's text up to the first byte that stops it; empty when the file cannot
// be opened. A read error is reported and gives empty text; a text larger than
// the object's data may hold is reported and gives nothing.
std::optional<std::string> LoadText(Engine& engine, const std::string& path, bool decode) {
  OpenFile file = OpenDataFile(path);
  std::string text;
  if (!file) return text;
  bool too_large = false;
  const bool read = ReadPieces(file, [&](std::string_view piece) {
    size_t end = decode ? piece.find_first_of(std::string_view("\0\xFF", 2)) : piece.find('\0');
    const bool stopped = end != std::string_view::npos;
    piece = piece.substr(0, stopped ? end : piece.size());
    if (!engine.memory.Allows(text.size() + piece.size())) {
      too_large = true;
      return false;
    }
    text.append(piece);
    return !stopped;
  });
  if (too_large) {
    ReportMemoryLimit(engine);
    return std::nullopt;
  }
  if (!read) {
    ReportError(engine, kCannotRead);
    return std::string();
  }
  if (decode) std::transform(text.begin(), text.end(), text.begin(), Complement);
  return text;
}

// Element k of the array receives the k-th piece of the text cut at every separator.
void LoadArray(Engine& engine, const std::string& path) {
  const char separator = Separator(engine, 3);
  std::optional<std::string> text = LoadText(engine, path, false);
  if (!text) return;
  const int variable = FindOrCreateVariable(engine, engine.slots.P(2));
  if (variable < 0) return;
  int element = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = text->find(separator, start);
    const std::string_view piece = std::string_view(*text).substr(start, end == std::string::npos ? end : end - start);
    if (!SetElement(engine, variable, element++, piece)) return;
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

void ReportWriteFailure(Engine& engine, WriteFailure failure, const char* message) {
  // A file that cannot be made is left unreported, as scripts have always known it.
  if (failure == WriteFailure::kWriteFailed) ReportError(engine, message);
}

void SaveText(Engine& engine, const std::string& path, bool encode) {
  FileWriter file(*engine.platform.files, path);
  std::string text = engine.slots.P(2);
  if (encode) std::transform(text.begin(), text.end(), text.begin(), Complement);
  text.push_back('\0');
  file.Write(text);
  ReportWriteFailure(engine, file.Finish(), kCannotWrite);
}

// The elements joined by the separator, written piece by piece: a large array is
// never copied whole. An array without elements gives an empty file.
void SaveArray(Engine& engine, const std::string& path) {
  const char separator = Separator(engine, 3);
  const int variable = FindOrCreateVariable(engine, engine.slots.P(2));
  if (variable < 0) return;
  FileWriter file(*engine.platform.files, path);
  const std::vector<std::string>& elements = engine.variables.at(variable).elements;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) file.Write(std::string_view(&separator, 1));
    file.Write(elements[i]);
  }
  ReportWriteFailure(engine, file.Finish(), kCannotWrite);
}

}  // namespace

Result FileLoadCommand(Engine& engine) {
  const std::string path = DiskPath(engine.slots.P(1));
  const std::string& option = engine.slots.K(4);
  if (option == "array") {
    LoadArray(engine, path);
    return kNoResult;
  }
  std::optional<std::string> text = LoadText(engine, path, option == "decode");
  if (!text) return kNoResult;
  return std::move(*text);
}

Result FileSaveCommand(Engine& engine) {
  const std::string path = DiskPath(engine.slots.P(1));
  const std::string& option = engine.slots.K(4);
  if (option == "array") SaveArray(engine, path);
  else SaveText(engine, path, option == "encode");
  return kNoResult;
}

// "merge" FIRST SECOND DESTINATION: the bytes of both files one after the other,
// whole (zero bytes included, as script libraries are joined to their script);
// a file that cannot be opened counts as empty. The destination may be one of
// the two: it is replaced only once the merged file is complete.
Result FileMergeCommand(Engine& engine) {
  const std::string first = DiskPath(engine.slots.P(1));
  const std::string second = DiskPath(engine.slots.P(2));
  FileWriter destination(*engine.platform.files, DiskPath(engine.slots.P(3)));
  if (!destination.created()) return kNoResult;
  for (const std::string& path : {first, second}) {
    OpenFile file = OpenDataFile(path);
    if (file && !ReadPieces(file, [&](std::string_view piece) { return destination.Write(piece); })) {
      destination.Abandon();
      ReportError(engine, kCannotMerge);
      return kNoResult;
    }
  }
  ReportWriteFailure(engine, destination.Finish(), kCannotMerge);
  return kNoResult;
}

}  // namespace ixo::disk_commands
