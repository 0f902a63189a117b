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

// The id in parameter 1, or the running object's own id when it is empty.
Result CountInstancesCommand(Engine& engine) {
  const std::string& id = engine.slots.P(1);
  return NumberText(Holders(engine, std::string(platform::kInstanceSemaphoreName) +
                                        (id.empty() ? engine.header.object_id : id)));
}

Result ReaderCountInstancesCommand(Engine& engine) {
  return NumberText(Holders(engine, std::string(platform::kInstanceSemaphoreName)));
}

}  // namespace ixo::app_commands
