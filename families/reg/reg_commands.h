// What the reg family's sub-commands share: the handlers of its words, the
// tree a word names and the text a stored value reads as; reg.cpp holds the table.
#pragma once

#include <string>
#include <string_view>

#include "interp/engine.h"
#include "interp/result.h"
#include "settings/settings_store.h"

namespace ixo::reg_commands {

using Handler = Result (*)(Engine& engine);

// The tree a root word names; any other word, or none, is the user's tree.
system::Root RootOfWord(std::string_view word);

// The key of the object's own values (or, shared, of every object's): the
// family id, then the object id when there is one, then the sub-key when there
// is one, below "Software\zodizarez\", ending with "\".
std::string ObjectSettingsKey(const CurrentHeader& header, bool shared, std::string_view sub_key);

// A value as scripts read it: a string as it is, an integer in decimal, raw
// bytes as they are.
std::string ValueText(const system::SettingsValue& value);

// The object's values (reg_object_values.cpp).
Result LoadCommand(Engine& engine);
Result SaveCommand(Engine& engine);

// Any key of the five trees (reg_key_commands.cpp).
Result ReadCommand(Engine& engine);
Result WriteCommand(Engine& engine);
Result CreateKeyCommand(Engine& engine);
Result DeleteKeyCommand(Engine& engine);
Result DeleteValueCommand(Engine& engine);

}  // namespace ixo::reg_commands
