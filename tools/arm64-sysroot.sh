#!/usr/bin/env bash
# Makes a sysroot of Debian's own arm64 packages for the cross build and
# prints its path. The system's packages and dpkg architectures are not
# touched: apt runs with a private configuration (its own state and cache
# folders, a copy of the system's sources, arm64 as its only architecture and
# an empty status file), downloads the dependency closure and each package is
# unpacked with dpkg -x.
#
# Everything lives in ${XDG_CACHE_HOME:-$HOME/.cache}/xinghengyi/arm64, out of
# the clone. A sysroot is named by a hash of the resolved package versions, so
# a second run with the same versions downloads nothing and unpacks nothing.
# The package lists are refreshed when older than a week (XHY_SYSROOT_UPDATE=1
# forces it) or when a download fails.
set -euo pipefail

# What the arm64 build links against and what the arm64 program and its tests
# load at run time under the emulator.
packages=(
  libc6-dev libstdc++-12-dev
  qt6-base-dev qt6-qpa-plugins libqt6dbus6
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libcurl4-openssl-dev libcurl4
  libfontconfig-dev libxcb1-dev
  libmpfr-dev libgmp-dev
  libgtest-dev
)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/xinghengyi/arm64
apt_root=$cache/apt
debs=$cache/debs
mkdir -p "$debs"

say() { echo "arm64-sysroot: $*" >&2; }

# One run at a time on this cache (two builds may start together).
exec 9>"$cache/lock"
flock 9

# The system's sources as they are, arm64 the only architecture.
. "$(dirname "$0")/private-apt.sh"
private_apt "$apt_root" deb 'APT::Architecture "arm64";' 'APT::Architectures { "arm64"; };' \
  'APT::Install-Recommends "false";' 'APT::Install-Suggests "false";'

update_lists() {
  say "updating the arm64 package lists"
  apt-get -qq update >&2
  touch "$apt_root/updated"
}
if [ ! -e "$apt_root/updated" ]; then
  update_lists
elif [ -n "${XHY_SYSROOT_UPDATE:-}" ] || [ -n "$(find "$apt_root/updated" -mtime +7)" ]; then
  # Lists that cannot be refreshed now (no network) still name what the
  # cached sysroot holds.
  update_lists || say "the package lists could not be refreshed; using those of $(date -r "$apt_root/updated" +%F)"
fi

# The closure as apt resolves it against an empty system: "name version" lines.
resolve() {
  apt-get -s -qq install "${packages[@]}" | sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*/\1 \2/p' | sort
}
# Named by what goes in and how it is laid out (raise the layout number when
# the steps below change).
sysroot_key() {
  (echo layout 3; printf '%s\n' "${packages[@]}"; echo "$closure") | sha256sum | cut -c1-16
}
closure=$(resolve)
[ -n "$closure" ] || { say "apt resolved no packages"; exit 1; }
key=$(sysroot_key)
sysroot=$cache/sysroot-$key
if [ -e "$sysroot/.complete" ]; then
  echo "$sysroot"
  exit 0
fi

# Downloads what is not in the cache folder yet; with stale lists the mirror
# may have dropped a version, so a failure refreshes them once.
fetch() {
  local want=() name version file
  while read -r name version; do
    file="${name}_${version//:/%3a}_"
    compgen -G "$debs/${file}*.deb" >/dev/null || want+=("$name=$version")
  done <<<"$closure"
  [ ${#want[@]} -eq 0 ] && return 0
  say "downloading ${#want[@]} packages"
  (cd "$debs" && apt-get -qq download "${want[@]}" >&2)
}
if ! fetch; then
  update_lists
  closure=$(resolve)
  key=$(sysroot_key)
  sysroot=$cache/sysroot-$key
  fetch
fi

say "unpacking $(wc -l <<<"$closure") packages into $sysroot"
rm -rf "$sysroot.tmp"
mkdir -p "$sysroot.tmp"
# The packages' shlibs and symbols files, gathered in one DEBIAN folder at the
# top: dpkg-shlibdeps takes a library found in the sysroot as one of a package
# tree and reads that folder, so the arm64 package gets the dependencies that
# the libraries' own packages declare.
mkdir -p "$sysroot.tmp/DEBIAN"
while read -r name version; do
  deb=$(compgen -G "$debs/${name}_${version//:/%3a}_*.deb" | head -n1)
  if ! dpkg -x "$deb" "$sysroot.tmp"; then
    # An interrupted download; the next run fetches it again.
    rm -f "$deb"
    say "$(basename "$deb") could not be unpacked and was removed; run again"
    exit 1
  fi
  for part in shlibs symbols; do
    dpkg-deb --info "$deb" "$part" >>"$sysroot.tmp/DEBIAN/$part" 2>/dev/null || true
  done
done <<<"$closure"

# Absolute links point into the host; made relative, they point into the
# sysroot wherever it lies.
find "$sysroot.tmp" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  rel=$(realpath -m -s --relative-to="$(dirname "$link")" "$sysroot.tmp$target")
  ln -sfn "$rel" "$link"
done

echo "$closure" >"$sysroot.tmp/.packages"
touch "$sysroot.tmp/.complete"
mv "$sysroot.tmp" "$sysroot"
# Older sysroots and packages are replaced by the current ones.
find "$cache" -maxdepth 1 -name 'sysroot-*' ! -name "sysroot-$key" -exec rm -rf {} +
keep=$(while read -r name version; do basename "$(compgen -G "$debs/${name}_${version//:/%3a}_*.deb" | head -n1)"; done <<<"$closure")
for f in "$debs"/*.deb; do
  grep -qxF "$(basename "$f")" <<<"$keep" || rm -f "$f"
done
echo "$sysroot"
