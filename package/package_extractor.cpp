/*
 * Extracts a package's stored files into a folder. The first ExtractFiles reads and checks the
 * index, then hands it to the second. The second opens the package and the destination folder and
 * walks the directory. Each entry that passes IsSelected and IsSafeStoredName is created under its
 * plain name and filled from the entry's offset by WriteStoredFile. It is committed only when it
 * came out complete. Refused names and files that cannot be created are recorded and skipped,
 * while a read, damage or write error ends the whole extraction.
 */
#include "package/package_extractor.h"

#include <sys/types.h>

#include <cstdio>
#include <memory>

#include "base/ascii_case.h"
#include "package/compression.h"
#include "package/new_file_sink.h"
#include "package/package_reader.h"

namespace ixo::package {

namespace {

// Every listed name also stands for its compressed stored name: "a^^b" becomes
// "a__^^b__", in which both "a" and "a__" occur.
std::string PrepareSelection(std::string_view selection) {
  std::string prepared;
  std::string lower = LowerAscii(selection);
  // Each piece before a "^^", and the last piece, gets "__" appended, so "A.bmp^^b" becomes
  // "a.bmp__^^b__".
  for (size_t start = 0;;) {
    size_t separator = lower.find("^^", start);
    prepared += lower.substr(start, separator == std::string::npos ? std::string::npos : separator - start);
    prepared += "__";
    if (separator == std::string::npos) break;
    prepared += "^^";
    start = separator + 2;
  }
  return prepared;
}

// Writes one stored file from the package's current position into file:
// expanded when it is stored compressed, copied as it is otherwise. Empty when
// the file is complete, else why not.
std::string WriteStoredFile(std::FILE* package, const DirectoryEntry& entry, bool compressed, ByteSink& file) {
  FileRangeSource source(package, entry.size);
  // An entry of zero bytes falls through to the copy loop, which finds no chunk and leaves the
  // file empty.
  if (compressed && entry.size > 0) {
    switch (ExpandStream(source, file)) {
      case ExpandOutcome::kComplete: return "";
      case ExpandOutcome::kWriteFailed: return "cannot be written whole";
      // The expander cannot tell a failed read from a bad stream, so the source is asked which one
      // ended it.
      case ExpandOutcome::kDamaged: return source.failed() ? "cannot be read" : "is damaged or cut short";
    }
  }
  // A compressed entry of no bytes at all holds an empty file.
  for (std::string_view chunk = source.NextChunk(); !chunk.empty(); chunk = source.NextChunk())
    if (!file.Write(chunk)) return "cannot be written whole";
  // The loop stops on an empty chunk both at the end of the range and after a read error; failed()
  // tells them apart.
  return source.failed() ? "cannot be read" : "";
}

}  // namespace

bool IsSelected(std::string_view stored_name, std::string_view selection) {
  if (selection.empty()) return true;
  // This is a substring test on the prepared text, so a stored name matches wherever it occurs in
  // it, including inside a longer listed name.
  return PrepareSelection(selection).find(LowerAscii(stored_name)) != std::string::npos;
}

Expected<ExtractionReport> ExtractFiles(platform::FileSystem& files, const std::string& package_path,
                                        const std::string& destination_folder, std::string_view selection) {
  Expected<PackageIndex> index = ReadIndex(package_path);
  if (!index) return index.failure();
  return ExtractFiles(files, package_path, *index, destination_folder, selection);
}

Expected<ExtractionReport> ExtractFiles(platform::FileSystem& files, const std::string& package_path,
                                        const PackageIndex& index, const std::string& destination_folder,
                                        std::string_view selection) {
  // fclose runs on every return path, including the failures inside the loop.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> package(std::fopen(package_path.c_str(), "rb"), std::fclose);
  if (!package) return Fail("cannot read " + package_path);
  Expected<std::unique_ptr<platform::FileFolder>> folder = files.OpenFolder(destination_folder);
  if (!folder) return folder.failure();
  ExtractionReport report;
  report.header = index.header;
  for (const DirectoryEntry& entry : index.entries) {
    if (!IsSelected(entry.stored_name, selection)) continue;
    if (!IsSafeStoredName(entry.stored_name)) {
      report.refused_names.push_back(entry.stored_name);
      continue;
    }
    // The suffix alone marks an entry as compressed, and the plain name is the stored name without
    // it.
    const bool compressed = entry.stored_name.ends_with(kCompressedSuffix);
    const std::string name =
        compressed ? entry.stored_name.substr(0, entry.stored_name.size() - kCompressedSuffix.size()) : entry.stored_name;
    Expected<std::unique_ptr<platform::NewFile>> file = (*folder)->Create(name);
    if (!file) {
      report.skipped.push_back(file.error());
      continue;
    }
    // Skipped entries leave the read position anywhere, so each written entry seeks to its own
    // offset first.
    if (fseeko(package.get(), static_cast<off_t>(entry.offset), SEEK_SET) != 0)
      return Fail("cannot read " + package_path);
    NewFileSink sink(**file);
    const std::string why = WriteStoredFile(package.get(), entry, compressed, sink);
    if (!why.empty()) return Fail("the stored file " + entry.stored_name + " " + why);
    if (Expected<void> committed = (*file)->Commit(); !committed) return committed.failure();
    report.written.push_back(name);
  }
  return report;
}

}  // namespace ixo::package
