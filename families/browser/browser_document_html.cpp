// "browser" ID "html" K4 K5 K6: the title, the colours, the element at a point
// and elements chosen by tag and attributes.
#include <string>
#include <string_view>

#include "browser/document_scripts.h"
#include "families/browser/browser_document_commands.h"
#include "families/browser/document_parameters.h"
#include "families/browser/page_script_wait.h"
#include "interp/command_slots.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"
#include "interp/variables.h"

namespace ixo::browser_family {

namespace {

using platform::ScriptWorld;

// Each handler gets a copy of the command: events that run while it waits for
// the page use the engine's slots.
using Handler = Result (*)(Engine& engine, platform::BrowserView& view, const CommandSlots& command);

// One text answer of the engine's world as the result.
Result AskPage(Engine& engine, platform::BrowserView& view, const std::string& code) {
  return TextResult(RunPageScript(engine, view, code, ScriptWorld::kEngine));
}

// P1 = P2 P3 chooses the elements of "get element list"; the others add P4 = P5.
browser::ElementFilter OneAttributeFilter(const CommandSlots& command) {
  return {.tag = command.P(1), .attribute = command.P(2), .value = command.P(3)};
}

browser::ElementFilter TwoAttributeFilter(const CommandSlots& command) {
  return {.tag = command.P(1),
          .attribute = command.P(2),
          .value = command.P(3),
          .with_second = true,
          .second_attribute = command.P(4),
          .second_value = command.P(5)};
}

// An empty value reads, any other sets and is the result as the script gave it.
Result ReadOrSet(Engine& engine, platform::BrowserView& view, const std::string& value, const std::string& code) {
  const Result answer = AskPage(engine, view, code);
  return value.empty() ? answer : Result(value);
}

Result TitleCommand(Engine& engine, platform::BrowserView& view, const CommandSlots& command) {
  return ReadOrSet(engine, view, command.P(1), browser::TitleScript(command.P(1)));
}

Result BackgroundColourCommand(Engine& engine, platform::BrowserView& view, const CommandSlots& command) {
  return ReadOrSet(engine, view, command.P(1), browser::BackgroundColourScript(command.P(1)));
}

Result LinkColourCommand(Engine& engine, platform::BrowserView& view, const CommandSlots& command) {
  RunPageScript(engine, view, browser::LinkColoursScript(command.P(1), command.P(2), command.P(3)),
                ScriptWorld::kEngine);
  return kNoResult;
}

Result AttributeFromPointCommand(Engine& engine, platform::BrowserView& view, const CommandSlots& command) {
  const int32_t x = EvaluateNumber(command.P(1), 0);
  const int32_t y = EvaluateNumber(command.P(2), 0);
  return AskPage(engine, view, browser::AttributeFromPointScript(x, y, command.P(3)));
}

Result TagNameFromPointCommand(Engine& engine, platform::BrowserView& view, const CommandSlots& command) {
  const int32_t x = EvaluateNumber(command.P(1), 0);
  const int32_t y = EvaluateNumber(command.P(2), 0);
  return AskPage(engine, view, browser::TagNameFromPointScript(x, y));
}

// The values go to elements 0, 1, ... of the array named P5; later elements
// keep theirs, and no array is made when no element gave a value.
Result ElementListCommand(Engine& engine, platform::BrowserView& view, const CommandSlots& command) {
  const platform::PageAnswer answer =
      RunPageScript(engine, view, browser::CollectAttributeScript(OneAttributeFilter(command), command.P(4)),
                    ScriptWorld::kEngine);
  if (answer.kind != platform::PageAnswer::Kind::kList || answer.items.empty()) return kNoResult;
  const int variable = FindOrCreateVariable(engine, command.P(5));
  if (variable < 0) return kNoResult;
  for (size_t i = 0; i < answer.items.size(); ++i)
    if (!SetElement(engine, variable, static_cast<int>(i), answer.items[i])) break;
  return kNoResult;
}

Result ElementContentCommand(Engine& engine, platform::BrowserView& view, const CommandSlots& command) {
  const browser::ElementContent content = browser::ElementContentOf(OneFlag(command.P(6)), ZeroFlag(command.P(7)));
  return AskPage(engine, view, browser::ElementContentScript(TwoAttributeFilter(command), content));
}

Result ElementAttributeCommand(Engine& engine, platform::BrowserView& view, const CommandSlots& command) {
  return AskPage(engine, view, browser::ElementAttributeScript(TwoAttributeFilter(command), command.P(6)));
}

Result SetElementContentCommand(Engine& engine, platform::BrowserView& view, const CommandSlots& command) {
  const browser::ElementContent content = browser::ElementContentOf(OneFlag(command.P(7)), ZeroFlag(command.P(8)));
  const platform::PageAnswer answer = RunPageScript(
      engine, view, browser::SetElementContentScript(TwoAttributeFilter(command), content, command.P(6)),
      ScriptWorld::kEngine);
  // Only an answer shows that the content changed and that the view is still there.
  if (answer.kind != platform::PageAnswer::Kind::kNothing) view.Repaint();
  return kNoResult;
}

// An empty word stands for any word. The rows are tried in order.
struct HtmlRow {
  std::string_view k4;
  std::string_view k5;
  std::string_view k6;
  Handler handler;
};

constexpr HtmlRow kHtmlCommands[] = {
    {"", "title", "", TitleCommand},
    {"", "background", "color", BackgroundColourCommand},
    {"", "link", "color", LinkColourCommand},
    {"frompoint", "attribute", "", AttributeFromPointCommand},
    {"frompoint", "tagname", "", TagNameFromPointCommand},
    {"get", "element", "list", ElementListCommand},
    {"get", "element", "content", ElementContentCommand},
    {"get", "element", "attribute", ElementAttributeCommand},
    {"set", "element", "content", SetElementContentCommand},
};

bool Fits(std::string_view row_word, const std::string& word) { return row_word.empty() || row_word == word; }

}  // namespace

Result HtmlCommand(Engine& engine, platform::BrowserView& view) {
  if (!view.HasDocument()) return kNoResult;
  const CommandSlots command = engine.slots;
  for (const HtmlRow& row : kHtmlCommands)
    if (Fits(row.k4, command.K(4)) && Fits(row.k5, command.K(5)) && Fits(row.k6, command.K(6)))
      return row.handler(engine, view, command);
  return UnknownCommand(engine);
}

}  // namespace ixo::browser_family
