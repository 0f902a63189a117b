#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those:
#   install-deps.sh run    what building the engine, the tool and the examples needs
#   install-deps.sh deb    that and what making the Debian package needs (make deb)
#   install-deps.sh test   all that and what the tests, the fuzzers and the benchmarks need (the default)
# Runs apt-get through sudo when not root; refreshes the package lists once before installing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libx11-dev libxext-dev libxi-dev libnotify-dev libwebkit2gtk-4.1-dev
  libsqlite3-dev libcurl4-openssl-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libpulse-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libjpeg62-turbo-dev libpango1.0-dev libcairo2-dev libfontconfig-dev fonts-dejavu fonts-liberation
  xdg-utils desktop-file-utils shared-mime-info
)
mode=${1:-test}
if [ "$mode" != run ]; then
  # cpack -G DEB finds the dependencies with dpkg-shlibdeps and the programs with file.
  packages+=(dpkg-dev file)
fi
if [ "$mode" != run ] && [ "$mode" != deb ]; then
  packages+=(
    libgtest-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev
    tcl lua5.4
    xvfb openbox xdotool x11-utils x11-apps xclip python3 libxtst-dev
    libpixman-1-dev
    lintian desktop-file-utils shared-mime-info groff-base libglib2.0-bin
    python3-pyftpdlib curl
    gstreamer1.0-tools pulseaudio pulseaudio-utils
    openssl
  )
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing missing packages: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
