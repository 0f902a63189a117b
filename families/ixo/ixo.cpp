/*
 * Handles the ixo family of script commands: IxoFamily looks up the second keyword in a table and
 * passes the engine to the matching handler, which answers with text. Rebuild and Create write a
 * folder into a package through BuildObjectPackage. Create puts the script's fields into the
 * engine's current header only for the build and restores the saved header afterwards. The header
 * commands read a package's stored header, or set or join the current one. Extract unpacks a
 * package and keeps the current header as it was, apart from the extracted family id.
 */
#include "families/families.h"

#include <filesystem>

#include "families/ixo/object_package.h"
#include "families/subcommand_table.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "package/package_builder.h"
#include "package/package_format.h"
#include "package/package_reader.h"
#include "platform/posix/host_path.h"

namespace ixo {

namespace {

// Reported only when BuildObjectPackage fails outright; a refusal is shown by that call in a
// message box instead.
constexpr const char* kLocked = "Cannot build ixo file : a file is locked.";

// The builder writes a new file and moves it over the old one, so a read-only
// package file does not stop it; making it writable keeps it so afterwards.
void MakeWritable(const std::string& path) {
  // The error_code overload keeps a missing file or a denied change from throwing; the outcome is
  // ignored and the build goes on.
  std::error_code error;
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, error);
}

// source and package_path as scripts write them ("C:\\objects\\", ".\\ball.ixo").
void Build(Engine& engine, const std::string& source, const std::string& package_path, const std::string& selection,
           const std::string& family_id) {
  // Converted once so that the permission change and the build act on the same file.
  const std::string package_file = HostPath(package_path);
  MakeWritable(package_file);
  // A kRefused outcome has already been shown by BuildObjectPackage and success reports nothing,
  // so only kFailed gives the locked message.
  if (BuildObjectPackage(engine, HostPath(source), package_file, selection, false, family_id) == BuildOutcome::kFailed)
    ReportError(engine, kLocked);
}

Result Rebuild(Engine& engine) {
  // Rebuilds the package the object came from, out of its extraction folder, with an empty
  // selection and the current family id.
  Build(engine, engine.header.extraction_folder, engine.header.package_path, "", engine.header.family_id);
  return std::string();
}

Result Create(Engine& engine) {
  // Copies: a message box shown by the build may let script lines run, which
  // overwrite the slots.
  std::vector<std::string> p(engine.slots.parameter.begin(), engine.slots.parameter.begin() + 8);
  // With p[3] and p[4] both empty, the new package gets a fresh unique id as its object id and the
  // running object's id as its creator id.
  CurrentHeader saved = engine.header;
  CurrentHeader& header = engine.header;
  header.creator_id = p[4].empty() ? saved.object_id : p[4];
  header.object_id = p[3].empty() ? MakeUniqueId(engine.random) : p[3];
  if (!p[5].empty()) header.short_note = p[5];
  if (!p[6].empty()) header.long_note = p[6];
  // The family id goes to the build as an argument, not through the header.
  std::string family_id = p[7].empty() ? saved.family_id : p[7];
  Build(engine, p[0], p[1], p[2], family_id);
  // Restores every field, so the script's values affect only this build.
  engine.header = saved;
  return std::string();
}

Result HeaderGet(Engine& engine) {
  Expected<package::PackageHeader> header = package::ReadHeader(HostPath(engine.slots.P(1)));
  // A package that cannot be read gives the empty text, not an error report.
  return header ? package::HeaderText(*header) : std::string();
}

Result CurrentHeaderSet(Engine& engine) {
  const CommandSlots& slots = engine.slots;
  CurrentHeader& header = engine.header;
  // Each field is cut to the width of its field in the package format, so a longer text loses its
  // tail.
  header.object_id = slots.P(1).substr(0, package::kObjectIdField.size);
  header.creator_id = slots.P(2).substr(0, package::kCreatorIdField.size);
  header.short_note = slots.P(3).substr(0, package::kShortNoteField.size);
  header.long_note = slots.P(4).substr(0, package::kLongNoteField.size);
  header.family_id = slots.P(5).substr(0, package::kFamilyIdField.size);
  return std::string();
}

Result CurrentHeaderGet(Engine& engine) {
  const CurrentHeader& header = engine.header;
  // Fields are joined in this fixed order; object "a", creator "b", empty notes and family "f"
  // give "a^^b^^^^^^f".
  return header.object_id + "^^" + header.creator_id + "^^" + header.short_note + "^^" + header.long_note + "^^" +
         header.family_id;
}

Result Extract(Engine& engine) {
  // Extraction overwrites the current header fields; all of them are put back afterwards except
  // the extracted family id, which scripts read with "extracted familyid".
  CurrentHeader saved = engine.header;
  ExtractRequest request;
  request.package_path = HostPath(engine.slots.P(1));
  request.destination = HostPath(engine.slots.P(2));
  request.selection = engine.slots.P(3);
  // The request keeps its defaults: no fresh folder and no instance registration, so an empty
  // destination means the engine's temporary folder. Any failure reason is dropped and the script
  // just gets "0".
  const bool extracted = ExtractPackage(engine, request).ok();
  std::string extracted_family_id = engine.header.extracted_family_id;
  engine.header = saved;
  engine.header.extracted_family_id = extracted_family_id;
  return std::string(extracted ? "1" : "0");
}

// "header" has only the "get" action; any other word is an unknown command.
Result HeaderCommand(Engine& engine) { return engine.slots.K(3) == "get" ? HeaderGet(engine) : UnknownCommand(engine); }

// Any other word after "currentheader" gives the empty text.
Result CurrentHeaderCommand(Engine& engine) {
  const std::string& action = engine.slots.K(3);
  if (action == "set") return CurrentHeaderSet(engine);
  if (action == "get") return CurrentHeaderGet(engine);
  return std::string();
}

Result ExtractedCommand(Engine& engine) {
  return engine.slots.K(3) == "familyid" ? Result(engine.header.extracted_family_id) : UnknownCommand(engine);
}

// Keyed by the second keyword of the command; IxoFamily searches it.
constexpr SubCommand<Result (*)(Engine&)> kIxoCommands[] = {
    {"rebuild", Rebuild},
    {"create", Create},
    {"header", HeaderCommand},
    {"currentheader", CurrentHeaderCommand},
    {"extract", Extract},
    {"extracted", ExtractedCommand},
};

}  // namespace

Result IxoFamily(Engine& engine) {
  // A word missing from the table is reported as an unknown command.
  const auto* command = FindSubCommand(kIxoCommands, engine.slots.K(2));
  return command ? command->handler(engine) : UnknownCommand(engine);
}

}  // namespace ixo
