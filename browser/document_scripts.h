// The scripts of the engine's document commands: each is one call of a
// function of document_helpers.js, made self-contained, with every value the
// command gives passed as a string literal. A script answers a text, a list of
// texts, or nothing (null); what each answers is said below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ixo::browser {

// The elements a command looks at: those whose tag is tag (any when empty) and
// whose attribute has the value (in both, letter case aside; an empty value
// accepts any element; an empty attribute name has no value) and, when
// with_second, whose second attribute has the second value too.
struct ElementFilter {
  std::string_view tag = {};
  std::string_view attribute = {};
  std::string_view value = {};
  bool with_second = false;
  std::string_view second_attribute = {};
  std::string_view second_value = {};
};

// Which of an element's contents a command reads or replaces.
enum class ElementContent { kInnerHtml, kInnerText, kOuterHtml, kOuterText };
ElementContent ElementContentOf(bool text, bool outer);

// Reads the title (new_title empty: answers it) or sets it (answers new_title).
std::string TitleScript(std::string_view new_title);
// Reads the background colour as the document reports it, or sets it and answers colour.
std::string BackgroundColourScript(std::string_view colour);
// Sets the colours of links, visited links and active links; answers nothing.
std::string LinkColoursScript(std::string_view link, std::string_view visited, std::string_view active);
// The attribute of the element at a point of the page ("" when it has none);
// nothing when no element is there.
std::string AttributeFromPointScript(int32_t x, int32_t y, std::string_view attribute);
// The upper-case tag name of the element at a point; nothing when none is there.
std::string TagNameFromPointScript(int32_t x, int32_t y);
// A list of the attribute's values of the matching elements that have it.
std::string CollectAttributeScript(const ElementFilter& filter, std::string_view attribute);
// The content of the first matching element; nothing when none matches.
std::string ElementContentScript(const ElementFilter& filter, ElementContent content);
// The attribute of the first matching element; nothing when it has none or none matches.
std::string ElementAttributeScript(const ElementFilter& filter, std::string_view attribute);
// Replaces the content of the first matching element; answers "" when it did,
// nothing when no element matched or the page refused.
std::string SetElementContentScript(const ElementFilter& filter, ElementContent content, std::string_view replacement);
// Reads (empty value) or sets a form field by type and name: the field's
// value, "1"/"0" for a check box, the selected options joined by "^^"
// (their texts with option_text, else their values), "done" after setting,
// "not found".
std::string FieldScript(std::string_view type, std::string_view name, std::string_view value, bool option_text);
// The selection as HTML or as plain text (paragraphs one line feed apart).
std::string SelectionScript(bool as_html);
// "1" when the selection, taken as for SelectionScript, is empty, else "0".
std::string SelectionIsEmptyScript(bool as_html);
// Replaces the selection by content, as plain text or as HTML; answers nothing.
std::string PasteScript(std::string_view content, bool as_text);
// Runs the named editing command on the selection; answers nothing.
std::string DocumentCommandScript(std::string_view command, std::string_view value);
// The outer HTML of the body; nothing without a body.
std::string BodySourceScript();

}  // namespace ixo::browser
