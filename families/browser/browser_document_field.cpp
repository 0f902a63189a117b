// "browser" ID "field" K4 K5: form fields by type (K5) and name (P1).
#include <string>
#include <string_view>

#include "browser/document_scripts.h"
#include "families/browser/browser_document_commands.h"
#include "families/browser/document_parameters.h"
#include "families/browser/page_script_wait.h"
#include "interp/error_report.h"

namespace ixo::browser_family {

namespace {

// A type is accepted when it occurs anywhere in this text, so fragments such as
// "pass" and the empty word are accepted too (and find no field).
constexpr std::string_view kFieldTypes = "textarea::text::password::radio::checkbox";

}  // namespace

Result FieldCommand(Engine& engine, platform::BrowserView& view) {
  if (!view.HasDocument()) return kNoResult;
  const std::string& type = engine.slots.K(5);
  const std::string& name = engine.slots.P(1);
  std::string code;
  if (kFieldTypes.find(type) != std::string_view::npos)
    code = browser::FieldScript(type, name, engine.slots.P(2), false);
  else if (type == "select" && engine.slots.K(4) == "get")
    code = browser::FieldScript(type, name, "", OneFlag(engine.slots.P(2)));
  else if (type == "select")
    code = browser::FieldScript(type, name, engine.slots.P(2), OneFlag(engine.slots.P(3)));
  else
    return UnknownCommand(engine);
  return TextResult(RunPageScript(engine, view, code, platform::ScriptWorld::kEngine));
}

}  // namespace ixo::browser_family
