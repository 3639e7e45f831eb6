#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Idempotent and silent when everything is present; runs apt-get update only
# when something is missing.
set -euo pipefail

packages=(
  # build
  g++ cmake make pkg-config locales
  # window system layer, pictures, HTTP
  qt6-base-dev qt6-qpa-plugins libqt6test6 libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libcurl4-openssl-dev ca-certificates xdg-utils
  libxcb1-dev  # the X events that tell of a window destroyed by another client
  libfontconfig-dev  # fontconfig made ready while the window system connects
  # fonts the window's faces map to; Qt's own Chinese texts
  fonts-noto-cjk fonts-arphic-ukai fonts-droid-fallback fonts-wqy-microhei
  fonts-morisawa-bizud-gothic fonts-arphic-gbsn00lp fonts-arphic-uming qt6-translations-l10n
  # the calculators' arithmetic where long double is not x87's (and its tests on x86-64)
  libmpfr-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev llvm
  xvfb xauth xdotool xclip x11-utils imagemagick dbus-x11 at-spi2-core python3 python3-pyatspi openssl
  libx11-dev libxdamage-dev
  # the desktop entry, metainfo and Debian package, and their checks
  dpkg-dev fakeroot file binutils desktop-file-utils appstream lintian
  # the Windows build (mingw-w64, posix threads) and its tests under wine
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  nasm  # libjpeg-turbo's SIMD code in the Windows build's picture libraries (tools/mingw-libs.sh)
  nsis  # the Windows installer
  osslsigncode  # signing the Windows program, uninstaller and installer
  openbox  # a window manager for the installer's stacking test under wine
  # the arm64 stage: cross compilers, qemu's user mode (the sysroot is made by tools/arm64-sysroot.sh)
  g++-aarch64-linux-gnu qemu-user-static
  # rendering the pictures from their sources, subsetting the faces (developer tools only)
  librsvg2-bin python3-fonttools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The picture libraries at the mirror's current version: the Windows build
# compiles Debian's sources of the versions installed here, and the mirror
# keeps the sources of its current versions only.
for p in libpng-dev zlib1g-dev libjpeg62-turbo-dev; do
  versions=$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *\(Installed\|Candidate\): //p' | sort -u | grep -vc '(none)' || true)
  [ "$versions" -gt 1 ] && missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
