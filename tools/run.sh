#!/usr/bin/env bash
# Starts the demo content server on loopback and opens the window; without a
# display, runs it on a virtual X display and saves a screenshot.
set -euo pipefail
echo "the main window is not built yet" >&2
exit 1
