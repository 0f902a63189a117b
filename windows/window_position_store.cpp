/*
 * Saves and restores a window's outer rectangle in the current user's tree of the settings store.
 * The key is built from the engine header's family and object ids plus the window's name, or its
 * index when the name is empty. SaveWindowPosition writes four named integers in one call.
 * LoadWindowPosition opens the key and reads each number, and only when all four are present with
 * a non-zero size does it move the window and record its left and top. Both return without acting
 * when there is no settings store or no window at the index.
 */
#include "windows/window_position_store.h"

#include "windows/window_geometry.h"

#include "interp/engine.h"
#include "settings/settings_store.h"

namespace ixo {

namespace {

constexpr system::Root kUserTree = system::Root::kCurrentUser;

// The ids are read from the engine's current header at each call, so a different header means a
// different key.
std::string KeyOf(EngineWindows& windows, int index, const std::string& name) {
  const CurrentHeader& header = windows.engine.header;
  return WindowPositionKey(header.family_id, header.object_id, index, name);
}

// One number of a saved position; nothing when it is missing or cannot be
// read, either of which leaves the window where it is.
std::optional<int32_t> ReadPositionNumber(system::SettingsStore& store, const std::string& key, const char* name) {
  Expected<std::optional<int32_t>> number = store.ReadInteger(kUserTree, key, name);
  // A failed read and a missing value both become nullopt, so the caller cannot tell them apart.
  return number ? *number : std::nullopt;
}

}  // namespace

std::string WindowPositionKey(const std::string& family_id, const std::string& object_id, int index,
                              const std::string& name) {
  // For family F, object O, index 2 and an empty name, the key is the fixed prefix followed by
  // F\O\[Pos]\2\.
  std::string key = "Software\\zodizarez\\" + family_id + "\\";
  // An empty object id skips its level, giving F\[Pos]\2\.
  if (!object_id.empty()) key += object_id + "\\";
  return key + "[Pos]\\" + (name.empty() ? std::to_string(index) : name) + "\\";
}

Expected<void> SaveWindowPosition(EngineWindows& windows, int index, const std::string& name) {
  system::SettingsStore* store = windows.engine.platform.settings;
  EngineWindow* window = windows.at(index);
  if (!store || !window) return {};
  platform::Rect outer = OuterRect(windows, *window);
  // A zero-sized window returns success without writing, so callers see no error.
  if (outer.width == 0 || outer.height == 0) return {};
  const std::vector<system::NamedValue> position{
      {"Top", outer.top}, {"Left", outer.left}, {"Width", outer.width}, {"Height", outer.height}};
  return store->WriteValues(kUserTree, KeyOf(windows, index, name), position);
}

bool LoadWindowPosition(EngineWindows& windows, int index, const std::string& name) {
  system::SettingsStore* store = windows.engine.platform.settings;
  EngineWindow* window = windows.at(index);
  if (!store || !window) return false;
  const std::string key = KeyOf(windows, index, name);
  Expected<bool> saved = store->OpenKey(kUserTree, key, false);
  // Either an error from OpenKey or a false answer ends the load before any value is read.
  if (!saved || !*saved) return false;
  std::optional<int32_t> left = ReadPositionNumber(*store, key, "Left");
  std::optional<int32_t> top = ReadPositionNumber(*store, key, "Top");
  std::optional<int32_t> width = ReadPositionNumber(*store, key, "Width");
  std::optional<int32_t> height = ReadPositionNumber(*store, key, "Height");
  if (!left || !top || !width || !height || *width == 0 || *height == 0) return false;
  SetOuterRect(windows, *window, {*left, *top, *width, *height});
  // After the move, the window's own record of its position is set to the loaded left and top.
  StorePosition(*window, *left, *top);
  return true;
}

}  // namespace ixo
