#!/usr/bin/env bash
# ixoengine /setup and /uninstall for a user of the test's own, without a
# display: the program and its module land under ~/.local, the desktop's tools
# open packages with the installed engine, a second /setup replaces the first,
# and /uninstall leaves no file behind in the user's folders.
#   setup_end_to_end.sh IXOENGINE
set -uo pipefail
engine=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

for tool in xdg-mime update-mime-database update-desktop-database; do
  if ! command -v "$tool" > /dev/null; then
    echo "FAIL: $tool is missing (scripts/install-deps.sh installs xdg-utils, shared-mime-info and desktop-file-utils)"
    exit 1
  fi
done

home=$work/home
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config IXO_HOME=$work/ixo-home
export TMPDIR=$work/tmp
unset DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_DATA_DIRS
mkdir -p "$home" "$TMPDIR"

fail() {
  echo "FAIL: $*"
  failed=1
}

# expect NAME ACTUAL WANTED
expect() {
  [[ "$2" == "$3" ]] || fail "$1: got '$2', expected '$3'"
}

# The files below the user's home, one a line.
home_files() {
  (cd "$home" && find . \( -type f -o -type l \) | sort)
}

installed=$home/.local/bin/ixoengine
module=$home/.local/lib/ixoengine/ixoengine-desktop.so
# The second round is the installed engine installing itself over itself, its
# module found in ~/.local/lib.
for round in first second; do
  setup=$engine
  [[ $round == second ]] && setup=$installed
  out=$("$setup" /setup 2> "$work/err")
  status=$?
  expect "$round /setup status (stderr: $(cat "$work/err"))" "$status" 0
  expect "$round /setup message" "$out" "ixoEngine version 252 has been installed on your computer."
  [[ -x $installed ]] || fail "$round /setup: no program at $installed"
  [[ -f $module ]] || fail "$round /setup: no module at $module"
  cmp -s "$engine" "$installed" || fail "$round /setup: $installed is not a copy of $engine"
  expect "$round default application" "$(xdg-mime query default application/x-ixo-object)" ixoengine.desktop
  touch "$work/some.ixo" "$work/some.ixe"
  expect "$round type of some.ixo" "$(xdg-mime query filetype "$work/some.ixo")" application/x-ixo-object
  expect "$round type of some.ixe" "$(xdg-mime query filetype "$work/some.ixe")" application/x-ixe
  version=$("$installed" --version)
  [[ $version == "ixoengine 252 "* ]] || fail "$round: the installed engine answers '$version' to --version"
done
# Without a display the installed engine finds its module in ~/.local/lib:
# it says there is no display, not that the module is missing.
"$installed" "$work/some.ixo" 2> "$work/err"
grep -q 'DISPLAY is not set' "$work/err" || fail "the installed engine without a display: $(cat "$work/err")"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$XDG_DATA_HOME/applications/ixoengine.desktop" || fail "the desktop entry is not valid"
fi

# The user's own default applications outlive the engine's.
printf '[Default Applications]\ntext/plain=editor.desktop\n' >> "$XDG_CONFIG_HOME/mimeapps.list"
out=$("$installed" /uninstall 2> "$work/err")
status=$?
expect "/uninstall status (stderr: $(cat "$work/err"))" "$status" 0
[[ $out == *"$installed"* && $out == *"$module"* ]] || fail "/uninstall does not name what it removed: $out"
expect "files left in the home after /uninstall" "$(home_files)" "./.config/mimeapps.list"
grep -q 'ixoengine' "$XDG_CONFIG_HOME/mimeapps.list" && fail "mimeapps.list still names the engine"
grep -q 'text/plain=editor.desktop' "$XDG_CONFIG_HOME/mimeapps.list" || fail "mimeapps.list lost the user's own line"
expect "default application after /uninstall" "$(xdg-mime query default application/x-ixo-object)" ""

# Once more, with nothing installed: it says so and succeeds.
out=$("$engine" /uninstall 2> "$work/err")
expect "/uninstall with nothing installed" "$?" 0
[[ $out == *"was not installed"* ]] || fail "/uninstall with nothing installed says: $out"
exit $failed
