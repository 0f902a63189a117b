// "browser" ID "selection" K4: the page's selection.
#include <string>

#include "browser/document_scripts.h"
#include "families/browser/browser_document_commands.h"
#include "families/browser/document_parameters.h"
#include "families/browser/page_script_wait.h"

namespace ixo::browser_family {

Result SelectionCommand(Engine& engine, platform::BrowserView& view) {
  if (!view.HasDocument()) return kNoResult;
  const std::string& word = engine.slots.K(4);
  const std::string& parameter = engine.slots.P(1);
  if (word == "get" || word == "isempty") {
    const bool as_html = ZeroFlag(parameter);
    const std::string code =
        word == "get" ? browser::SelectionScript(as_html) : browser::SelectionIsEmptyScript(as_html);
    return TextResult(RunPageScript(engine, view, code, platform::ScriptWorld::kEngine));
  }
  // The whole parameter is pasted: its first byte chooses plain text, and is part of it.
  const std::string code = word == "paste" ? browser::PasteScript(parameter, OneFlag(parameter))
                                           : browser::DocumentCommandScript(word, parameter);
  RunPageScript(engine, view, code, platform::ScriptWorld::kEngine);
  return kNoResult;
}

}  // namespace ixo::browser_family
