#!/usr/bin/env bash
# Builds zlib, libpng and libjpeg-turbo as static libraries for the Windows
# build (mingw-w64, posix threads) and prints the folder they are installed in
# (include/, lib/). They are made from Debian's source packages of exactly
# the versions the Linux build links (Debian's patches applied), so both
# builds decode pictures with the same code.
#
# The system's apt configuration is not touched: apt runs with a private one
# (its own state and cache folders, the system's sources as deb-src entries).
# Everything lives in ${XDG_CACHE_HOME:-$HOME/.cache}/xinghengyi/mingw-libs,
# out of the clone; a build is named by the three versions, so a second run
# with the same versions downloads nothing and builds nothing.
set -euo pipefail

# Source package names as Debian knows them, and the -dev package of the
# Linux build that fixes each version.
sources=(zlib libpng1.6 libjpeg-turbo)
linux_packages=(zlib1g-dev libpng-dev libjpeg62-turbo-dev)
# Raise when the build steps below change.
layout=3
host=x86_64-w64-mingw32

cache=${XDG_CACHE_HOME:-$HOME/.cache}/xinghengyi/mingw-libs
apt_root=$cache/apt
say() { echo "mingw-libs: $*" >&2; }

versions=()
for p in "${linux_packages[@]}"; do
  v=$(dpkg-query -W -f='${source:Version}' "$p" 2>/dev/null) ||
    { say "$p is not installed (tools/install-deps.sh installs it)"; exit 1; }
  versions+=("$v")
done
key=$(for i in "${!sources[@]}"; do printf "%s_%s-" "${sources[$i]}" "${versions[$i]#*:}"; done)
prefix=$cache/${key}layout$layout
if [ -e "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
if [ -e "$prefix/.complete" ]; then  # made by the run that held the lock
  echo "$prefix"
  exit 0
fi

# The system's own sources, as source entries.
. "$(dirname "$0")/private-apt.sh"
private_apt "$apt_root" deb-src

# The source packages, downloaded once each (a version the lists do not know
# yet refreshes them).
src=$cache/src
mkdir -p "$src"
fetch() {  # name version
  compgen -G "$src/${1}_${2#*:}.dsc" >/dev/null && return 0
  (cd "$src" && apt-get -qq source --download-only "$1=$2" >&2)
}
[ -e "$apt_root/updated" ] || { say "updating the source lists"; apt-get -qq update >&2; touch "$apt_root/updated"; }
for i in "${!sources[@]}"; do
  if ! fetch "${sources[$i]}" "${versions[$i]}"; then
    say "updating the source lists"
    apt-get -qq update >&2
    touch "$apt_root/updated"
    fetch "${sources[$i]}" "${versions[$i]}" || {
      say "the mirror has no source of ${sources[$i]} ${versions[$i]} (the installed" \
        "${linux_packages[$i]}); bring it to the mirror's version: apt-get update, then tools/install-deps.sh"
      exit 1
    }
  fi
done

say "building ${sources[*]} for $host into $prefix"
work=$cache/work
rm -rf "$work" "$prefix.tmp"
mkdir -p "$work" "$prefix.tmp"
unpack() {  # name version -> prints the unpacked folder
  local dir=$work/$1
  dpkg-source --no-copy -x "$src/${1}_${2#*:}.dsc" "$dir" >&2
  echo "$dir"
}
jobs=${JOBS:-$(nproc)}
# Built the Release way the Linux packages are (-O2), for the same toolchain
# and static runtime as the program.
cmake_cross=(
  -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64
  -DCMAKE_C_COMPILER=$host-gcc-posix -DCMAKE_RC_COMPILER=$host-windres
  -DCMAKE_FIND_ROOT_PATH="$prefix.tmp;/usr/$host"
  -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_INSTALL_PREFIX="$prefix.tmp"
)
build() {  # source-dir build-dir cmake-args...
  local dir=$1 out=$2
  shift 2
  cmake -S "$dir" -B "$out" "${cmake_cross[@]}" "$@" >"$out.log" 2>&1 &&
    cmake --build "$out" -j "$jobs" >>"$out.log" 2>&1 &&
    cmake --install "$out" >>"$out.log" 2>&1 || { tail -n 30 "$out.log" >&2; say "see $out.log"; exit 1; }
}

# zlib: only its static library and two headers (its CMake project also
# makes a DLL, from resources that Debian's source leaves out), with the
# flags of Debian's amd64 build (debian/rules: -O3, unaligned loads).
dir=$(unpack zlib "${versions[0]}")
out=$work/zlib-build
cmake -S "$dir" -B "$out" "${cmake_cross[@]}" -DCMAKE_C_FLAGS_RELEASE="-O3 -DUNALIGNED_OK -DNDEBUG" \
  >"$out.log" 2>&1 &&
  cmake --build "$out" -j "$jobs" --target zlibstatic >>"$out.log" 2>&1 ||
  { tail -n 30 "$out.log" >&2; say "see $out.log"; exit 1; }
mkdir -p "$prefix.tmp/include" "$prefix.tmp/lib"
cp "$dir/zlib.h" "$out/zconf.h" "$prefix.tmp/include/"
cp "$out/libzlibstatic.a" "$prefix.tmp/lib/libz.a"

dir=$(unpack libpng1.6 "${versions[1]}")
build "$dir" "$work/png-build" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_INCLUDE_DIR="$prefix.tmp/include" -DZLIB_LIBRARY="$prefix.tmp/lib/libz.a"

# libjpeg-turbo: the libjpeg 6b interface of Debian's libjpeg62-turbo, with
# its SIMD code (nasm).
dir=$(unpack libjpeg-turbo "${versions[2]}")
build "$dir" "$work/jpeg-build" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
  -DWITH_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm -DREQUIRE_SIMD=ON
# Its internal header too, as Debian's -dev package ships it: the decoder
# sets its own inverse DCT through it.
cp "$dir/jpegint.h" "$prefix.tmp/include/"

rm -rf "$prefix.tmp/bin" "$prefix.tmp/share" "$prefix.tmp/lib/cmake" "$prefix.tmp/lib/pkgconfig" "$work"
printf '%s %s\n' "${sources[0]}" "${versions[0]}" "${sources[1]}" "${versions[1]}" \
  "${sources[2]}" "${versions[2]}" >"$prefix.tmp/.versions"
touch "$prefix.tmp/.complete"
mv "$prefix.tmp" "$prefix"
# Builds of older versions are replaced by this one, and so are their sources.
find "$cache" -maxdepth 1 -name '*layout*' ! -name "$(basename "$prefix")" -exec rm -rf {} +
for f in "$src"/*; do
  keep=
  for i in "${!sources[@]}"; do
    up=${versions[$i]#*:}
    case $(basename "$f") in "${sources[$i]}_$up".*) keep=1 ;; esac
    # the orig tarball carries the upstream version only
    case $(basename "$f") in "${sources[$i]}_${up%-*}".orig*) keep=1 ;; esac
  done
  [ -n "$keep" ] || rm -f "$f"
done
echo "$prefix"
