// Writing a package's files into a folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "package/package_format.h"
#include "platform/file_system.h"

namespace ixo::package {

struct ExtractionReport {
  PackageHeader header;
  std::vector<std::string> written;        // plain names of the files written
  std::vector<std::string> refused_names;  // stored names that could leave the folder
  std::vector<std::string> skipped;        // why a file could not be created, one line each
};

// Writes the selected entries into destination_folder (which exists); compressed
// entries are expanded under their plain names. The selection is any text naming
// the wanted files ("a.bmp^^b.jpg"); empty selects all. Files are written through
// files: never through a link, and each appears only when complete. An
// entry whose stored name is not a plain file name is skipped, and so is a file
// that cannot be created; the rest goes on. Fails, saying why, for a package whose directory does not match the file (before anything is written),
// and a stored file that is damaged or cut short, or cannot be written whole
// (nothing of that file is left; the files written before it stay).
Expected<ExtractionReport> ExtractFiles(platform::FileSystem& files, const std::string& package_path,
                                        const std::string& destination_folder, std::string_view selection);

// The same for a package whose directory the caller has read and checked already.
Expected<ExtractionReport> ExtractFiles(platform::FileSystem& files, const std::string& package_path,
                                        const PackageIndex& index, const std::string& destination_folder,
                                        std::string_view selection);

// Whether an entry's stored name is among the selection, the way extraction tests it.
bool IsSelected(std::string_view stored_name, std::string_view selection);

}  // namespace ixo::package
