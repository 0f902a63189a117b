#!/usr/bin/env bash
# Runs every fuzz target for a short time on a copy of its seed corpus
# (tests/fuzz/corpus/<target>/), one after the other, and fails when any of them
# finds a crash, a leak or a timeout. Each target works in its own folder under
# OUT_DIR: the corpus copy libFuzzer adds to, the saved inputs that failed, its
# log, and a home, temporary folder and working folder of its own, so that
# settings, extraction folders and pictures a script saves stay in there.
#
#   tests/fuzz/fuzz_ci.sh BUILD_DIR OUT_DIR SECONDS TIMEOUT RSS_MB [TARGET...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out=$2
seconds=$3
timeout=$4
rss_mb=$5
shift 5
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
  targets=(fuzz_script fuzz_expression fuzz_source fuzz_expand fuzz_package fuzz_pictures fuzz_cursor_files fuzz_tree_text)

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
failed=()
for target in "${targets[@]}"; do
  binary=$build/tests/fuzz/$target
  seeds=$here/corpus/$target
  work=$out/$target
  if [ ! -x "$binary" ] || [ ! -d "$seeds" ]; then
    echo "fuzz-ci: $target: no binary at $binary or no seeds at $seeds"
    failed+=("$target")
    continue
  fi
  mkdir -p "$work/home" "$work/tmp" "$work/cwd" "$work/crashes"
  cp -r "$seeds" "$work/corpus"
  started=$SECONDS
  # Undefined behaviour stops the run as a crash does, as it does in make sanitize-test.
  (cd "$work/cwd" && HOME=$work/home IXO_HOME=$work/home TMPDIR=$work/tmp \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$binary" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_mb" \
    -artifact_prefix="$work/crashes/" -print_final_stats=1 "$work/corpus") > "$work/log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
  coverage=$(grep -o 'cov: [0-9]*' "$work/log" | tail -1)
  if [ $status -eq 0 ]; then
    echo "fuzz-ci: $target: ok, ${runs:-?} runs in $((SECONDS - started)) s, ${coverage:-cov: ?}, corpus $(ls "$work/corpus" | wc -l) inputs"
    continue
  fi
  failed+=("$target")
  echo "fuzz-ci: $target FAILED (exit $status) after $((SECONDS - started)) s; log: $work/log"
  # What went wrong, and the first frames of the first stack that are not the
  # standard library's or the fuzzer's.
  awk '/ERROR:|runtime error:|^SUMMARY:|Direct leak/ { print "  " $0; if (!seen) stack = seen = 1; next }
       stack && /^ *#[0-9]+ / { if ($0 !~ /\/usr\/|fuzzer::|libc_start|_start /) { print "  " $0; if (++shown == 8) stack = 0 }; next }
       stack && shown && /^$/ { stack = 0 }' "$work/log" | head -24
  for input in "$work"/crashes/*; do
    [ -e "$input" ] && echo "  input saved at $input"
  done
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz-ci: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz-ci: all ${#targets[@]} targets ran ${seconds} s each without a finding"
