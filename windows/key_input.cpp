/*
 * Turns a window's key messages into the script's keyboard events, keeping on the window the last
 * key code, the last character and whether a key is held; Escape can close the window before its
 * key is reported.
 */
#include "platform/virtual_keys.h"
#include "windows/engine_windows.h"
#include "windows/window_events.h"
#include "windows/window_input.h"

namespace ixo {

void HandleKeyDown(EngineWindows& windows, int index, int virtual_key) {
  EngineWindow* window = windows.at(index);
  if (!window) return;
  if (window->close_on_escape && windows.input.IsKeyDown(platform::vk::kEscape)) {
    CloseByUser(windows, index);
    // CloseByUser may have released the slot, so the window is looked up again.
    window = windows.at(index);
  }
  // The window may be gone; its index still hears about the key.
  if (window) {
    if (window->key_held && virtual_key == window->key_code) return;  // auto-repeat of the held key
    window->key_code = virtual_key;
    window->key_character = 0;
    window->key_held = true;
  }
  RaiseWindowEvent(windows, "keyboard:down", index);
}

void HandleKeyPress(EngineWindows& windows, int index, unsigned char character) {
  EngineWindow* window = windows.at(index);
  if (!window) return;
  window->key_character = character;
  RaiseWindowEvent(windows, "keyboard:press", index);
}

void HandleKeyUp(EngineWindows& windows, int index, int) {
  EngineWindow* window = windows.at(index);
  if (!window) return;
  // The release of any key clears the held flag, so the next down of any key raises its event
  // again.
  window->key_held = false;
  window->key_character = 0;
  RaiseWindowEvent(windows, "keyboard:up", index);
}

}  // namespace ixo
