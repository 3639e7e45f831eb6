#!/usr/bin/env bash
# sign-windows.sh FILE: signs a Windows executable in place with osslsigncode
# (Authenticode, SHA-256) when a certificate is configured:
#   XHY_SIGN_PKCS12     the PKCS#12 file: the certificate, its chain and key
#   XHY_SIGN_PASSWORD   the file's password (read from the environment only)
#   XHY_SIGN_TIMESTAMP  an RFC 3161 time-stamp server's address (optional)
# With no certificate configured the file is left as it is.
set -euo pipefail
[ -n "${XHY_SIGN_PKCS12:-}" ] || exit 0
file=$1
signed="$file.signing"
trap 'rm -f "$signed"' EXIT
args=(sign -pkcs12 "$XHY_SIGN_PKCS12" -h sha256 -n "星衡仪")
if [ -n "${XHY_SIGN_TIMESTAMP:-}" ]; then
  args+=(-ts "$XHY_SIGN_TIMESTAMP")
fi
# The password goes through a descriptor, so that no command line shows it.
osslsigncode "${args[@]}" -readpass /dev/fd/3 -in "$file" -out "$signed" >/dev/null \
  3<<<"${XHY_SIGN_PASSWORD:-}"
mv "$signed" "$file"
