#!/usr/bin/env bash
# ixoengine on a real X desktop, beside an idle GTK 3 window (the toolkit's
# floor, bench/desktop/gtk_floor). Starts its own Xvfb and openbox on a free
# display and ends them when done.
#
# Run from anywhere after building (it builds nothing itself):
#   make build && bench/desktop/run_desktop_bench.sh          # uses build/
#   bench/desktop/run_desktop_bench.sh build-release          # another build dir
#   RUNS=9 IDLE_SECONDS=30 bench/desktop/run_desktop_bench.sh
#
# It measures:
#   start-up   from launching the program to its window being mapped, median
#              of RUNS runs (default 5), in ms; the ball package for the engine
#   idle CPU   utime+stime of the whole process over IDLE_SECONDS (default 10)
#              once the window has settled, as % of one core
#   wake-ups   voluntary + involuntary context switches of all the process's
#              threads over the same time, per second
#   RSS        VmRSS of the settled process
#   private    its private memory (Private_Clean + Private_Dirty), what the
#              process costs beyond the libraries other programs share
# The floor runs with GDK_GL=disable, as the engine sets it for itself (GDK
# leaves OpenGL alone then), so both are measured the same way.
# The idle object is tests/objects/idle: it places its one window in
# event.load() and handles nothing else; bench/desktop/idle10 shows ten;
# bench/desktop/pointer_idle has handlers for the pointer coming in and going
# out and for global clicks, which make the engine watch the pointer. The
# pointer rests away from every window while the figures are taken.
# Needs xvfb, openbox, xdotool (scripts/install-deps.sh installs them).
# Exits 2 when something is missing, 1 when a run fails.
set -u

repo_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="${1:-build}"
[[ "$build_dir" = /* ]] || build_dir="$repo_dir/$build_dir"
engine="$build_dir/app/ixoengine"
ixo="$build_dir/tools/ixo"
floor="$build_dir/bench/desktop/gtk_floor"
runs="${RUNS:-5}"
idle_seconds="${IDLE_SECONDS:-10}"

source "$repo_dir/bench/desktop/desktop_bench_common.sh"
require_built "$engine" "$ixo" "$floor"
start_bench_desktop

"$ixo" build "$repo_dir/examples/ball" -o "$scratch/ball.ixo" >/dev/null || exit 1
"$ixo" build "$repo_dir/tests/objects/idle" -o "$scratch/idle.ixo" >/dev/null || exit 1
"$ixo" build "$repo_dir/bench/desktop/idle10" -o "$scratch/idle10.ixo" >/dev/null || exit 1
"$ixo" build "$repo_dir/bench/desktop/pointer_idle" -o "$scratch/pointer_idle.ixo" >/dev/null || exit 1
xdotool mousemove 1000 740

engine_startup=$(startup_ms ixo "$engine" "$scratch/ball.ixo") || exit 1
floor_startup=$(startup_ms gtk-floor env GDK_GL=disable "$floor") || exit 1
read -r engine_cpu engine_wakeups engine_rss engine_private < <(idle_figures ixo "$engine" "$scratch/idle.ixo") || exit 1
read -r many_cpu many_wakeups many_rss many_private < <(idle_figures ixo "$engine" "$scratch/idle10.ixo") || exit 1
read -r pointer_cpu pointer_wakeups pointer_rss pointer_private \
  < <(idle_figures ixo "$engine" "$scratch/pointer_idle.ixo") || exit 1
read -r floor_cpu floor_wakeups floor_rss floor_private < <(idle_figures gtk-floor env GDK_GL=disable "$floor") || exit 1
[[ -n "$engine_rss" && -n "$floor_rss" ]] || exit 1

echo "desktop on $DISPLAY (Xvfb 1024x768x24, openbox); start-up median of $runs, idle over $idle_seconds s"
row() { printf '%-34s %12s %10s %12s %9s %11s\n' "$@"; }
row "program" "start-up ms" "idle CPU %" "wake-ups/s" "RSS KB" "private KB"
row "ixoengine, ball (start-up)" "$engine_startup" "" "" "" ""
row "ixoengine, idle object, 1 window" "" "$engine_cpu" "$engine_wakeups" "$engine_rss" "$engine_private"
row "ixoengine, idle object, 10 windows" "" "$many_cpu" "$many_wakeups" "$many_rss" "$many_private"
row "ixoengine, idle, pointer handlers" "" "$pointer_cpu" "$pointer_wakeups" "$pointer_rss" "$pointer_private"
row "gtk_floor (idle GTK 3 window)" "$floor_startup" "$floor_cpu" "$floor_wakeups" "$floor_rss" "$floor_private"
awk -v er="$engine_rss" -v fr="$floor_rss" -v ep="$engine_private" -v fp="$floor_private" \
  'BEGIN {printf "ixoengine idle / gtk_floor: RSS %.2f, private %.2f\n", er / fr, ep / fp}' 
# An idle floor often wakes not at all, so its wake-ups and CPU are compared
# as a ratio only when they are above 0, and otherwise as the difference.
compare() {
  awk -v e="$2" -v f="$3" -v what="$1" -v unit="$4" \
    'BEGIN {if (f > 0) printf "%s %.2f", what, e / f; else printf "%s +%.2f%s", what, e - f, unit}'
}
echo "ixoengine with pointer handlers / gtk_floor:" \
  "$(compare "wake-ups" "$pointer_wakeups" "$floor_wakeups" /s), $(compare CPU "$pointer_cpu" "$floor_cpu" " %")"
if [[ -s "$scratch/stderr" ]]; then
  echo "standard error of the runs:"
  sort "$scratch/stderr" | uniq -c | head -n 10
fi
