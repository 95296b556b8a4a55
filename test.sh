#!/usr/bin/env bash
# Installs what is missing, builds everything, then runs every test offscreen; JOBS limits the
# parallel jobs of the build and of the tests. ctest runs each test program whole (or in
# shards); one case runs by name: build/bin/<program> --gtest_filter=Suite.Case
# ./test.sh --sanitize does the same with the address and undefined-behaviour sanitizers, in
# build-sanitize/.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--sanitize" ]; then
  export SUITE_BUILD_DIR=build-sanitize SUITE_SANITIZE=ON
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp}"
fi
source scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${SUITE_BUILD_DIR:-build}" --output-on-failure --parallel "$(suite_jobs)"
