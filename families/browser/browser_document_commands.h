// The browser family's sub-commands that read and change the loaded document:
// "execscript", "html", "field", "selection", "getsource" and "zoom". Each
// reads the command from the engine's slots (K4.. and P1..) and works on the
// view of a filled slot; without a document it does nothing and gives nothing.
#pragma once

#include "interp/engine.h"
#include "interp/result.h"
#include "platform/browser_views.h"

namespace ixo::browser_family {

// Runs P1, line feeds removed, in the page's own world, as JavaScript (P2
// "JSCRIPT", "JAVASCRIPT" or empty, in any letter case; code of any other
// language is not run). Errors of the code are ignored.
Result ExecScriptCommand(Engine& engine, platform::BrowserView& view);
// The title, colours, elements by point or by tag and attributes.
Result HtmlCommand(Engine& engine, platform::BrowserView& view);
// Form fields by type (K5) and name.
Result FieldCommand(Engine& engine, platform::BrowserView& view);
// The selection: paste, get, isempty, or a document command on it.
Result SelectionCommand(Engine& engine, platform::BrowserView& view);
// The outer HTML of the body.
Result GetSourceCommand(Engine& engine, platform::BrowserView& view);
// The page's zoom level (P1, default 2).
Result ZoomCommand(Engine& engine, platform::BrowserView& view);

}  // namespace ixo::browser_family
