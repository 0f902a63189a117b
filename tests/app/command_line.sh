#!/usr/bin/env bash
# What both programs answer on the command line: help and version on standard
# output with status 0, a usage error with status 2, and a package that cannot
# run with status 1 and the reason on standard error.
set -uo pipefail
engine=$1
ixo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect STATUS STREAM PATTERN COMMAND...: the command ends with STATUS and its
# STREAM (out or err) matches the extended regular expression PATTERN.
expect() {
  local status=$1 stream=$2 pattern=$3
  shift 3
  "$@" > "$work/out" 2> "$work/err"
  local got=$?
  if [[ $got -ne $status ]] || ! grep -Eq "$pattern" "$work/$stream"; then
    echo "FAIL: $* ended with $got (expected $status); std$stream: $(head -c 300 "$work/$stream")"
    failed=1
  fi
}

expect 0 out '^usage: ixoengine PACKAGE.ixo' "$engine" --help
expect 0 out '^ixoengine 252 \(build [0-9]+\.[0-9]+\.[0-9]+' "$engine" --version
expect 2 err '^usage: ixoengine' "$engine" --no-such-option
expect 2 err '^usage: ixoengine' "$engine" --headless
expect 0 out '^usage:' "$ixo" --help
expect 0 out '^ixo [0-9]+\.[0-9]+\.[0-9]+' "$ixo" --version
expect 2 err '^usage:' "$ixo" no-such-command
expect 1 err 'Cannot find /nowhere/none.ixo' "$engine" --headless /nowhere/none.ixo
expect 1 err 'only a Wayland display.*XWayland' env -u DISPLAY WAYLAND_DISPLAY=wayland-0 "$engine" /nowhere/none.ixo
expect 1 err 'DISPLAY is not set.*--headless' env -u DISPLAY -u WAYLAND_DISPLAY "$engine" /nowhere/none.ixo
# The arguments after the file reach the script, as they are given.
printf 'event.load()\n  &first = app.getparam(1)\n  &second = app.getparam(2)\nevent.end()\n' > "$work/args.ixs"
expect 0 out '^first\[0\]=one two$' "$engine" --headless --dump-vars "$work/args.ixs" "one two" ""
expect 0 out '^second\[0\]=$' "$engine" --headless --dump-vars "$work/args.ixs" "one two" ""
# Message boxes answer from --answer, in order; without one, with their first
# button. The minimum-version box's Yes opens its address, which is refused here
# as no web address, so the report shows that Yes was pressed.
printf 'event.load()\n  app.reader.version.minimum(9999,A newer engine is needed,ftp://example.invalid/)\nevent.end()\n' \
  > "$work/minimum.ixs"
expect 0 err 'Only web addresses' "$engine" --headless "$work/minimum.ixs"
expect 0 err 'Only web addresses' "$engine" --headless --answer Yes "$work/minimum.ixs"
expect 0 out '^\[message\] A newer engine is needed$' "$engine" --headless --answer no "$work/minimum.ixs"
if grep -q 'Only web addresses' "$work/err"; then
  echo "FAIL: --answer no pressed Yes: $(head -c 300 "$work/err")"
  failed=1
fi
expect 0 out '^\[answer refused\] maybe: ' "$engine" --headless --answer maybe "$work/minimum.ixs"
expect 2 err '^usage: ixoengine' "$engine" --headless "$work/minimum.ixs" --answer
# File dialogs take their answers from the same queue, after the message boxes
# asked before them; an empty queue cancels.
printf 'event.load()\n  &first = disk.dialogbox.open(Pick,/data,,,,1)\n  &second = disk.dialogbox.open(Again,,,,,0)\nevent.end()\n' \
  > "$work/open.ixs"
expect 0 out '^first\[0\]=/data/a\.txt\^\^/elsewhere/b\.txt$' \
  "$engine" --headless --dump-vars --answer 'a.txt^^/elsewhere/b.txt' "$work/open.ixs"
expect 0 out '^\[dialog open\] title=Pick \| folder=/data \| .*multiple=1 => /data/a\.txt\^\^/elsewhere/b\.txt$' \
  "$engine" --headless --answer 'a.txt^^/elsewhere/b.txt' "$work/open.ixs"
expect 0 out '^\[dialog open\] title=Again .* => cancelled$' "$engine" --headless --answer /data/a.txt "$work/open.ixs"
expect 0 out '^second\[0\]=$' "$engine" --headless --dump-vars --answer /data/a.txt "$work/open.ixs"
# The desktop host is a module beside the program: a copy of the program
# without it says what is missing.
cp "$engine" "$work/ixoengine"
expect 1 err 'desktop host cannot be loaded.*ixoengine-desktop\.so.*--headless' env DISPLAY=:0 "$work/ixoengine" /nowhere/none.ixo
exit $failed
