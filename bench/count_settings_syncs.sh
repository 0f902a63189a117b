#!/usr/bin/env bash
# Counts the disk syncs (fsync and fdatasync) of saving window positions into
# the settings store: headless runs whose load event saves 0, 1 and 11
# positions, each with all four values new, into a database an earlier run made
# and into a fresh one. The difference between the 1 and 11 rows, divided by
# ten, is what one save costs; the 0 row is opening and closing the store.
#
#   bench/count_settings_syncs.sh [BUILD_DIR]      # uses build/ by default
#
# Needs strace. Builds nothing itself; keeps its settings in a scratch folder.
set -u

repo_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-build}"
[[ "$build_dir" = /* ]] || build_dir="$repo_dir/$build_dir"
engine="$build_dir/app/ixoengine"
if [[ ! -x "$engine" ]]; then
  echo "no engine at $engine: build first (make build)" >&2
  exit 2
fi
if ! command -v strace >/dev/null; then
  echo "strace is missing" >&2
  exit 2
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# A script saving $1 positions; $2 shifts every value, so that two scripts
# with different shifts change each value they save.
position_script() {
  echo "event.load()"
  for ((i = 1; i <= $1; ++i)); do
    local v=$(($2 + i))
    echo "  window.main.pos.now($v, $v, $((v + 64)), $((v + 64)))"
    echo "  window.main.pos.save(p$i)"
  done
  echo "event.end()"
}

# The syncs of one headless run of the script $1.
count_syncs() {
  IXO_HOME="$scratch/home" strace -f -c -e trace=fsync,fdatasync "$engine" --headless --run-for 100 "$1" 2>&1 \
    >/dev/null | awk '$NF == "total" { total = $(NF - 1) } END { print total + 0 }'
}

printf '%-6s %-22s %s\n' saves "existing database" "fresh database"
for saves in 0 1 11; do
  position_script "$saves" 0 >"$scratch/first.ixs"
  position_script "$saves" 500 >"$scratch/again.ixs"
  rm -rf "$scratch/home"
  IXO_HOME="$scratch/home" "$engine" --headless --run-for 100 "$scratch/first.ixs" >/dev/null
  existing=$(count_syncs "$scratch/again.ixs")
  rm -rf "$scratch/home"
  fresh=$(count_syncs "$scratch/again.ixs")
  printf '%-6s %-22s %s\n' "$saves" "$existing" "$fresh"
done
