// How many engines run: those holding the instance semaphore, or the semaphore
// of one object (or family) id.
#include <string>

#include "families/app/app_commands.h"
#include "interp/value_text.h"
#include "platform/named_semaphores.h"

namespace ixo::app_commands {

namespace {

// An engine without semaphores counts nobody, itself included.
int32_t Holders(Engine& engine, const std::string& name) {
  platform::NamedSemaphores* semaphores = engine.platform.semaphores;
  return semaphores ? platform::CountHolders(*semaphores, name) : 0;
}

}  // namespace

// The id in parameter 1, or the running object's own id when it is empty. An
// engine holds no name for an empty id (it would be the name of all engines),
// so nobody runs an object without one.
Result CountInstancesCommand(Engine& engine) {
  const std::string& given = engine.slots.P(1);
  const std::string& id = given.empty() ? engine.header.object_id : given;
  if (id.empty()) return NumberText(0);
  return NumberText(Holders(engine, std::string(platform::kInstanceSemaphoreName) + id));
}

Result ReaderCountInstancesCommand(Engine& engine) {
  return NumberText(Holders(engine, std::string(platform::kInstanceSemaphoreName)));
}

}  // namespace ixo::app_commands
