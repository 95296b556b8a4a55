#!/usr/bin/env bash
# The set-up calls apt only for what is missing, so a second run calls none; ./run.sh builds
# only the programs and their data, ./test.sh everything, both with JOBS parallel jobs.
#   setup_once_test.sh <source root>
set -u
root=${1:?source root}
# The scripts' own settings come from each call below, not from the run that started this one
# (./test.sh --sanitize exports its build folder).
unset SUITE_BUILD_DIR SUITE_SANITIZE SUITE_TARGETS JOBS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAILED: $*"; status=1; }

# A copy of the scripts, so that no stub reaches the real build folder.
mkdir -p "$work/tree/scripts" "$work/bin" "$work/fakebin"
cp "$root/run.sh" "$root/test.sh" "$work/tree/"
cp "$root/scripts/setup.sh" "$work/tree/scripts/"

# apt-get and sudo log their calls; apt-get install marks the packages installed.
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >> "$STUB_LOG"
if [ "$1" = install ]; then
  for a in "$@"; do case $a in -*|install) ;; *) echo "$a" >> "$STUB_STATE" ;; esac; done
fi
STUB
cat > "$work/bin/sudo" <<'STUB'
#!/usr/bin/env bash
echo "sudo $1" >> "$STUB_LOG"
exec "$@"
STUB
# dpkg-query answers from the state file, as dpkg does: a line for each package it knows.
cat > "$work/fakebin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
status=0
for p in "$@"; do
  case $p in -*) continue ;; esac
  if grep -qx "$p" "$STUB_STATE"; then echo "$p install ok installed"
  else echo "dpkg-query: no packages found matching $p" >&2; status=1; fi
done
exit $status
STUB
for tool in cmake ctest; do
  printf '#!/usr/bin/env bash\necho "%s $*" >> "$STUB_LOG"\n' "$tool" > "$work/bin/$tool"
done
chmod +x "$work/bin/"* "$work/fakebin/"*
export STUB_LOG="$work/log" STUB_STATE="$work/state"
apt_calls() { grep -c '^apt-get' "$STUB_LOG" 2>/dev/null || true; }

# Nothing installed: one update and one install of every package; the second run calls no apt.
: > "$STUB_STATE"; : > "$STUB_LOG"
PATH="$work/bin:$work/fakebin:$PATH" bash "$work/tree/scripts/setup.sh" --packages > /dev/null \
  || fail "first set-up run"
grep -q '^apt-get update' "$STUB_LOG" || fail "first run: no apt-get update"
grep -q '^apt-get install.* qt6-base-dev' "$STUB_LOG" || fail "first run: nothing installed"
first=$(apt_calls)
PATH="$work/bin:$work/fakebin:$PATH" bash "$work/tree/scripts/setup.sh" --packages > /dev/null \
  || fail "second set-up run"
[ "$(apt_calls)" = "$first" ] || fail "second run called apt: $(tail -n +$((first + 1)) "$STUB_LOG")"

# One package missing: only that one is installed.
grep -vx 'libssl-dev' "$STUB_STATE" > "$work/state.less"; mv "$work/state.less" "$STUB_STATE"
: > "$STUB_LOG"
PATH="$work/bin:$work/fakebin:$PATH" bash "$work/tree/scripts/setup.sh" --packages > /dev/null
grep -qx 'apt-get install -y -qq --no-install-recommends libssl-dev' "$STUB_LOG" \
  || fail "one missing package: $(cat "$STUB_LOG")"

# With the real dpkg, after the set-up has run: every name is a real, installed package.
: > "$STUB_LOG"
PATH="$work/bin:$PATH" bash "$work/tree/scripts/setup.sh" --packages > "$work/out" \
  || fail "set-up with the real dpkg"
[ "$(apt_calls)" = 0 ] || fail "the real dpkg reports missing: $(cat "$work/out")"

# ./run.sh builds the three programs and the databases, with JOBS jobs; ./test.sh everything.
: > "$STUB_LOG"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY JOBS=2 PATH="$work/bin:$PATH" \
   bash tree/run.sh > /dev/null 2>&1)
grep -qx 'cmake --build build --parallel 2 --target CardAdmin --target LogCollector --target PassbackClient --target shipped_databases' \
  "$STUB_LOG" || fail "run.sh build: $(grep -- --build "$STUB_LOG")"
: > "$STUB_LOG"
(cd "$work" && JOBS=3 PATH="$work/bin:$PATH" bash tree/test.sh > /dev/null 2>&1)
grep -- '--build' "$STUB_LOG" | grep -q -- '--parallel 3' || fail "test.sh build jobs: $(cat "$STUB_LOG")"
if grep -- '--build' "$STUB_LOG" | grep -q -- '--target'; then
  fail "test.sh builds only some targets: $(grep -- --build "$STUB_LOG")"
fi
[ "$(apt_calls)" = 0 ] || fail "run.sh or test.sh called apt"

[ $status -eq 0 ] && echo "set-up checks passed"
exit $status
