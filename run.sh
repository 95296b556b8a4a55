#!/usr/bin/env bash
# Installs what is missing, builds the three programs and their databases into build/prog/ and
# starts CardAdmin. JOBS limits the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")"
SUITE_TARGETS="CardAdmin LogCollector PassbackClient shipped_databases"
source scripts/setup.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty): CardAdmin needs a graphical session." >&2
  exit 1
fi
exec build/prog/CardAdmin
