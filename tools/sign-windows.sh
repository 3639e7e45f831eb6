#!/bin/sh
# sign-windows.sh FILE: signs a Windows executable in place with the command
# named by XHY_SIGN_COMMAND (given FILE as its last argument), for example
#   XHY_SIGN_COMMAND='osslsigncode-wrapper --cert /secure/cert.pfx'
# With no command configured the file is left as it is: builds here are unsigned.
set -eu
[ -n "${XHY_SIGN_COMMAND:-}" ] || exit 0
# The command is the builder's own setting, split into words as a shell does.
# shellcheck disable=SC2086
exec $XHY_SIGN_COMMAND "$1"
