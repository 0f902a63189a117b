#!/usr/bin/env bash
# What each run loads: a headless run and the tool load no part of the desktop
# stack (GTK, GDK, Xlib, xcb, libnotify), which only the desktop host module
# brings; Pango, Cairo and GLib come with the first text drawn, SQLite with
# the first use of the settings and GStreamer with the first media channel,
# not before.
# The loader's LD_DEBUG=libs report lists every library a process initialises,
# those opened while it runs too.
set -uo pipefail
engine=$1
ixo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export IXO_HOME="$work/home" TMPDIR="$work"
# Under the sanitizers the question stays what is loaded: fontconfig keeps its
# caches for the life of the process, which LeakSanitizer would report at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
failed=0

desktop_stack='/lib(gtk|gdk|X11|xcb|notify)[-.]'
text_stack='/lib(pango|cairo|glib|gobject|fontconfig|freetype|harfbuzz)[-.]'
settings_library='/libsqlite3[-.]'
media_stack='/libgst'

# expect_loaded NAME LOADED NOT_LOADED COMMAND...: the command succeeds without
# an error report, loads a library matching LOADED (unless it is empty) and none
# matching NOT_LOADED.
expect_loaded() {
  local name=$1 loaded=$2 not_loaded=$3
  shift 3
  if ! LD_DEBUG=libs "$@" > "$work/out" 2> "$work/err"; then
    echo "FAIL: $name: $* failed: $(grep -v 'LD_DEBUG\|^ *[0-9]*:' "$work/err" | head -c 300)"
    failed=1
    return
  fi
  if grep -aq '^Error in' "$work/err"; then
    echo "FAIL: $name: $(grep -a -A2 '^Error in' "$work/err" | head -c 300)"
    failed=1
  fi
  grep -ao 'calling init: .*' "$work/err" | sed 's/calling init: //' > "$work/libraries"
  if [[ ! -s "$work/libraries" ]]; then
    echo "FAIL: $name: the loader listed no libraries; LD_DEBUG does not work here"
    failed=1
  fi
  if [[ -n "$loaded" ]] && ! grep -Eq "$loaded" "$work/libraries"; then
    echo "FAIL: $name: nothing matching $loaded was loaded"
    failed=1
  fi
  if grep -Eq "$not_loaded" "$work/libraries"; then
    echo "FAIL: $name loaded $(grep -E "$not_loaded" "$work/libraries" | tr '\n' ' ')"
    failed=1
  fi
}

# An object with a window, drawing shapes but no text.
cat > "$work/shapes.ixs" <<'SCRIPT'
event.load()
  window.main.width(64)
  window.main.height(64)
  draw.main.rect(0,0,64,64,255)
  draw.main.ellipse(8,8,48,48,65280)
event.end()
SCRIPT
# The same with text, and with a position saved in the settings and read back.
sed 's/^event.end()/  draw.main.text(0,0,64,64,Hi,0)\nevent.end()/' "$work/shapes.ixs" > "$work/text.ixs"
sed 's/^event.end()/  window.main.pos.save(here)\n  \&found = s({window.main.pos.load(here)})\nevent.end()/' \
  "$work/shapes.ixs" > "$work/settings.ixs"
mkdir -p "$work/object"
cp "$work/shapes.ixs" "$work/object/identity.ixs"

unused="$desktop_stack|$text_stack|$settings_library|$media_stack"
expect_loaded "a headless run" "" "$unused" "$engine" --headless "$work/shapes.ixs"
expect_loaded "a headless run drawing text" "/libpangocairo-" "/lib(gtk|gdk|notify)[-.]|$settings_library" \
  "$engine" --headless "$work/text.ixs"
expect_loaded "a headless run keeping a setting" "$settings_library" "$desktop_stack|$text_stack" \
  "$engine" --headless --dump-vars "$work/settings.ixs"
grep -q '^found\[0\]=1$' "$work/out" || { echo "FAIL: the saved position was not found: $(head -c 300 "$work/out")"; failed=1; }
# A channel plays a tone of a quarter of a second twice, in virtual time, with
# the media framework learning its length.
cat > "$work/sound.ixs" <<'SCRIPT'
event.load()
  &seen = s()
  &id = sound.channel.create({app.getparam(1)})
event.end()
event.sound:channel:loaded()
  &length = sound.0.length()
  sound.0.repeat(2)
  sound.0.play()
event.end()
event.sound:channel:endloop()
  &seen = s({&seen} endloop)
event.end()
event.sound:channel:finished()
  &seen = s({&seen} finished)
event.end()
SCRIPT
gst-launch-1.0 -q audiotestsrc num-buffers=5 samplesperbuffer=2205 ! audio/x-raw,rate=44100,channels=1 ! \
  wavenc ! filesink location="$work/tone.wav" > /dev/null
# The sound server's client library links Xlib and xcb (for the server's
# address published on a display), so they come along; the toolkit does not.
expect_loaded "a headless run playing a channel" "/libgstreamer-1.0" "/lib(gtk|gdk|notify|pango|cairo)[-.]" \
  "$engine" --headless --dump-vars --run-for 2000 "$work/sound.ixs" "$work/tone.wav"
grep -q '^seen\[0\]= endloop finished$' "$work/out" && grep -q '^length\[0\]=250$' "$work/out" ||
  { echo "FAIL: the channel's passes and length: $(grep -E '^(seen|length)' "$work/out" | tr '\n' ' ')"; failed=1; }
expect_loaded "ixo build" "" "$unused" "$ixo" build "$work/object" -o "$work/object.ixo"
expect_loaded "a headless run of a package" "" "$unused" "$engine" --headless "$work/object.ixo"
exit $failed
