#!/usr/bin/env bash
# The Debian package as cpack makes it from this build, in a folder of its own:
# exactly the files it should hold, with their modes and owners; no maintainer
# scripts; dependencies that include the libraries the engine opens at run time;
# installed programs that run and carry no build-tree RPATH; manual pages that
# groff renders without a warning; a valid desktop entry and MIME package; and
# no lintian error.
#   debian_package.sh BUILD/CPackConfig.cmake SOURCE_DIR
set -uo pipefail
config=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

if ! cpack --config "$config" -G DEB -B "$work/out" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
debs=("$work"/out/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == ixoengine ]] || fail "package name $(field Package)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "architecture $(field Architecture)"
version=$(field Version)
# A native package: a valid version without a Debian revision.
dpkg --validate-version "$version" 2> /dev/null && [[ $version != *-* ]] || fail "version $version"

# Every file of the package, with its mode and owner: nothing more, nothing less
# (no test, benchmark, example or test library), and every folder 0755.
expected=(
  "-rwxr-xr-x root/root ./usr/bin/ixo"
  "-rwxr-xr-x root/root ./usr/bin/ixoengine"
  "-rw-r--r-- root/root ./usr/lib/ixoengine/ixoengine-browser.so"
  "-rw-r--r-- root/root ./usr/lib/ixoengine/ixoengine-desktop.so"
  "-rw-r--r-- root/root ./usr/lib/ixoengine/ixoengine-media.so"
  "-rw-r--r-- root/root ./usr/share/applications/ixoengine.desktop"
  "-rw-r--r-- root/root ./usr/share/doc/ixoengine/changelog.gz"
  "-rw-r--r-- root/root ./usr/share/doc/ixoengine/copyright"
  "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/ixoengine.svg"
  "-rw-r--r-- root/root ./usr/share/man/man1/ixo.1.gz"
  "-rw-r--r-- root/root ./usr/share/man/man1/ixoengine.1.gz"
  "-rw-r--r-- root/root ./usr/share/mime/packages/ixoengine.xml"
)
dpkg-deb --contents "$deb" > "$work/contents"
awk '$1 !~ /^d/ { print $1, $2, $6 }' "$work/contents" | sort > "$work/files"
printf '%s\n' "${expected[@]}" | sort > "$work/expected"
if ! diff -u "$work/expected" "$work/files" > "$work/files.diff"; then
  fail "the package's files differ from the expected ones (- missing, + unexpected):"
  sed -n '3,$p' "$work/files.diff"
fi
awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root") { print "FAIL: folder", $6, $1, $2 }' "$work/contents" |
  grep . && failed=1

# The desktop's caches are refreshed by triggers, and the module needs no
# ldconfig: the package runs no script of its own.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E '(pre|post)(inst|rm)$')
[[ -z $scripts ]] || fail "maintainer scripts in the package: $scripts"

# dpkg-shlibdeps saw the programs and the module (GTK is linked by the module
# only); every library the sources open by name at run time is a dependency too.
depends=$(field Depends)
required=(libc6 libgtk-3-0)
sonames=$(grep -rhoE '"lib[A-Za-z0-9_.+-]+\.so\.[0-9]+"' --include='*.cpp' --include='*.h' --exclude-dir=tests \
             --exclude-dir=bench --exclude-dir='build*' --exclude-dir=.git "$source_dir" | tr -d '"' | sort -u)
for soname in $sonames; do
  owner=$(dpkg -S "$soname" 2> /dev/null | head -n 1 | cut -d: -f1)
  if [[ -z $owner ]]; then
    fail "no installed package holds $soname, which the engine opens at run time"
  else
    required+=("$owner")
  fi
done
for package in "${required[@]}"; do
  grep -Eq "(^|, )$package( |,|$)" <<< "$depends" || fail "Depends lacks $package: $depends"
done

# The installed programs run, and no build-tree RPATH came with them.
dpkg-deb --extract "$deb" "$work/root"
"$work/root/usr/bin/ixoengine" --version | grep -Eq '^ixoengine 252 \(build ' || fail "the installed ixoengine --version"
"$work/root/usr/bin/ixo" --help | grep -q '^usage:' || fail "the installed ixo --help"
for elf in usr/bin/ixoengine usr/bin/ixo usr/lib/ixoengine/ixoengine-desktop.so usr/lib/ixoengine/ixoengine-browser.so \
           usr/lib/ixoengine/ixoengine-media.so; do
  readelf -d "$work/root/$elf" | grep -Eq 'RPATH|RUNPATH' && fail "$elf carries a library search path"
done

# Manual pages that render without a single warning.
for page in ixoengine ixo; do
  warnings=$(zcat "$work/root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [[ -z $warnings ]] || fail "groff warns about $page.1: $warnings"
done

# A desktop entry with its placeholders filled in, which the desktop accepts,
# and a MIME package that declares the two file types (when they were packed at
# all: their absence is reported above).
entry=$work/root/usr/share/applications/ixoengine.desktop
if [[ -f $entry ]]; then
  grep -q '@[A-Z_]*@' "$entry" && fail "placeholders left in the desktop entry: $(grep '@[A-Z_]*@' "$entry")"
  grep -Eq '^Exec=ixoengine( |$)' "$entry" || fail "the desktop entry does not start ixoengine: $(grep '^Exec' "$entry")"
  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$entry" > "$work/validate" 2>&1 || { fail "desktop-file-validate:"; cat "$work/validate"; }
  else
    echo "desktop-file-validate is not installed: the desktop entry is not validated"
  fi
fi
mime=$work/root/usr/share/mime/packages/ixoengine.xml
if [[ -f $mime ]] && command -v update-mime-database > /dev/null; then
  mkdir -p "$work/mime/packages"
  cp "$mime" "$work/mime/packages/"
  # Pointed at its own folder, the tool prints nothing but errors.
  errors=$(XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>&1)
  [[ -z $errors ]] || fail "update-mime-database: $errors"
  for glob in '*.ixo' '*.ixe'; do
    grep -qF ":$glob" "$work/mime/globs2" || fail "no MIME type for $glob"
  done
fi

# Lintian's verdict; its warnings are shown but do not fail the test.
lintian --fail-on error "$deb" > "$work/lintian" 2>&1
lintian_status=$?
grep -v 'running with root privileges' "$work/lintian"
[[ $lintian_status -eq 0 ]] || fail "lintian found errors"
exit $failed
