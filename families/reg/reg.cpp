// "reg" WORD [ROOT|"shared"] ...: the object's own settings (load, save) and
// any key of the settings store's five trees (read, write, createkey,
// deletekey, deletevalue). The store is seeded with the system's values on
// first use; a host without a store answers the defaults and "0".
#include "families/families.h"

#include <variant>

#include "families/reg/reg_commands.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"

namespace ixo {

namespace reg_commands {
namespace {

constexpr SubCommand<Handler> kCommands[] = {
    {"load", LoadCommand},
    {"save", SaveCommand},
    {"read", ReadCommand},
    {"write", WriteCommand},
    {"createkey", CreateKeyCommand},
    {"deletekey", DeleteKeyCommand},
    {"deletevalue", DeleteValueCommand},
};

struct RootWord {
  std::string_view word;
  system::Root root;
};
constexpr RootWord kRoots[] = {
    {"classes_root", system::Root::kClassesRoot},   {"current_user", system::Root::kCurrentUser},
    {"local_machine", system::Root::kLocalMachine}, {"users", system::Root::kUsers},
    {"current_config", system::Root::kCurrentConfig},
};

}  // namespace

system::Root RootOfWord(std::string_view word) {
  for (const RootWord& root : kRoots)
    if (root.word == word) return root.root;
  return system::Root::kCurrentUser;
}

std::string ObjectSettingsKey(const CurrentHeader& header, bool shared, std::string_view sub_key) {
  std::string key = "Software\\zodizarez\\";
  key += shared ? "[Shared]" : header.family_id;
  if (!shared && !header.object_id.empty()) key += "\\" + header.object_id;
  if (!sub_key.empty()) (key += "\\") += sub_key;
  return key + "\\";
}

std::string ValueText(const system::SettingsValue& value) {
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  if (const int32_t* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
  return std::get<system::ByteValue>(value).bytes;
}

}  // namespace reg_commands

Result RegFamily(Engine& engine) {
  using namespace reg_commands;
  if (const SubCommand<Handler>* command = FindSubCommand(kCommands, engine.slots.K(2)))
    return command->handler(engine);
  return UnknownCommand(engine);
}

}  // namespace ixo
