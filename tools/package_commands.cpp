#include "tools/package_commands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "app/headless_runner.h"
#include "families/ixo/object_package.h"
#include "interp/script_file.h"
#include "package/extraction_folder.h"
#include "package/package_builder.h"
#include "package/package_extractor.h"
#include "package/package_reader.h"
#include "platform/posix/posix_file_system.h"
#include "source/script_source.h"

namespace ixo::tool {

namespace {

namespace fs = std::filesystem;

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
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "-o" && i + 1 < arguments.size()) output = arguments[++i];
    else if (folder.empty() && !arguments[i].starts_with("-")) folder = arguments[i];
    else return kExitUsage;
  }
  if (folder.empty() || !fs::is_directory(folder)) return kExitUsage;
  fs::path source_folder = fs::path(folder).lexically_normal();
  if (source_folder.filename().empty()) source_folder = source_folder.parent_path();
  if (output.empty()) output = source_folder.filename().string() + ".ixo";

  std::string script_file;
  if (!AssembleFolderScript(source_folder, script_file)) return kExitFailure;

  // The package is built from a staging folder, so the source folder stays untouched.
  std::ostringstream out, err;
  HeadlessRunner runner(out, err);
  Engine& engine = runner.engine();
  engine.random.Seed(std::random_device{}());
  std::string why;
  std::optional<std::string> temporary = EngineTemporaryFolder(*engine.platform.environment, why);
  std::optional<std::string> staging_folder = temporary ? CreateFreshFolder(*temporary, "build", engine.random, why)
                                                        : std::nullopt;
  if (!staging_folder) {
    std::cerr << "ixo: " << why << "\n";
    return kExitFailure;
  }
  fs::path staging = *staging_folder;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(source_folder))
    if (entry.is_regular_file() && entry.path().extension() != ".ixs")
      fs::copy_file(entry.path(), staging / entry.path().filename(), error);
  std::ofstream(staging / "identity.vexe", std::ios::binary) << script_file;

  engine.header.object_id = MakeUniqueId(engine.random);
  engine.header.creator_id = engine.header.object_id;
  engine.header.short_note = source_folder.filename().string();
  BuildOutcome outcome = BuildObjectPackage(engine, FolderPath(staging.string()), output, "", false, "");
  fs::remove_all(staging, error);
  std::cerr << out.str();
  if (outcome != BuildOutcome::kBuilt) {
    std::cerr << "ixo: cannot build " << output << "\n";
    return kExitFailure;
  }
  std::cout << output << "\n";
  return 0;
}

int RunList(const Arguments& arguments) {
  if (arguments.size() != 1) return kExitUsage;
  std::string error;
  std::optional<package::PackageIndex> index = package::ReadIndex(std::string(arguments[0]), error);
  if (!index) {
    std::cerr << "ixo: " << arguments[0] << ": " << error << "\n";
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
  fs::create_directories(destination, created);
  std::string error;
  platform::PosixFileSystem files;
  std::optional<package::ExtractionReport> report =
      package::ExtractFiles(files, std::string(arguments[0]), destination, "", error);
  if (!report) {
    std::cerr << "ixo: " << arguments[0] << ": " << error << "\n";
    return kExitFailure;
  }
  for (const std::string& name : report->refused_names)
    std::cerr << "ixo: refused the stored name " << name << ": it is not a plain file name\n";
  for (const std::string& why : report->skipped) std::cerr << "ixo: skipped " << why << "\n";
  for (const std::string& name : report->written) std::cout << destination << name << "\n";
  return report->refused_names.empty() && report->skipped.empty() ? 0 : kExitFailure;
}

}  // namespace ixo::tool
