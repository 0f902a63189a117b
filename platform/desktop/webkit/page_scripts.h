// What the browser module says to pages in JavaScript and how it reads their
// answers. Every value crosses into code as a JSON string literal, never as
// code of its own.
#pragma once

#include <jsc/jsc.h>

#include <string>
#include <string_view>

#include "platform/browser_views.h"

namespace ixo::platform {

// The script world of the engine's own scripts: it shares the document with
// the page but none of the page's variables.
inline constexpr char kEngineWorld[] = "ixo";

// The script message channel through which each page reports, in the engine's
// world, the tag of the element under the pointer and of the focused element.
inline constexpr char kPageWatchChannel[] = "ixoPageWatch";

// A UTF-8 text as a JSON string literal (quotes, backslashes, control
// characters and the two line separators JavaScript rejects escaped).
std::string JsonStringLiteral(std::string_view utf8);

// What a script's value gives the engine: a string, number or boolean as text,
// an array as a list of texts (each element as text, null and undefined as
// ""), nothing for null, undefined or no value (an error).
PageAnswer AnswerOf(JSCValue* value);

// Line breaks of copied text as the clipboard gets them: every run of line
// breaks (CR, LF, CR LF) becomes one LF.
std::string NormaliseCopiedLineBreaks(std::string_view text);

// The user script run at document start in every frame, in the engine's world,
// that reports "pointer TAG" and "focus TAG" (TAG "" when focus left) to kPageWatchChannel.
std::string PageWatchScript();

// Code for the engine's world: the selection's text in the focused document
// (the selected part of a text field's value when one has the focus); with cut,
// the selection is then deleted where the document can be edited.
std::string SelectionTextScript(bool cut);

// Code for the engine's world: types text at the caret of the focused document.
std::string InsertTextScript(std::string_view utf8);

// Code for the engine's world: opens url in the frame named frame (window.open).
std::string OpenInFrameScript(std::string_view url_utf8, std::string_view frame_utf8);

}  // namespace ixo::platform
