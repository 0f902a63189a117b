#!/usr/bin/env bash
# ixo build keeps an object's identity in the folder's manifest: the first build
# writes it with a fresh object id, later builds reuse it, options change it,
# and a manifest it cannot read or a field too long stops the build unharmed.
set -euo pipefail
ixo=$1
example=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() { "$ixo" list "$1" | sed -n "s/^$2: *//p"; }

mkdir "$work/object"
cp "$example/identity.ixs" "$work/object/"

"$ixo" build "$work/object" -o "$work/first.ixo" > /dev/null
[ -f "$work/object/manifest.txt" ] || { echo "no manifest written"; exit 1; }
id=$(field "$work/first.ixo" "object id")
[ ${#id} -eq 16 ] || { echo "object id '$id'"; exit 1; }
grep -qx "object-id = $id" "$work/object/manifest.txt"
[ "$(field "$work/first.ixo" "short note")" = object ]
if "$ixo" list "$work/first.ixo" | grep -q manifest.txt; then echo "the manifest was packed"; exit 1; fi

"$ixo" build "$work/object" -o "$work/second.ixo" > /dev/null
[ "$(field "$work/second.ixo" "object id")" = "$id" ] || { echo "a rebuild drew a new object id"; exit 1; }

# Options set fields and are kept for the next build.
"$ixo" build "$work/object" -o "$work/third.ixo" --note "Clock" --family-id FAM1 --long-note "A clock, é" > /dev/null
"$ixo" build "$work/object" -o "$work/fourth.ixo" > /dev/null
[ "$(field "$work/fourth.ixo" "short note")" = Clock ]
[ "$(field "$work/fourth.ixo" "family id")" = FAM1 ]
[ "$(field "$work/fourth.ixo" "object id")" = "$id" ]
grep -qx "long-note = A clock, é" "$work/object/manifest.txt"

# Refused without touching the manifest or building: a field too long for the
# header, a character the header cannot hold, a line the manifest does not know.
cp "$work/object/manifest.txt" "$work/kept.txt"
refuse() {
  local what=$1 expected=$2; shift 2
  if "$ixo" build "$work/object" -o "$work/refused.ixo" "$@" > /dev/null 2> "$work/err"; then
    echo "$what: built"; exit 1
  fi
  grep -q "$expected" "$work/err" || { echo "$what: $(cat "$work/err")"; exit 1; }
  [ ! -e "$work/refused.ixo" ] || { echo "$what: a package was written"; exit 1; }
  cmp -s "$work/object/manifest.txt" "$work/kept.txt" || { echo "$what: the manifest changed"; exit 1; }
}
refuse "long note" "longer than 50 characters" --note "$(printf 'x%.0s' {1..51})"
refuse "emoji" "holds a character" --creator "🙂"
printf 'colour = red\n' >> "$work/object/manifest.txt"
cp "$work/object/manifest.txt" "$work/kept.txt"
refuse "unknown line" "manifest.txt:9: expected one of"
echo "object identity: ok"
