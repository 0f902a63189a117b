// The running object and its package: extraction into a fresh folder with the
// header remembered, and unique ids.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "package/package_builder.h"
#include "platform/named_semaphores.h"

namespace ixo {

class Engine;

struct ExtractRequest {
  std::string package_path;
  std::string destination;           // ends with "/"; empty: see make_extraction_folder
  bool make_extraction_folder = false;
  std::string selection;             // empty: every file
  bool register_instance = false;
};

// Extracts a package and stores its header fields as the current header (and its
// family id as the extracted family id). With make_extraction_folder a folder
// created afresh in the engine's temporary folder, named from the object id made
// safe and a unique id, becomes the destination and the current extraction
// folder; without a destination, files go to the engine's own folder there. With
// register_instance the family id becomes the current family id and the engine
// holds a count on the names of its object id and family id (see
// ObjectInstanceCounts) until the host forgets them. Fails, saying
// why, when the package is missing, its directory cannot be trusted or a stored
// file is damaged; a folder made for the extraction is then removed.
Expected<void> ExtractPackage(Engine& engine, const ExtractRequest& request);

// The counts an engine holds while it runs an object, so that other engines can
// tell how many run the same object or the same family. Kept in the engine's
// extension store; erasing it gives the counts back.
struct ObjectInstanceCounts {
  std::unique_ptr<platform::HeldCount> object;
  std::unique_ptr<platform::HeldCount> family;
};

// Builds a package from the files in source_folder with the running object's
// header and family_id (see BuildPackage); a refusal is shown in the engine's
// message box.
BuildOutcome BuildObjectPackage(Engine& engine, const std::string& source_folder, const std::string& package_path,
                                std::string_view selection, bool include_k_files, std::string_view family_id);

}  // namespace ixo
