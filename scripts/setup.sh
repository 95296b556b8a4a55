#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds into build/.
# Sourced by run.sh and test.sh: SUITE_TARGETS names the targets to build (all when empty) and
# JOBS limits the build's parallel jobs (the number of processors when unset); test.sh's
# sanitizer run sets SUITE_BUILD_DIR (build-sanitize) and SUITE_SANITIZE (ON).
# Run directly with --packages it only installs what is missing.
set -euo pipefail

# Real package names only: a virtual name is never reported installed.
SUITE_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n
  libsqlite3-dev libssl-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils sqlite3
  xvfb libxcb-xtest0-dev
)

# Prints the packages of SUITE_PACKAGES that dpkg does not report installed, one a line.
suite_missing_packages() {
  local installed p
  # One question for the whole list; a name dpkg does not know is left out of its answer.
  installed=$( (dpkg-query -W -f='${Package} ${Status}\n' "${SUITE_PACKAGES[@]}" 2>/dev/null || true) |
              awk '$NF == "installed" && $(NF-1) == "ok" && $(NF-2) == "install" { print $1 }')
  for p in "${SUITE_PACKAGES[@]}"; do
    if ! grep -qx -- "$p" <<< "$installed"; then
      echo "$p"
    fi
  done
}

# Calls apt only when something is missing.
suite_install_packages() {
  local missing
  mapfile -t missing < <(suite_missing_packages)
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# JOBS when it is a positive number, else the number of processors.
suite_jobs() {
  if [[ "${JOBS:-}" =~ ^[1-9][0-9]*$ ]]; then
    echo "$JOBS"
  else
    nproc 2>/dev/null || echo 2
  fi
}

suite_build() {
  local jobs
  jobs=$(suite_jobs)
  local targets=()
  local t
  for t in ${SUITE_TARGETS:-}; do
    targets+=(--target "$t")
  done
  cmake -S . -B "${SUITE_BUILD_DIR:-build}" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSUITE_SANITIZE="${SUITE_SANITIZE:-OFF}"
  cmake --build "${SUITE_BUILD_DIR:-build}" --parallel "$jobs" "${targets[@]}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ] && [ "${1:-}" = "--packages" ]; then
  suite_install_packages
  exit 0
fi

suite_install_packages
suite_build
