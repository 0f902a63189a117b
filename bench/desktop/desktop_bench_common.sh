# What the desktop benchmarks share: a desktop of their own (Xvfb and openbox
# on a free display, ended with the script) and the measurements they take of
# the programs they start on it. Sourced by run_desktop_bench.sh and
# run_browser_bench.sh, which set runs (and idle_seconds, for idle_figures);
# start_bench_desktop sets DISPLAY and scratch.

# Fails unless every program given was built.
require_built() {
  local program
  for program in "$@"; do
    if [[ ! -x "$program" ]]; then
      echo "no $program: build first (make build)" >&2
      exit 2
    fi
  done
}

# Ends what start_bench_desktop started, the last started first.
end_bench_desktop() {
  local i pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$scratch"
}

# Starts the desktop: Xvfb on a free display with openbox, both ended when the
# script ends, and a scratch folder for the runs' files, removed then.
start_bench_desktop() {
  local tool
  for tool in Xvfb openbox xdotool xprop; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool not found: run scripts/install-deps.sh" >&2
      exit 2
    fi
  done

  scratch="$(mktemp -d)"
  pids=()
  trap end_bench_desktop EXIT
  trap 'exit 130' INT TERM

  # Xvfb writes the display number it took to the descriptor it is given.
  exec {display_fd}>"$scratch/display"
  Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp -wr >"$scratch/xvfb.log" 2>&1 &
  pids+=($!)
  exec {display_fd}>&-
  for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.05; done
  [[ -s "$scratch/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$scratch/display")"
  export TMPDIR="$scratch/tmp" IXO_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
  mkdir -p "$TMPDIR"
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
}

now_ns() { date +%s%N; }

# Waits until process $1 has a mapped window titled $2; fails after 10 s.
wait_window() {
  local deadline=$(($(now_ns) + 10000000000))
  until xdotool search --onlyvisible --pid "$1" --name "^$2\$" >/dev/null 2>&1; do
    kill -0 "$1" 2>/dev/null || return 1
    (($(now_ns) < deadline)) || return 1
  done
}

stop() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# Starts COMMAND... and waits for its window titled TITLE: launched is then its
# process id. Fails, ending it, when no such window came.
launch() {
  local title=$1
  shift
  "$@" >/dev/null 2>>"$scratch/stderr" &
  launched=$!
  if ! wait_window "$launched" "$title"; then
    echo "no window from $*" >&2
    stop "$launched"
    return 1
  fi
}

# Prints the median start-up time in ms of RUNS launches of: TITLE COMMAND...
startup_ms() {
  local title=$1 times=() start
  shift
  for ((run = 0; run < runs; run++)); do
    start=$(now_ns)
    launch "$title" "$@" || return 1
    times+=($((($(now_ns) - start) / 1000000)))
    stop "$launched"
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# CPU ticks (user + system, all threads) and context switches (all threads).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n}'; }

# Prints "CPU% WAKEUPS/s RSS_KB PRIVATE_KB" of a settled idle process: TITLE COMMAND...
idle_figures() {
  local title=$1 pid ticks0 switches0 ticks1 switches1 rss private hz
  shift
  launch "$title" "$@" || return 1
  pid=$launched
  sleep 2  # past the first paint and the window manager's placing
  ticks0=$(cpu_ticks "$pid") switches0=$(switches "$pid")
  sleep "$idle_seconds"
  ticks1=$(cpu_ticks "$pid") switches1=$(switches "$pid")
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  private=$(awk '/^Private_(Clean|Dirty)/ {n += $2} END {print n}' "/proc/$pid/smaps_rollup")
  stop "$pid"
  hz=$(getconf CLK_TCK)
  awk -v t=$((ticks1 - ticks0)) -v s=$((switches1 - switches0)) -v hz="$hz" -v secs="$idle_seconds" -v rss="$rss" \
    -v private="$private" 'BEGIN {printf "%.2f %.1f %d %d\n", 100 * t / hz / secs, s / secs, rss, private}'
}

