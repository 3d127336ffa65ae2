#!/bin/bash
# scripts/make-prefix.sh when wineboot fails, started as a user's shell starts it (its address layout
# randomized): it says which step failed, with wineboot's exit code and its own words, keeps them
# beside the prefix, leaves no prefix, and ends with status 1; and wineboot ran with its address
# layout fixed. A stand-in wineboot on PATH tells its layout and fails as Wine fails when its heap
# lies where the shared user data goes; no Wine runs.
# usage: make_prefix_test.sh <source folder>
set -u
src="$1"
. "$src/testing/wine-server.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/orv_make_prefix.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

mkdir -p "$work/bin"
cat > "$work/bin/wineboot" <<'STUB'
#!/bin/sh
echo "wine: failed to map the shared user data: c0000018 (personality $(cat /proc/self/personality))" >&2
exit 3
STUB
printf '#!/bin/sh\nexit 0\n' > "$work/bin/wineserver"
chmod +x "$work/bin/wineboot" "$work/bin/wineserver"

status=0
out="$(PATH="$work/bin:$PATH" setarch "$(uname -m)" bash "$src/scripts/make-prefix.sh" "$work/pfx" 2>&1)" || status=$?
echo "-- status $status; it said:"
sed 's/^/   /' <<< "$out"
[ "$status" -eq 1 ] || fail "status $status, not 1"
grep -q "^make-prefix: wineboot failed (exit code 3)" <<< "$out" || fail "the failed step and its exit code were not told"
grep -q "failed to map the shared user data" <<< "$out" || fail "wineboot's own words were not shown"
grep -q "failed to map the shared user data" "$work/pfx.make.log" 2>/dev/null || fail "wineboot's own words were not kept in pfx.make.log"
[ ! -e "$work/pfx" ] || fail "a prefix was left"
if layout_fixable; then
  grep -q "personality 00040000" <<< "$out" || fail "wineboot ran with its address layout randomized"
fi

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "a failed wineboot is told, with its words"
