#!/usr/bin/env bash
# Installs what is missing, builds everything, then runs every test offscreen; JOBS limits the
# parallel jobs of the build and of the tests. ctest runs each test program whole (or in
# shards); one case runs by name: build/bin/<program> --gtest_filter=Suite.Case
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(suite_jobs)"
