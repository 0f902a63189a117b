/*
 * Links the engine to the package reader, extractor and builder. ExtractPackage reads a package's
 * index, picks or creates the destination, extracts the files and copies the stored header into
 * the engine's current header, optionally holding named instance counts. BuildObjectPackage builds
 * a package from the current header and shows any refusal to the user.
 */
#include "families/ixo/object_package.h"

#include "interp/engine.h"
#include "interp/error_report.h"
#include "package/extraction_folder.h"
#include "package/package_extractor.h"
#include "package/package_reader.h"

namespace ixo {

Expected<void> ExtractPackage(Engine& engine, const ExtractRequest& request) {
  // The directory is checked before any folder is made for it.
  Expected<package::PackageIndex> index = package::ReadIndex(request.package_path);
  // Returning here leaves no folder created and the header untouched.
  if (!index) return index.failure();
  std::string destination = request.destination;
  // The temporary folder is needed both as the parent of a fresh folder and as the destination
  // when none is given.
  if (request.make_extraction_folder || destination.empty()) {
    Expected<std::string> engine_folder = EngineTemporaryFolder(*engine.platform.environment);
    if (!engine_folder) return engine_folder.failure();
    destination = *engine_folder;
  }
  if (request.make_extraction_folder) {
    // The folder name uses the object id from the index, which is already known before any file is
    // extracted.
    Expected<std::string> fresh = CreateFreshFolder(destination, SafeFolderName(index->header.object_id), engine.random);
    if (!fresh) return fresh.failure();
    destination = *fresh;
  }
  Expected<package::ExtractionReport> report =
      package::ExtractFiles(*engine.platform.files, request.package_path, *index, destination, request.selection);
  if (!report) {
    // Only a folder made here is removed; a destination the caller gave is left as it is.
    if (request.make_extraction_folder) RemoveFolder(destination);
    return report.failure();
  }
  // The header is changed only after a successful extraction.
  if (request.make_extraction_folder) engine.header.extraction_folder = destination;
  const package::PackageHeader& header = report->header;
  engine.header.extracted_family_id = header.family_id;
  engine.header.object_id = header.object_id;
  engine.header.creator_id = header.creator_id;
  engine.header.short_note = header.short_note;
  engine.header.long_note = header.long_note;
  if (request.register_instance) {
    engine.header.family_id = header.family_id;
    if (platform::NamedSemaphores* semaphores = engine.platform.semaphores) {
      // An empty id would make the name of all engines, which each engine
      // holds once already: an object or family without an id is not counted.
      auto hold = [&](const std::string& id) {
        return id.empty() ? nullptr
                          : std::make_unique<platform::HeldCount>(
                                *semaphores, std::string(platform::kInstanceSemaphoreName) + id);
      };
      ObjectInstanceCounts& counts = engine.extensions.Get<ObjectInstanceCounts>();
      // Assigning destroys any HeldCount held before, so registering again replaces the earlier
      // counts instead of adding to them.
      counts.object = hold(header.object_id);
      counts.family = hold(header.family_id);
    }
  }
  return {};
}

BuildOutcome BuildObjectPackage(Engine& engine, const std::string& source_folder, const std::string& package_path,
                                std::string_view selection, bool include_k_files, std::string_view family_id) {
  const CurrentHeader& header = engine.header;
  // The family id comes from the argument, the other fields from the current header.
  const PackageIdentity identity{family_id, header.object_id, header.creator_id, header.short_note, header.long_note};
  std::string refusal;
  BuildOutcome outcome =
      BuildPackage(*engine.platform.files, identity, source_folder, package_path, selection, include_k_files, refusal);
  if (outcome == BuildOutcome::kRefused) {
    // An error with only an OK button, kept system-modal, in the foreground and on top.
    constexpr unsigned kRefusalStyle = platform::kButtonsOk | platform::kIconError | platform::kSystemModal |
                                       platform::kForeground | platform::kTopmost;
    EngineMessageBox(engine, refusal, kRefusalStyle);
  }
  return outcome;
}

}  // namespace ixo
