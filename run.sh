#!/usr/bin/env bash
# Installs what is missing, builds, lays out build/prog/ and starts CardAdmin.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

if [ ! -x build/prog/CardAdmin ]; then
  echo "Built into build/prog/; CardAdmin is not part of this build yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty): CardAdmin needs a graphical session." >&2
  exit 1
fi
exec build/prog/CardAdmin
