// "browser" ID "execscript", "getsource" and "zoom": the page as a whole.
#include <algorithm>
#include <string>

#include "base/ascii_case.h"
#include "browser/document_scripts.h"
#include "families/browser/browser_document_commands.h"
#include "families/browser/document_parameters.h"
#include "families/browser/page_script_wait.h"
#include "interp/numeric_expression.h"

namespace ixo::browser_family {

namespace {

// Pages run JavaScript only; the language's older name counts as it too.
bool IsJavaScript(const std::string& language) {
  return language.empty() || CompareIgnoringCase(language, "JSCRIPT") == 0 ||
         CompareIgnoringCase(language, "JAVASCRIPT") == 0;
}

}  // namespace

Result ExecScriptCommand(Engine& engine, platform::BrowserView& view) {
  if (!view.HasDocument()) return kNoResult;
  if (!IsJavaScript(engine.slots.P(2))) return kNoResult;
  std::string code = engine.slots.P(1);
  code.erase(std::remove(code.begin(), code.end(), '\n'), code.end());
  // The code's own value and errors are of no interest; waiting keeps the
  // page's changes in order with the commands that follow.
  RunPageScript(engine, view, code, platform::ScriptWorld::kPage);
  return kNoResult;
}

Result GetSourceCommand(Engine& engine, platform::BrowserView& view) {
  if (!view.HasDocument()) return kNoResult;
  return TextResult(RunPageScript(engine, view, browser::BodySourceScript(), platform::ScriptWorld::kEngine));
}

Result ZoomCommand(Engine& engine, platform::BrowserView& view) {
  if (!view.HasDocument()) return kNoResult;
  view.SetZoom(EvaluateNumber(engine.slots.P(1), 2));
  return kNoResult;
}

}  // namespace ixo::browser_family
