#!/usr/bin/env bash
# An object whose face is a web page, beside a bare WebKit view of the same
# page (bench/desktop/webkit_floor), and the engine without a browser. Starts
# its own Xvfb and openbox on a free display and ends them when done.
#
# Run from anywhere after building (it builds nothing itself):
#   make build && bench/desktop/run_browser_bench.sh          # uses build/
#   bench/desktop/run_browser_bench.sh build-release          # another build dir
#   RUNS=9 bench/desktop/run_browser_bench.sh
#
# It measures, as medians of RUNS launches (default 5):
#   to window    from launching the program to its window being mapped (the
#                engine: the idle object, which has no browser)
#   to page      from launching to the page's "documentcomplete" (the
#                bench/desktop/webpage object; the floor: its load-finished),
#                shown in both as the window's title "loaded"
#   RSS          VmRSS once settled: of the program alone, and of the program
#                with the web engine's processes it started (a web page is
#                drawn in a process of its own, the network loads in another)
#   web engine   whether the web engine's library is in the program's memory
# The floor runs as the engine runs its pages: GDK without OpenGL and WebKit
# without compositing. The object's window shows when its "load" event ends,
# which waits for the page: its "to page" includes the engine's start-up, the
# web engine's loading and a page drawn in a window not yet on the screen.
# Needs xvfb, openbox, xdotool (scripts/install-deps.sh installs them).
# Exits 2 when something is missing, 1 when a run fails.
set -u

repo_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="${1:-build}"
[[ "$build_dir" = /* ]] || build_dir="$repo_dir/$build_dir"
engine="$build_dir/app/ixoengine"
ixo="$build_dir/tools/ixo"
floor="$build_dir/bench/desktop/webkit_floor"
runs="${RUNS:-5}"

source "$repo_dir/bench/desktop/desktop_bench_common.sh"
require_built "$engine" "$ixo" "$floor"
start_bench_desktop

"$ixo" build "$repo_dir/tests/objects/idle" -o "$scratch/idle.ixo" >/dev/null || exit 1
"$ixo" build "$repo_dir/bench/desktop/webpage" -o "$scratch/webpage.ixo" >/dev/null || exit 1
cp "$repo_dir/bench/desktop/webpage/page.html" "$scratch/page.html"
xdotool mousemove 1000 740

# The process and every process it started, and theirs.
process_tree() {
  local child
  echo "$1"
  for child in $(pgrep -P "$1"); do process_tree "$child"; done
}

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# Prints "RSS_KB TREE_RSS_KB WEBKIT" of a settled run: TITLE COMMAND...
memory_figures() {
  local title=$1 pid tree=0 member webkit=no
  shift
  launch "$title" "$@" || return 1
  pid=$launched
  sleep 2  # past the first paint and the web engine's start-up
  for member in $(process_tree "$pid"); do tree=$((tree + $(rss_kb "$member"))); done
  grep -q libwebkit2gtk "/proc/$pid/maps" && webkit=yes
  echo "$(rss_kb "$pid") $tree $webkit"
  stop "$pid"
}

idle_window=$(startup_ms ixo "$engine" "$scratch/idle.ixo") || exit 1
engine_page=$(startup_ms loaded "$engine" "$scratch/webpage.ixo") || exit 1
floor_page=$(startup_ms loaded env GDK_GL=disable WEBKIT_DISABLE_COMPOSITING_MODE=1 "$floor" "$scratch/page.html") || exit 1
read -r idle_rss idle_tree idle_webkit < <(memory_figures ixo "$engine" "$scratch/idle.ixo") || exit 1
read -r engine_rss engine_tree engine_webkit < <(memory_figures loaded "$engine" "$scratch/webpage.ixo") || exit 1
read -r floor_rss floor_tree floor_webkit \
  < <(memory_figures loaded env GDK_GL=disable WEBKIT_DISABLE_COMPOSITING_MODE=1 "$floor" "$scratch/page.html") || exit 1
[[ -n "$idle_rss" && -n "$engine_rss" && -n "$floor_rss" ]] || exit 1

echo "desktop on $DISPLAY (Xvfb 1024x768x24, openbox); times are medians of $runs runs"
row() { printf '%-34s %12s %10s %9s %12s %11s\n' "$@"; }
row "program" "to window ms" "to page ms" "RSS KB" "with web KB" "web engine"
row "ixoengine, idle object" "$idle_window" "" "$idle_rss" "$idle_tree" "$idle_webkit"
row "ixoengine, a page in a browser" "" "$engine_page" "$engine_rss" "$engine_tree" "$engine_webkit"
row "webkit_floor (a bare WebKit view)" "" "$floor_page" "$floor_rss" "$floor_tree" "$floor_webkit"
awk -v et="$engine_page" -v ft="$floor_page" -v er="$engine_rss" -v fr="$floor_rss" -v eg="$engine_tree" \
  -v fg="$floor_tree" 'BEGIN {printf "ixoengine page / webkit_floor: time to page %.2f, RSS %.2f, with web %.2f\n",
                               et / ft, er / fr, eg / fg}'
if [[ -s "$scratch/stderr" ]]; then
  echo "standard error of the runs:"
  sort "$scratch/stderr" | uniq -c | head -n 10
fi
