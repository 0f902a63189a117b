// Window positions kept between runs in the settings store, per object and
// window name, under Software\zodizarez\FAMILY\OBJECT\[Pos]\NAME\ of the user's tree.
#pragma once

#include <string>

#include "base/expected.h"

namespace ixo {

class EngineWindows;

// The key of a window's position; the window index names it when name is empty.
std::string WindowPositionKey(const std::string& family_id, const std::string& object_id, int index,
                              const std::string& name);

// Reported, with the store's reason after it, when a position cannot be saved.
namespace message {
inline constexpr const char* kPositionNotSaved = "The window position cannot be saved : ";
}  // namespace message

// Writes Left, Top, Width and Height as one write, so that no other engine and
// no crash ever finds half a position. A window without width or height is not
// saved, and neither is anything without a store. Fails with the store's
// reason when the store failed to write.
Expected<void> SaveWindowPosition(EngineWindows& windows, int index, const std::string& name);

// Moves and sizes the window as saved; false (the window left alone) when
// nothing complete was saved, the store cannot be read, or the saved size is empty.
bool LoadWindowPosition(EngineWindows& windows, int index, const std::string& name);

}  // namespace ixo
