// The folders a running object's files live in. The temporary-files folder is
// shared with every other user and program, so nothing in it is trusted: the
// engine's own folder there must be a real folder of this user's, each run
// extracts into a folder it has just created itself, and removing that folder
// never follows a link out of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

#include "platform/environment.h"

namespace ixo {

class RandomGenerator;

// $TMPDIR (or /tmp) followed by "/zodizarez/", created when missing. When that
// name is taken by a link or by another user's folder, the engine uses
// "zodizarez-UID/" beside it instead. Fails when neither can be had.
Expected<std::string> EngineTemporaryFolder(const platform::Environment& environment);

// An object id reduced to a safe folder name: letters, digits, "-" and "_"
// stay, every other byte becomes "_"; an empty id becomes "object".
std::string SafeFolderName(std::string_view object_id);

// Creates a new folder parent + prefix + "-" + unique id (parent ends with
// "/"), readable by this user only. A name that exists already, whatever it
// is, is never used: another unique id is drawn. Returns the folder with a
// trailing "/".
Expected<std::string> CreateFreshFolder(const std::string& parent, std::string_view prefix, RandomGenerator& random);

// Deletes the files directly inside a folder, then the folder when all are
// gone. Links inside are removed as links; a folder that is itself a link is
// left alone. Subfolders are kept (and so is the folder holding them).
bool RemoveFolder(const std::string& folder);

}  // namespace ixo
