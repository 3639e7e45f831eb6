# Sourced by the scripts that fetch Debian packages for a cross build
# (arm64-sysroot.sh, mingw-libs.sh): apt with a configuration of its own under
# ROOT (its own state, cache and sources), so that the system's apt settings,
# package lists and dpkg database stay untouched.

# private_apt ROOT TYPE [APT.CONF LINE]...: makes ROOT's folders and an empty
# status file, copies the system's active sources (the .list and .sources
# files, with their times so that apt's cache of the lists stays valid) as
# entries of TYPE, deb for binary packages or deb-src for source packages,
# and writes ROOT/apt.conf with the lines given after its own; exports
# APT_CONFIG.
private_apt() {
  local root=$1 type=$2 f
  shift 2
  mkdir -p "$root"/{state/lists/partial,cache/archives/partial,etc/sources.list.d,etc/apt.conf.d,etc/preferences.d}
  [ -e "$root/state/status" ] || : >"$root/state/status"
  rm -f "$root"/etc/sources.list.d/*
  : >"$root/etc/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    local to=$root/etc/sources.list.d/${f##*/}
    [ "$f" = /etc/apt/sources.list ] && to=$root/etc/sources.list
    if [ "$type" = deb ]; then
      cp -p "$f" "$to"
    else  # the same archives, as source entries
      sed -E -e 's/^([[:space:]]*)deb([[:space:]])/\1deb-src\2/' \
        -e 's/^([[:space:]]*Types:).*/\1 deb-src/' "$f" >"$to"
      touch -r "$f" "$to"
    fi
  done
  {
    apt-config dump Acquire  # the system's network settings (proxies, checks of the mirror's dates)
    cat <<EOF
Dir::State "$root/state";
Dir::State::status "$root/state/status";
Dir::Cache "$root/cache";
Dir::Cache::pkgcache "$root/cache/pkgcache.bin";
Dir::Cache::srcpkgcache "$root/cache/srcpkgcache.bin";
Dir::Etc::sourcelist "$root/etc/sources.list";
Dir::Etc::sourceparts "$root/etc/sources.list.d";
Dir::Etc::parts "$root/etc/apt.conf.d";
Dir::Etc::main "$root/etc/apt.conf";
Dir::Etc::preferences "$root/etc/preferences";
Dir::Etc::preferencesparts "$root/etc/preferences.d";
Dir::Etc::trustedparts "/etc/apt/trusted.gpg.d";
Debug::NoLocking "true";
APT::Sandbox::User "$(id -un)";
EOF
    printf '%s\n' "$@"
  } >"$root/apt.conf"
  export APT_CONFIG=$root/apt.conf
}
