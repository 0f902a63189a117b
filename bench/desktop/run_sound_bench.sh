#!/usr/bin/env bash
# The sound family's cost, each figure beside its floor. Starts its own Xvfb
# and openbox on a free display and ends them when done.
#
# Run from anywhere after building (it builds nothing itself):
#   make build && bench/desktop/run_sound_bench.sh          # uses build/
#   bench/desktop/run_sound_bench.sh build-release          # another build dir
#   RUNS=9 PLAY_SECONDS=20 bench/desktop/run_sound_bench.sh
#
# It measures:
#   to window     median of RUNS launches (default 5) of the idle object, which
#                 plays nothing, from launching to its window being mapped:
#                 once with the media module beside the engine and once
#                 without it (the engine and its modules copied into two
#                 folders, the media module left out of one), launched in
#                 turns. The module is loaded only at the first sound, so the
#                 two should be equal.
#   RSS           VmRSS, settled: of the idle object with and without the
#                 module, and of the bench/desktop/sound object, which plays a
#                 20 s Ogg Vorbis file (made here with gst-launch-1.0) on a
#                 channel over and over, against the idle object.
#   CPU           CPU time (all threads, in ns) over PLAY_SECONDS
#                 (default 10) while playing, from 2 s after the start: the
#                 sound object against gst-launch-1.0 playing the same file
#                 with playbin, both into "fakesink sync=true" (the engine's
#                 sink is set by IXO_AUDIO_SINK), so that both decode in real
#                 time and no sound card or server is needed. Goal: <= 1.2.
#   media loaded  whether the media module and GStreamer are in the engine's
#                 memory.
# Needs xvfb, openbox, xdotool and gstreamer1.0-tools with the base plugins
# (scripts/install-deps.sh installs them).
# Exits 2 when something is missing, 1 when a run fails.
set -u

repo_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="${1:-build}"
[[ "$build_dir" = /* ]] || build_dir="$repo_dir/$build_dir"
engine="$build_dir/app/ixoengine"
media_module="$build_dir/app/ixoengine-media.so"
ixo="$build_dir/tools/ixo"
runs="${RUNS:-5}"
play_seconds="${PLAY_SECONDS:-10}"
idle_seconds=2
sink="fakesink sync=true"

source "$repo_dir/bench/desktop/desktop_bench_common.sh"
require_built "$engine" "$ixo"
if [[ ! -f "$media_module" ]]; then
  echo "no $media_module: build first (make build)" >&2
  exit 2
fi
if ! command -v gst-launch-1.0 >/dev/null; then
  echo "gst-launch-1.0 not found: run scripts/install-deps.sh" >&2
  exit 2
fi
start_bench_desktop

# The engine beside its modules, twice: with the media module and without it.
# Each copy finds its modules in its own folder only.
for copy in with without; do
  mkdir -p "$scratch/$copy/bin"
  cp "$engine" "$build_dir"/app/ixoengine-*.so "$scratch/$copy/bin/"
done
rm "$scratch/without/bin/$(basename "$media_module")"
engine_with="$scratch/with/bin/ixoengine"
engine_without="$scratch/without/bin/ixoengine"

# A 20 s tone as Ogg Vorbis, packed into the sound object.
cp -r "$repo_dir/bench/desktop/sound" "$scratch/sound"
gst-launch-1.0 -q audiotestsrc num-buffers=862 wave=sine freq=440 ! audio/x-raw,rate=44100,channels=2 ! \
  audioconvert ! vorbisenc ! oggmux ! filesink location="$scratch/sound/tone.ogg" || exit 1
"$ixo" build "$repo_dir/tests/objects/idle" -o "$scratch/idle.ixo" >/dev/null || exit 1
"$ixo" build "$scratch/sound" -o "$scratch/sound.ixo" >/dev/null || exit 1
xdotool mousemove 1000 740

# "yes" when process $1 has the media module or GStreamer mapped.
media_loaded() {
  grep -qE 'ixoengine-media\.so|libgstreamer-1\.0' "/proc/$1/maps" && echo yes || echo no
}

# CPU time in ns of the threads of process $1 (the scheduler's own count,
# finer than the 10 ms ticks of /proc/PID/stat), and the threads' ids.
thread_cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {print n + 0}'; }
thread_ids() { ls /proc/"$1"/task 2>/dev/null | sort -n | tr '\n' ' '; }

# Prints "CPU_SECONDS RSS_KB MEDIA" of process $1 over play_seconds from 2 s on.
# A thread that ends within the time takes its count along: then the process's
# ticks are used instead.
playing_figures() {
  local pid=$1 ns0 ns1 ticks0 ticks1 threads0 rss media
  sleep 2  # past the first paint and the start of playing
  threads0=$(thread_ids "$pid") ns0=$(thread_cpu_ns "$pid") ticks0=$(cpu_ticks "$pid")
  sleep "$play_seconds"
  ns1=$(thread_cpu_ns "$pid") ticks1=$(cpu_ticks "$pid")
  [[ "$(thread_ids "$pid")" == "$threads0" ]] || ns0=""
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  media=$(media_loaded "$pid")
  awk -v ns0="$ns0" -v ns1="$ns1" -v t=$((ticks1 - ticks0)) -v hz="$(getconf CLK_TCK)" -v rss="$rss" \
    -v media="$media" 'BEGIN {printf "%.3f %d %s\n", ns0 == "" ? t / hz : (ns1 - ns0) / 1e9, rss, media}'
}

# Prints "RSS_KB MEDIA" of a settled run of: TITLE COMMAND...
settled_figures() {
  local title=$1 pid rss media
  shift
  launch "$title" "$@" || return 1
  pid=$launched
  sleep "$idle_seconds"
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  media=$(media_loaded "$pid")
  stop "$pid"
  echo "$rss $media"
}

export IXO_AUDIO_SINK="$sink"
# The two copies take turns, so that the machine's other work weighs on both alike.
with_times=() without_times=()
for ((turn = 0; turn < runs; turn++)); do
  with_times+=("$(runs=1 startup_ms ixo "$engine_with" "$scratch/idle.ixo")") || exit 1
  without_times+=("$(runs=1 startup_ms ixo "$engine_without" "$scratch/idle.ixo")") || exit 1
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
with_window=$(median "${with_times[@]}")
without_window=$(median "${without_times[@]}")
read -r with_rss with_media < <(settled_figures ixo "$engine_with" "$scratch/idle.ixo") || exit 1
read -r without_rss without_media < <(settled_figures ixo "$engine_without" "$scratch/idle.ixo") || exit 1

launch playing "$engine_with" "$scratch/sound.ixo" || exit 1
read -r engine_cpu playing_rss playing_media < <(playing_figures "$launched") || exit 1
stop "$launched"

gst-launch-1.0 -q playbin uri="file://$scratch/sound/tone.ogg" audio-sink="$sink" video-sink=fakesink \
  >/dev/null 2>>"$scratch/stderr" &
floor=$!
read -r floor_cpu floor_rss floor_media < <(playing_figures "$floor") || exit 1
stop "$floor"
[[ -n "$with_rss" && -n "$without_rss" && -n "$playing_rss" && -n "$floor_rss" ]] || exit 1

echo "desktop on $DISPLAY (Xvfb 1024x768x24, openbox); times are medians of $runs runs;" \
  "CPU over $play_seconds s of playing into \"$sink\""
row() { printf '%-40s %12s %9s %8s %13s\n' "$@"; }
row "program" "to window ms" "RSS KB" "CPU s" "media loaded"
row "ixoengine, idle object, media module" "$with_window" "$with_rss" "" "$with_media"
row "ixoengine, idle object, no media module" "$without_window" "$without_rss" "" "$without_media"
row "ixoengine, sound object playing" "" "$playing_rss" "$engine_cpu" "$playing_media"
row "gst-launch-1.0 playbin, same file" "" "$floor_rss" "$floor_cpu" ""
awk -v tw="$with_window" -v tn="$without_window" -v rw="$with_rss" -v rn="$without_rss" -v rp="$playing_rss" \
  -v ce="$engine_cpu" -v cf="$floor_cpu" 'BEGIN {
    printf "idle object, module / no module: to window %.2f, RSS %.2f\n", tw / tn, rw / rn
    printf "sound object playing / idle object: RSS %.2f\n", rp / rw
    if (cf > 0) printf "sound object / gst-launch-1.0 playbin: CPU %.2f (goal <= 1.2)\n", ce / cf
    else print "sound object / gst-launch-1.0 playbin: CPU n/a (gst-launch-1.0 took no measurable CPU)"
  }'
if [[ "$playing_media" != yes ]]; then
  echo "the sound object did not load the media module: it played nothing, and its figures are of no sound"
fi
if [[ -s "$scratch/stderr" ]]; then
  echo "standard error of the runs:"
  sort "$scratch/stderr" | uniq -c | head -n 10
fi
