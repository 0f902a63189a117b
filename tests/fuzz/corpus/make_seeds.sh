#!/usr/bin/env bash
# Remakes the generated seeds of the fuzz corpus with the project's own tools:
# ixo asm and ixo build, the headless engine drawing and saving pictures, and
# seeds.py for the damaged and re-coded variants. The hand-written sources in
# fuzz_source/ and the expression table in seeds.py are the inputs; everything
# else is replaced. Needs a normal build (make build), python3 and jpegtran
# (Debian package libjpeg-turbo-progs).
#
#   tests/fuzz/corpus/make_seeds.sh [BUILD_DIR]
set -euo pipefail
corpus=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$corpus/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
ixo=$build/tools/ixo
engine=$build/app/ixoengine
seeds="python3 $corpus/seeds.py"
command -v jpegtran > /dev/null || { echo "make_seeds.sh: jpegtran is missing (apt-get install libjpeg-turbo-progs)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The engine keeps settings and extraction folders here, not in the user's home.
export IXO_HOME=$work/home TMPDIR=$work/tmp
mkdir -p "$TMPDIR"

fresh() {
  rm -rf "${corpus:?}/$1"
  mkdir -p "$corpus/$1"
}

# Sources: the hand-written ones stay; the committed examples and test objects are copied in.
for source in $(git -C "$root" ls-files 'examples/*/identity.ixs' 'tests/objects/*/identity.ixs'); do
  folder=$(dirname "$source")
  kind=$(basename "$(dirname "$folder")")
  cp "$root/$source" "$corpus/fuzz_source/${kind%s}_$(basename "$folder").ixs"
done

# Script files: every source that assembles, and a few damaged ones.
fresh fuzz_script
for source in "$corpus"/fuzz_source/*.ixs; do
  name=$(basename "$source" .ixs)
  case $name in error_*) continue ;; esac
  "$ixo" asm "$source" -o "$corpus/fuzz_script/$name.vexe" > /dev/null
done
$seeds scripts "$corpus/fuzz_script"

# Expressions and conditions, cut out of assembled lines.
fresh fuzz_expression
$seeds expression-source "$work/expressions.ixs"
"$ixo" asm "$work/expressions.ixs" -o "$work/expressions.vexe" > /dev/null
$seeds expressions "$work/expressions.vexe" "$corpus/fuzz_expression"

# Pictures: saved by the engine, re-coded by jpegtran and seeds.py.
fresh fuzz_pictures
mkdir "$work/pictures"
(cd "$work/pictures" && "$engine" --headless "$corpus/pictures.ixs")
for depth in 1 4 8 15 16 24 32; do cp "$work/pictures/bmp_${depth}bit.bmp" "$corpus/fuzz_pictures/"; done
cp "$work/pictures"/jpeg_colour_q75.jpg "$work/pictures"/jpeg_grey_q50.jpg "$corpus/fuzz_pictures/"
jpeg=$work/pictures/jpeg_colour_q75.jpg
jpegtran -progressive "$jpeg" > "$corpus/fuzz_pictures/jpeg_progressive.jpg"
jpegtran -restart 1 "$jpeg" > "$corpus/fuzz_pictures/jpeg_restart_markers.jpg"
jpegtran -arithmetic "$jpeg" > "$corpus/fuzz_pictures/jpeg_arithmetic.jpg"
jpegtran -optimize -copy none "$jpeg" > "$corpus/fuzz_pictures/jpeg_optimized_tables.jpg"
head -c 500 "$jpeg" > "$corpus/fuzz_pictures/jpeg_truncated.jpg"
$seeds pictures "$work/pictures" "$corpus/fuzz_pictures"

# Cursors: the icon seeds as static cursors and as frames of animated ones.
fresh fuzz_cursor_files
$seeds cursors "$corpus/fuzz_pictures" "$corpus/fuzz_cursor_files"

# A package of a small object: its script, text that compresses well, every
# byte value, and a picture stored as it is; then damaged variants of it.
fresh fuzz_package
object=$work/object
mkdir "$object"
cp "$root/examples/hello/identity.ixs" "$object/"
for i in $(seq 12); do echo "line $i of the notes, the same words again and again"; done > "$object/notes.txt"
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 2)' > "$object/bytes.dat"
cp "$work/pictures/bmp_1bit.bmp" "$object/small.bmp"
cp "$work/pictures/jpeg_grey_q50.jpg" "$object/picture.jpg"
"$ixo" build "$object" -o "$corpus/fuzz_package/object_hello.ixo" > /dev/null
mkdir "$work/script_only"
cp "$root/tests/objects/idle/identity.ixs" "$work/script_only/"
"$ixo" build "$work/script_only" -o "$corpus/fuzz_package/object_script_only.ixo" > /dev/null
$seeds packages "$corpus/fuzz_package/object_hello.ixo" "$corpus/fuzz_package"

# Compressed streams: the package's compressed entries, and damaged streams.
fresh fuzz_expand
$seeds streams "$corpus/fuzz_package/object_hello.ixo" "$corpus/fuzz_expand"

du -sh --apparent-size "$corpus"
