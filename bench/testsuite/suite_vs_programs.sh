#!/usr/bin/env bash
# The test phase of ./test.sh (ctest over the build) against its floor: every test program that
# ctest knows run directly and whole, the same number at a time. Prints both times and the ratio.
#   suite_vs_programs.sh [build folder, build] [jobs, the number of processors]
set -uo pipefail
build=${1:-build}
jobs=${2:-$(nproc)}
export QT_QPA_PLATFORM=offscreen

# One line per distinct command of ctest's entries (shards run as one whole program).
commands=$(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, shlex, sys
seen = []
for t in json.load(sys.stdin)["tests"]:
    line = " ".join(shlex.quote(a) for a in t["command"])
    if line not in seen:
        seen.append(line)
print("\n".join(seen))')

now() { date +%s.%N; }

start=$(now)
failed=0
printf '%s\n' "$commands" | xargs -P "$jobs" -I{} bash -c '{} > /dev/null 2>&1' || failed=1
floor=$(echo "$(now) - $start" | bc)

start=$(now)
ctest --test-dir "$build" --parallel "$jobs" > /tmp/suite_vs_programs.$$ 2>&1 || failed=1
suite=$(echo "$(now) - $start" | bc)
summary=$(grep -E 'tests passed|Total Test time' /tmp/suite_vs_programs.$$ | tr '\n' ' ')
rm -f /tmp/suite_vs_programs.$$

date -Iseconds
printf '%-44s %8.2f s  (%d programs, %d at a time)\n' "floor: the test programs run directly" \
  "$floor" "$(printf '%s\n' "$commands" | wc -l)" "$jobs"
printf '%-44s %8.2f s  %s\n' "ctest, as ./test.sh runs it" "$suite" "$summary"
printf '%-44s %8.2f\n' "ctest / floor" "$(echo "$suite / $floor" | bc -l)"
[ $failed -eq 0 ] || echo "(a run had failures)"
