// What the app family's sub-commands share: the handlers of its words, one file
// per group; app.cpp holds the table that picks one.
#pragma once

#include <cstdint>

#include "families/command_parameters.h"
#include "interp/engine.h"
#include "interp/numeric_expression.h"
#include "interp/result.h"

namespace ixo::app_commands {

using Handler = Result (*)(Engine& engine);

inline int32_t Number(const Engine& engine, int parameter, int32_t fallback) {
  return EvaluateNumber(engine.slots.P(parameter), fallback);
}

// Ends the object as closing its main window does ("unload" and "terminate" may
// refuse), then stops the event that asked after its current line (app_presence.cpp).
void CloseApplication(Engine& engine);

// How the object stands on the desktop and how it ends (app_presence.cpp).
Result BoosterCommand(Engine& engine);
Result IconCommand(Engine& engine);
Result MinimizeCommand(Engine& engine);
Result RestoreCommand(Engine& engine);
Result CloseCommand(Engine& engine);
Result TitleCommand(Engine& engine);
Result CancelCloseCommand(Engine& engine);

// Where the object came from and what it was given (app_identity.cpp).
Result FileNameCommand(Engine& engine);
Result NameCommand(Engine& engine);
Result FamilyIdCommand(Engine& engine);
Result VersionCommand(Engine& engine);
Result GetParamCommand(Engine& engine);
Result GetLastErrorCommand(Engine& engine);

// Starting the installed engine; K3 "hidden" for the quiet form (app_execute.cpp).
Result ExecuteCommand(Engine& engine);

// Engines that hold the instance semaphores (app_instances.cpp).
Result CountInstancesCommand(Engine& engine);
Result ReaderCountInstancesCommand(Engine& engine);

// "reader" K3 ...: the engine itself, its version and its installation (app_reader.cpp).
Result ReaderCommand(Engine& engine);

// "uninstall" create|remove: the object's entry among the installed programs (app_uninstall_entry.cpp).
Result UninstallCommand(Engine& engine);

}  // namespace ixo::app_commands
