#!/usr/bin/env bash
# Compares the script interpreter with Tcl 8.6 and Lua 5.4 on the workloads in
# bench/interpreter/ (NAME.ixs, NAME.tcl and NAME.lua doing the same work).
#
# Run from anywhere after building (it builds nothing itself):
#   make build && bench/run_interpreter_bench.sh            # uses build/
#   bench/run_interpreter_bench.sh build-release            # another build dir
#   RUNS=5 bench/run_interpreter_bench.sh                   # more runs per side
#   SIZES="1 4" bench/run_interpreter_bench.sh              # other sizes
#   BASELINE=/path/to/ixoengine bench/run_interpreter_bench.sh   # adds another engine build
#
# Every workload runs at each size (1x, 4x and 16x by default): our script is
# rewritten with "&size = s(N)" for its line "&size = s(1)", Tcl and Lua take N
# as their argument. The ratios at growing sizes show whether our time grows as
# theirs does.
# Each side runs RUNS times (default 3), taking turns, and the least processor
# time is shown: the least disturbed by other work on the machine. It includes
# process start-up, which the "startup" row measures on its own.
# Every side must store the same result (ours: the variable "result" from
# --dump-vars; Tcl and Lua: the last line they print). Exits 1 when any result
# differs or a run fails, 2 when the engine, tclsh or lua5.4 is missing.
set -u

repo_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-build}"
[[ "$build_dir" = /* ]] || build_dir="$repo_dir/$build_dir"
engine="$build_dir/app/ixoengine"
baseline="${BASELINE:-}"
workload_dir="$repo_dir/bench/interpreter"
runs="${RUNS:-3}"
sizes=(${SIZES:-1 4 16})
workloads=(startup count_loop nested_conditions nested_commands string_building string_growth array_sort recursion)

if [[ ! -x "$engine" ]]; then
  echo "no engine at $engine: build first (make build)" >&2
  exit 2
fi
if [[ -n "$baseline" && ! -x "$baseline" ]]; then
  echo "no baseline engine at $baseline" >&2
  exit 2
fi
for program in tclsh lua5.4; do
  if ! command -v "$program" >/dev/null; then
    echo "$program not found: install the Debian packages tcl and lua5.4" >&2
    exit 2
  fi
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Runs a command once with its output in $scratch/SIDE.out and SIDE.err and
# prints the processor time it took (user and system) in milliseconds; returns
# 1 when the command fails. Processor time rather than wall time: on a machine
# shared with other work a run also waits for a processor, and that wait says
# nothing about the program.
time_ms() {
  local side=$1 TIMEFORMAT='%3U %3S'
  shift
  { time "$@" >"$scratch/$side.out" 2>"$scratch/$side.err"; } 2>"$scratch/$side.time" || return 1
  awk '{ printf "%d\n", ($1 + $2) * 1000 }' "$scratch/$side.time"
}

smallest() { printf '%s\n' "$@" | sort -n | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'; }

# Our script at a size: a copy with its "&size = s(1)" line rewritten.
sized_script() {
  local name=$1 size=$2 script="$scratch/$1-$2.ixs"
  sed "s/^\([[:space:]]*\)&size = s(1)\$/\1\&size = s($size)/" "$workload_dir/$name.ixs" >"$script"
  if [[ "$size" != 1 ]] && ! grep -q "&size = s($size)\$" "$script"; then
    echo "$name.ixs has no line \"&size = s(1)\"" >&2
    return 1
  fi
  echo "$script"
}

sides=(ours tcl lua)
header=(workload size "ours (ms)" "tcl (ms)" "lua (ms)" "ours/tcl" "ours/lua")
if [[ -n "$baseline" ]]; then
  sides+=(base)
  header+=("base (ms)" "ours/base")
fi
printf '%-18s %5s %10s %10s %10s %9s %9s' "${header[@]:0:7}"
[[ -n "$baseline" ]] && printf ' %10s %9s' "${header[@]:7:2}"
printf '\n'

failed=0
for name in "${workloads[@]}"; do
  for size in "${sizes[@]}"; do
    # Start-up does not grow: it runs once, at size 1.
    if [[ "$name" = startup ]]; then
      [[ "$size" != "${sizes[0]}" ]] && continue
      size=1
    fi
    script=$(sized_script "$name" "$size") || { failed=1; continue; }
    # The sides take turns so that a change in machine load hits all alike.
    declare -A times=()
    broken=""
    for ((run = 0; run < runs; run++)); do
      for side in "${sides[@]}"; do
        case $side in
          ours) command=("$engine" --headless --dump-vars "$script") ;;
          base) command=("$baseline" --headless --dump-vars "$script") ;;
          tcl) command=(tclsh "$workload_dir/$name.tcl" "$size") ;;
          lua) command=(lua5.4 "$workload_dir/$name.lua" "$size") ;;
        esac
        ms=$(time_ms "$side" "${command[@]}") || { broken=$side; break 2; }
        times[$side]+="$ms "
      done
    done
    if [[ -n "$broken" ]]; then
      echo "$name x$size: the $broken side failed: $(head -c 300 "$scratch/$broken.err")" >&2
      failed=1
      unset times
      continue
    fi
    # Error reports go to standard error; a script that reports one did not do its work.
    for side in ours base; do
      if [[ -s "$scratch/$side.err" ]]; then
        echo "$name x$size: the $side script reported errors: $(head -c 300 "$scratch/$side.err")" >&2
        failed=1
      fi
    done

    declare -A best=()
    for side in "${sides[@]}"; do best[$side]=$(smallest ${times[$side]}); done
    printf '%-18s %4sx %10s %10s %10s %9s %9s' "$name" "$size" "${best[ours]}" "${best[tcl]}" "${best[lua]}" \
      "$(ratio "${best[ours]}" "${best[tcl]}")" "$(ratio "${best[ours]}" "${best[lua]}")"
    [[ -n "$baseline" ]] && printf ' %10s %9s' "${best[base]}" "$(ratio "${best[ours]}" "${best[base]}")"
    printf '\n'

    expected=$(tail -n 1 "$scratch/tcl.out")
    for side in "${sides[@]}"; do
      case $side in
        ours | base) result=$(sed -n 's/^result\[0\]=//p' "$scratch/$side.out") ;;
        *) result=$(tail -n 1 "$scratch/$side.out") ;;
      esac
      if [[ "$result" != "$expected" ]]; then
        echo "$name x$size: results differ: $side '$result', tcl '$expected'" >&2
        failed=1
      fi
    done
    unset times best
  done
done
exit "$failed"
