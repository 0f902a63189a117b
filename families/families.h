// The command families: every family word in the order the dispatcher tries
// them, each with the function that runs it. This list is the one place a family
// is added; the dispatcher's table and the handlers' declarations come from it.
//
// A handler reads the command in the engine's slots (K2 and after choose the
// sub-command) and returns a new result text or no result. A word whose family
// is not built has no handler: it falls through to the function lookup, so a
// script's own function of that name is called instead.
#pragma once

#include <vector>

#include "interp/dispatcher.h"
#include "interp/result.h"

// FAMILY(word, Handler) names a family and its handler; RESERVED(word) a family
// word without one.
#define IXO_FAMILY_WORDS(FAMILY, RESERVED)                                                                   \
  FAMILY("s", ValueCommand)        /* P1 as its numeric value when it is an expression, else P1 */          \
  FAMILY("?", ChoiceCommand)       /* P1 alone; else P2 when P1 begins with "1", otherwise P3 */            \
  FAMILY("num", NumFamily)         /* arithmetic, conditions, angles, distances, colours, random numbers */ \
  FAMILY("while", WhileFamily)     /* control structures: each moves the run loop's current line */         \
  FAMILY("for", ForFamily)                                                                                   \
  FAMILY("if", IfFamily)                                                                                     \
  FAMILY("draw", DrawFamily)       /* shapes, text, pictures and copies into back buffers and memory images */ \
  FAMILY("var", VarFamily)         /* arrays, inc and dec, free, exists, access by variable index */         \
  FAMILY("doevent", DoEventCommand)                                                                          \
  FAMILY("event", EventFamily)                                                                               \
  FAMILY("function", FunctionFamily)                                                                         \
  FAMILY("return", ReturnCommand)                                                                            \
  FAMILY("window", WindowFamily)   /* creating and finding windows, everything about one */                  \
  FAMILY("anim", AnimFamily)       /* heading, speed, friction and sensibility of a window */                \
  FAMILY("str", StrFamily)         /* substrings, case, trimming, searching, replacing (0-based bytes) */    \
  FAMILY("sound", SoundFamily)     /* wave sounds, the wave volume, 64 media channels and their events */    \
  RESERVED("mouse")                                                                                          \
  RESERVED("screen")                                                                                         \
  FAMILY("keyboard", KeyboardFamily) /* key states, a window's last key code and character */               \
  RESERVED("inputbox")                                                                                       \
  RESERVED("treeview")                                                                                       \
  FAMILY("path", PathFamily)       /* where the well-known folders are: the object's, temporary, shell folders */ \
  FAMILY("disk", DiskFamily)       /* files, folders, drives and the dialogs that choose files and folders */ \
  FAMILY("browser", BrowserFamily) /* web pages inside engine windows: navigation, the page's commands, its events */ \
  FAMILY("http", HttpFamily)       /* one HTTP client: GET into memory or a file, PUT of a file, its events */ \
  FAMILY("inet", InetFamily)       /* the connection state, network awareness, one HTTP request read in pieces */ \
  FAMILY("udp", UdpFamily)         /* one datagram socket: send, the last datagram received, local and remote ends */ \
  FAMILY("ftp", FtpFamily)         /* an FTP client: log in, change folder, store files with progress */    \
  FAMILY("extern", ExternFamily)   /* other programs' windows; texts and numbers between engines */          \
  FAMILY("app", AppFamily)         /* the object as an application; the engine's version and installation */ \
  FAMILY("system", SystemFamily)   /* the machine, the shell, message boxes, the clipboard, start-up switches */ \
  FAMILY("ixe", IxoFamily)         /* packages: build, read headers, extract; the current header */          \
  FAMILY("ixo", IxoFamily)                                                                                   \
  FAMILY("reg", RegFamily)         /* the object's settings and any key of the settings store */             \
  FAMILY("time", TimeFamily)       /* tick counter, stopwatch, local date and time, day numbers */           \
  FAMILY("shortcut", ShortcutFamily) /* shortcuts as desktop entries */

namespace ixo {

class Engine;

#define IXO_DECLARE_FAMILY(word, handler) Result handler(Engine& engine);
#define IXO_NOTHING_TO_DECLARE(word)
IXO_FAMILY_WORDS(IXO_DECLARE_FAMILY, IXO_NOTHING_TO_DECLARE)
#undef IXO_DECLARE_FAMILY
#undef IXO_NOTHING_TO_DECLARE

// Every family word with its handler (nullptr where there is none), in dispatch order.
const std::vector<FamilyEntry>& StandardFamilyEntries();

// The table built from those entries, shared by every engine.
const FamilyTable& StandardFamilies();

}  // namespace ixo
