// Building a package from the files of a folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace ixo {

// The header fields a new package carries.
struct PackageIdentity {
  std::string_view family_id;
  std::string_view object_id;
  std::string_view creator_id;
  std::string_view short_note;
  std::string_view long_note;
};

enum class BuildOutcome {
  kBuilt = 0,
  kFailed = 1,   // the folder, a file or the package could not be read or written
  kRefused = 2,  // a name too long or too many files
};

// Stores the files directly in source_folder (ending with "/") into a package,
// most of them compressed, with the given header fields. selection names the
// files to take ("a.bmp^^b.jpg"); empty takes all. The package is written beside
// its path first and moved into place when complete, so a failed build leaves an
// earlier package as it was. A refused build says why in refusal, in the words
// the user is shown.
BuildOutcome BuildPackage(platform::FileSystem& files, const PackageIdentity& identity,
                          const std::string& source_folder, const std::string& package_path, std::string_view selection,
                          bool include_k_files, std::string& refusal);

}  // namespace ixo
