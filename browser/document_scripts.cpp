/*
 * Builds self-contained JavaScript snippets for the page. Each public function turns its arguments
 * into JavaScript literals and hands them to Call, which wraps the shared DocumentHelpers text and
 * one call to the named helper in a function that is invoked at once, so the snippet's value is
 * the helper's return value. Strings pass through JsonStringLiteral, while booleans and numbers
 * are written out directly. An ElementFilter becomes an array, and an ElementContent becomes the
 * name of a DOM property.
 */
#include "browser/document_scripts.h"

#include <initializer_list>

#include "browser/embedded_scripts.h"
#include "browser/json_string_literal.h"

namespace ixo::browser {

namespace {

// Arguments are already literals: JsonStringLiteral texts, numbers, true/false.
std::string Call(std::string_view function, std::initializer_list<std::string> arguments) {
  // Every snippet carries its own copy of the helpers. The arguments follow the helper's name
  // separated by ", ", and an empty list gives, for example, "bodySource()".
  std::string code = "(function(){\n";
  code += DocumentHelpers();
  code += "\nreturn ";
  code += function;
  code += '(';
  bool first = true;
  for (const std::string& argument : arguments) {
    if (!first) code += ", ";
    code += argument;
    first = false;
  }
  code += ");\n})()";
  return code;
}

std::string Literal(std::string_view text) { return JsonStringLiteral(text); }
std::string Literal(bool flag) { return flag ? "true" : "false"; }
// A character pointer would otherwise become a bool.
std::string Literal(const char* text) = delete;
std::string Literal(int32_t number) { return std::to_string(number); }

// The array has three elements normally and five when with_second is set, because the second
// attribute and value are appended.
std::string Literal(const ElementFilter& filter) {
  std::string array = "[" + Literal(filter.tag) + ", " + Literal(filter.attribute) + ", " + Literal(filter.value);
  if (filter.with_second) array += ", " + Literal(filter.second_attribute) + ", " + Literal(filter.second_value);
  return array + "]";
}

// The name of the element property that holds the content.
std::string Literal(ElementContent content) {
  // kInnerHtml, like any value outside the enumerators, falls out of the switch to innerHTML.
  switch (content) {
    case ElementContent::kInnerText: return Literal(std::string_view("innerText"));
    case ElementContent::kOuterHtml: return Literal(std::string_view("outerHTML"));
    case ElementContent::kOuterText: return Literal(std::string_view("outerText"));
    case ElementContent::kInnerHtml: break;
  }
  return Literal(std::string_view("innerHTML"));
}

}  // namespace

// text picks innerText or outerText over innerHTML or outerHTML, and outer picks the outer variant
// of either pair.
ElementContent ElementContentOf(bool text, bool outer) {
  if (text) return outer ? ElementContent::kOuterText : ElementContent::kInnerText;
  return outer ? ElementContent::kOuterHtml : ElementContent::kInnerHtml;
}

std::string TitleScript(std::string_view new_title) { return Call("title", {Literal(new_title)}); }

std::string BackgroundColourScript(std::string_view colour) { return Call("backgroundColour", {Literal(colour)}); }

std::string LinkColoursScript(std::string_view link, std::string_view visited, std::string_view active) {
  return Call("linkColours", {Literal(link), Literal(visited), Literal(active)});
}

std::string AttributeFromPointScript(int32_t x, int32_t y, std::string_view attribute) {
  return Call("attributeFromPoint", {Literal(x), Literal(y), Literal(attribute)});
}

std::string TagNameFromPointScript(int32_t x, int32_t y) { return Call("tagNameFromPoint", {Literal(x), Literal(y)}); }

std::string CollectAttributeScript(const ElementFilter& filter, std::string_view attribute) {
  return Call("collectAttribute", {Literal(filter), Literal(attribute)});
}

std::string ElementContentScript(const ElementFilter& filter, ElementContent content) {
  return Call("elementContent", {Literal(filter), Literal(content)});
}

std::string ElementAttributeScript(const ElementFilter& filter, std::string_view attribute) {
  return Call("elementAttribute", {Literal(filter), Literal(attribute)});
}

std::string SetElementContentScript(const ElementFilter& filter, ElementContent content,
                                    std::string_view replacement) {
  return Call("setElementContent", {Literal(filter), Literal(content), Literal(replacement)});
}

// option_text goes in as a true or false literal, the fourth argument of field.
std::string FieldScript(std::string_view type, std::string_view name, std::string_view value, bool option_text) {
  return Call("field", {Literal(type), Literal(name), Literal(value), Literal(option_text)});
}

std::string SelectionScript(bool as_html) { return Call("selection", {Literal(as_html)}); }

std::string SelectionIsEmptyScript(bool as_html) { return Call("selectionIsEmpty", {Literal(as_html)}); }

std::string PasteScript(std::string_view content, bool as_text) {
  return Call("paste", {Literal(content), Literal(as_text)});
}

std::string DocumentCommandScript(std::string_view command, std::string_view value) {
  return Call("documentCommand", {Literal(command), Literal(value)});
}

std::string BodySourceScript() { return Call("bodySource", {}); }

}  // namespace ixo::browser
