/*
 * Implements the build, list and extract commands of the ixo tool, each returning 0, kExitUsage or
 * kExitFailure. RunBuild loads or creates the folder's manifest, applies field options and
 * converts the fields for the header before saving the manifest, then assembles the .ixs scripts
 * into one script file, stages the other plain files in a fresh temporary folder and packs it.
 * RunList prints a package's header and directory; RunExtract unpacks one and reports names it
 * refused or skipped.
 */
#include "tools/package_commands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "base/random_generator.h"
#include "interp/script_file.h"
#include "package/extraction_folder.h"
#include "package/package_builder.h"
#include "package/package_extractor.h"
#include "package/package_reader.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_file_system.h"
#include "source/script_source.h"
#include "tools/object_manifest.h"

namespace ixo::tool {

namespace {

namespace fs = std::filesystem;

// Adds one trailing slash unless present; an empty folder becomes "/".
std::string FolderPath(std::string_view folder) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The script of a source folder: its .ixs files in name order, one after another.
bool AssembleFolderScript(const fs::path& folder, std::string& script_file) {
  std::vector<fs::path> sources;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".ixs") sources.push_back(entry.path());
  // Sorting fixes the order by path text, so "10.ixs" comes before "2.ixs".
  std::sort(sources.begin(), sources.end());
  if (sources.empty()) {
    std::cerr << "ixo: " << folder.string() << " holds no .ixs script\n";
    return false;
  }
  std::vector<std::string> lines;
  for (const fs::path& source : sources) {
    std::ifstream file(source, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Each file is assembled alone, with its path for error messages; the first error stops the
    // build.
    source::AssembleResult assembled = source::Assemble(text.str(), source.string());
    if (assembled.error) {
      std::cerr << assembled.error->ToString() << "\n";
      return false;
    }
    lines.insert(lines.end(), assembled.lines.begin(), assembled.lines.end());
  }
  script_file = EncodeScriptFile(lines);
  return true;
}

}  // namespace

int RunBuild(const Arguments& arguments) {
  std::string folder, output;
  // "--note TEXT" and the like: manifest fields the build changes.
  std::vector<std::pair<std::string_view, std::string>> field_changes;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    // probe is scratch: SetIdentityField on it only tells whether "--name" names a manifest field,
    // as "--note" does.
    ObjectIdentity probe;
    if (argument == "-o" && has_value) {
      output = arguments[++i];
    } else if (argument.starts_with("--") && has_value && SetIdentityField(probe, argument.substr(2), "")) {
      field_changes.emplace_back(argument.substr(2), arguments[++i]);
    } else if (folder.empty() && !argument.starts_with("-")) {
      folder = argument;
    } else {
      return kExitUsage;
    }
  }
  if (folder.empty() || !fs::is_directory(folder)) return kExitUsage;
  fs::path source_folder = fs::path(folder).lexically_normal();
  // A trailing slash normalises to an empty filename, so "objects/clock/" steps up to
  // "objects/clock" and the default output is clock.ixo in the current directory.
  if (source_folder.filename().empty()) source_folder = source_folder.parent_path();
  if (output.empty()) output = source_folder.filename().string() + ".ixo";

  RandomGenerator random;
  // Seeded once; it supplies both a new object id and the staging folder name.
  random.Seed(std::random_device{}());

  // The object keeps its identity from build to build: the manifest is written
  // on the first build, with a fresh object id, and read after that.
  Expected<std::optional<ObjectIdentity>> manifest = ReadManifest(source_folder);
  if (!manifest) {
    std::cerr << "ixo: " << manifest.error() << "\n";
    return kExitFailure;
  }
  ObjectIdentity identity;
  if (*manifest) {
    identity = **manifest;
  } else {
    identity.object_id = MakeUniqueId(random);
    identity.creator_id = identity.object_id;
    // Without a manifest the creator id copies the fresh object id and the short note is the
    // folder name, e.g. "clock"; family id and long note stay empty.
    identity.short_note = source_folder.filename().string();
  }
  // Options override manifest values, the last of a repeated option winning; their names were
  // already checked during parsing.
  for (auto& [name, value] : field_changes) SetIdentityField(identity, name, std::move(value));
  // Conversion comes before saving, so a value the header cannot hold fails the build and is not
  // written to the manifest.
  Expected<ObjectIdentity> header = HeaderFields(identity);
  if (!header) {
    std::cerr << "ixo: " << header.error() << "\n";
    return kExitFailure;
  }
  // The manifest is rewritten only when it was new or an option changed it.
  if (!*manifest || !field_changes.empty()) {
    if (Expected<void> written = WriteManifest(source_folder, identity); !written) {
      std::cerr << "ixo: " << written.error() << "\n";
      return kExitFailure;
    }
  }

  std::string script_file;
  if (!AssembleFolderScript(source_folder, script_file)) return kExitFailure;

  // The package is built from a staging folder, so the source folder stays untouched.
  Expected<std::string> temporary = EngineTemporaryFolder(platform::PosixEnvironment());
  // A failed temporary folder lookup is carried into staging_folder, so one check covers both.
  Expected<std::string> staging_folder =
      temporary ? CreateFreshFolder(*temporary, "build", random) : Expected<std::string>(temporary.failure());
  if (!staging_folder) {
    std::cerr << "ixo: " << staging_folder.error() << "\n";
    return kExitFailure;
  }
  fs::path staging = *staging_folder;
  std::error_code error;
  // A resource that cannot be copied would be missing from the package: the
  // build stops instead.
  for (const fs::directory_entry& entry : fs::directory_iterator(source_folder)) {
    // Only plain files are staged: subfolders, the scripts, which enter as identity.vexe, and the
    // manifest, which never goes into the package, are left out.
    if (!entry.is_regular_file() || entry.path().extension() == ".ixs" || entry.path().filename() == kManifestName)
      continue;
    if (!fs::copy_file(entry.path(), staging / entry.path().filename(), error)) {
      std::cerr << "ixo: cannot read " << entry.path().string() << ": " << error.message() << "\n";
      fs::remove_all(staging, error);
      return kExitFailure;
    }
  }
  std::ofstream(staging / "identity.vexe", std::ios::binary) << script_file;

  // Positional: reordering either struct's members would silently swap fields. The converted
  // header supplies Windows-1252 bytes.
  const PackageIdentity package_identity{header->family_id, header->object_id, header->creator_id,
                                         header->short_note, header->long_note};
  std::string refusal;
  platform::PosixFileSystem files;
  BuildOutcome outcome =
      BuildPackage(files, package_identity, FolderPath(staging.string()), output, "", false, refusal);
  // The staging folder is removed whether or not the build succeeded.
  fs::remove_all(staging, error);
  if (outcome != BuildOutcome::kBuilt) {
    std::cerr << "ixo: cannot build " << output << (refusal.empty() ? "" : ": " + refusal) << "\n";
    return kExitFailure;
  }
  std::cout << output << "\n";
  return 0;
}

int RunList(const Arguments& arguments) {
  if (arguments.size() != 1) return kExitUsage;
  Expected<package::PackageIndex> index = package::ReadIndex(std::string(arguments[0]));
  if (!index) {
    std::cerr << "ixo: " << arguments[0] << ": " << index.error() << "\n";
    return kExitFailure;
  }
  const package::PackageHeader& header = index->header;
  std::cout << "family id:  " << header.family_id << "\n"
            << "object id:  " << header.object_id << "\n"
            << "creator id: " << header.creator_id << "\n"
            << "short note: " << header.short_note << "\n"
            << "long note:  " << header.long_note << "\n"
            << "files:      " << index->entries.size() << "\n";
  for (const package::DirectoryEntry& entry : index->entries) {
    // Compression is judged only by the stored name's suffix; sizes are right-aligned in 12
    // columns.
    bool compressed = entry.stored_name.ends_with(package::kCompressedSuffix);
    std::cout << std::setw(12) << entry.size << "  " << (compressed ? "compressed  " : "stored      ")
              << entry.stored_name << "\n";
  }
  return 0;
}

int RunExtract(const Arguments& arguments) {
  if (arguments.size() != 2) return kExitUsage;
  std::string destination = FolderPath(arguments[1]);
  std::error_code created;
  // The trailing slash lets written names be appended directly when printed; the
  // create_directories error is not examined, and an existing folder is fine.
  fs::create_directories(destination, created);
  platform::PosixFileSystem files;
  Expected<package::ExtractionReport> report = package::ExtractFiles(files, std::string(arguments[0]), destination, "");
  if (!report) {
    std::cerr << "ixo: " << arguments[0] << ": " << report.error() << "\n";
    return kExitFailure;
  }
  for (const std::string& name : report->refused_names)
    std::cerr << "ixo: refused the stored name " << name << ": it is not a plain file name\n";
  for (const std::string& why : report->skipped) std::cerr << "ixo: skipped " << why << "\n";
  for (const std::string& name : report->written) std::cout << destination << name << "\n";
  // Any refused or skipped name makes the exit code kExitFailure even though the other files were
  // written.
  return report->refused_names.empty() && report->skipped.empty() ? 0 : kExitFailure;
}

}  // namespace ixo::tool
