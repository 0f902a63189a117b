// JavaScript for the pages and their answers (page_scripts.h).
#include "platform/desktop/webkit/page_scripts.h"

#include <cstdio>

#include "base/charset.h"

namespace ixo::platform {

namespace {

// A hostile page may answer with an array of a length in the billions; the
// engine takes no more items than this.
constexpr int kMostListItems = 100000;

// Finds the focused element, descending into frames of the same origin.
constexpr char kFocusedElement[] = R"JS(
  function ixoFocused() {
    var element = document.activeElement;
    for (;;) {
      var inner = null;
      try { inner = element && element.contentDocument ? element.contentDocument.activeElement : null; } catch (e) {}
      if (!inner) return element;
      element = inner;
    }
  }
  function ixoTextField(element) {
    if (!element) return false;
    if (element.tagName == 'TEXTAREA') return true;
    try { return element.tagName == 'INPUT' && typeof element.selectionStart == 'number'; } catch (e) { return false; }
  }
)JS";

// Turns a script value into Windows text by way of the engine's own string conversion. No value,
// undefined and null all give "", so an empty list item and a missing one read the same.
std::string TextOf(JSCValue* value) {
  if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return {};
  // The conversion can give no string at all; the next line then yields "" and g_free takes the
  // null as it stands.
  char* text = jsc_value_to_string(value);
  std::string result = text ? Utf8ToWindowsText(text) : std::string();
  g_free(text);
  // A value whose conversion threw leaves an exception in its context; the next script must not see it.
  jsc_context_clear_exception(jsc_value_get_context(value));
  return result;
}

}  // namespace

std::string JsonStringLiteral(std::string_view utf8) {
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(utf8[i]);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else if (byte == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 || static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
      // Only the three-byte forms of U+2028 and U+2029 reach here, and the test above needs both
      // following bytes in range. Skipping them lets the loop resume after the whole character.
      out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
  return out;
}

// An array gives a list and anything else gives text. Null, undefined and no value (a failed
// script) return the default answer untouched.
PageAnswer AnswerOf(JSCValue* value) {
  PageAnswer answer;
  if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return answer;
  if (jsc_value_is_array(value)) {
    answer.kind = PageAnswer::Kind::kList;
    JSCValue* length_value = jsc_value_object_get_property(value, "length");
    // A length that is not a number counts as zero, and a negative one runs the loop no times.
    int length = length_value && jsc_value_is_number(length_value) ? jsc_value_to_int32(length_value) : 0;
    if (length_value) g_object_unref(length_value);
    // A longer array is cut to its first kMostListItems items; the rest are never read.
    if (length > kMostListItems) length = kMostListItems;
    for (int index = 0; index < length; ++index) {
      JSCValue* item = jsc_value_object_get_property_at_index(value, static_cast<guint>(index));
      answer.items.push_back(TextOf(item));
      if (item) g_object_unref(item);
    }
    return answer;
  }
  answer.kind = PageAnswer::Kind::kText;
  answer.text = TextOf(value);
  return answer;
}

// Each run of CR and LF bytes becomes one LF, so blank lines go too. For example, "a\r\n\r\nb"
// becomes "a\nb".
std::string NormaliseCopiedLineBreaks(std::string_view text) {
  std::string out;
  // The output is never longer than the input, so one allocation is enough.
  out.reserve(text.size());
  bool in_line_breaks = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!in_line_breaks) out += '\n';
      in_line_breaks = true;
    } else {
      out += c;
      in_line_breaks = false;
    }
  }
  return out;
}

// The channel name goes in as a JSON literal. The listeners sit on the document in the capture
// phase, so they run before handlers on the elements themselves. OnPageWatchReport splits each
// report at its first space.
std::string PageWatchScript() {
  return std::string("(function() {\n") + "  var channel = " + JsonStringLiteral(kPageWatchChannel) + ";\n" + R"JS(
  function report(kind, element) {
    var tag = element && element.tagName ? String(element.tagName).toUpperCase() : '';
    try { window.webkit.messageHandlers[channel].postMessage(kind + ' ' + tag); } catch (e) {}
  }
  document.addEventListener('mouseover', function(event) { report('pointer', event.target); }, true);
  document.addEventListener('focusin', function(event) { report('focus', event.target); }, true);
  document.addEventListener('focusout', function(event) { report('focus', null); }, true);
})();
)JS";
}

// The code is wrapped in a function so that its return value becomes the script's value, read as
// text by AnswerOf. kFocusedElement's helpers are declared inside that function and stay out of
// the world's globals.
std::string SelectionTextScript(bool cut) {
  return std::string("(function() {\n") + kFocusedElement + "  var cut = " + (cut ? "true" : "false") + ";\n" + R"JS(
  var element = ixoFocused();
  var owner = element && element.ownerDocument ? element.ownerDocument : document;
  var text = '';
  if (ixoTextField(element)) {
    text = element.value.substring(element.selectionStart, element.selectionEnd);
  } else {
    var selection = owner.getSelection();
    text = selection ? selection.toString() : '';
  }
  if (cut && text.length > 0) owner.execCommand('delete', false);
  return text;
})())JS";
}

// The text is a JSON literal, so nothing in it runs as code. It is typed into the focused
// element's own document, which may be a same-origin frame.
std::string InsertTextScript(std::string_view utf8) {
  return std::string("(function() {\n") + kFocusedElement + "  var text = " + JsonStringLiteral(utf8) + ";\n" + R"JS(
  var element = ixoFocused();
  var owner = element && element.ownerDocument ? element.ownerDocument : document;
  owner.execCommand('insertText', false, text);
})())JS";
}

// The trailing void 0 makes the script's value undefined rather than the opened window, so
// AnswerOf gives an empty answer.
std::string OpenInFrameScript(std::string_view url_utf8, std::string_view frame_utf8) {
  return "window.open(" + JsonStringLiteral(url_utf8) + ", " + JsonStringLiteral(frame_utf8) + "); void 0;";
}

}  // namespace ixo::platform
