#!/bin/bash
# The run script's service mode as a new user runs it (bash scripts/run --service, then Ctrl-C), on a
# new Wine prefix of its own, in a network and PID namespace of its own: a stored Port item against
# a port where nothing listens, alarm threshold 1, mail on with no recipient. The service's job must
# start after its start-up wait, well after "net start" has ended (the service is a system process
# of the prefix, which lives only as long as its wineserver), check the item again and again with an
# alarm at each failure, until the Ctrl-C; then the stop reaches that same service, which saves the
# item's failures and ends, the service is uninstalled, and nothing of the prefix is left running.
# No second start of the service: one job, no "Stopped before the job started".
#
# usage: run_script_service_test.sh <source folder> <stage folder>
# The script runs from a copy of the tree that holds it and the staged service. Its build step is a
# stand-in that does nothing (the suite has built the programs), and so is its set-up's package
# check; the set-up's prefix is made as the set-up makes it, with scripts/make-prefix.sh. The start-up
# wait is the service's own setting (StartDelay under its Parameters key), put into the prefix
# before the run: a few seconds instead of half a minute.
set -uo pipefail
if [ "${1:-}" != --inside ]; then
  # PID 1 of the new namespaces is this script: everything it started ends with it
  exec unshare --net --pid --mount --fork --kill-child --mount-proc bash "$0" --inside "$@"
fi
shift
src="$1"
stage="$2"
. "$src/testing/wine-server.sh"
# (this script's own Wine programs too start as the tests' do)
wine_layout_fixed bash "$0" --inside "$@"
ip link set lo up || { echo "FAILED: cannot bring up loopback in the namespace"; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/orv_run_service.XXXXXX")"
prefix="$work/prefix"
failures=0
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

root="$work/tree"
. "$src/testing/run-script-tree.sh"
run_script_tree "$src" "$stage" "$work" orvservice.exe || exit 1

log="$work/home/.orvane/orvane.log"
data="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Orvane"
item="$data/Item_1"
run_env=(env -u DISPLAY -u WINEPREFIX HOME="$work/home" PATH="$work/bin:$PATH" ORV_WINEPREFIX="$prefix")
# a start-up wait well past the moment a prefix's server ends once its last ordinary program has
start_delay_ms=4000

# The scripts start as from a user's shell, whose address layout is randomized.
user_shell=(setarch "$(uname -m)")
"${run_env[@]}" "${user_shell[@]}" timeout -k 10 180 bash "$root/scripts/setup"
[ -f "$prefix/.orv-ready" ] || { echo "FAILED: the prefix could not be made"; exit 1; }
WINEPREFIX="$prefix" WINEDEBUG=-all wine reg add 'HKLM\System\CurrentControlSet\Services\Orvane\Parameters' \
  /v StartDelay /t REG_DWORD /d "$start_delay_ms" /f >/dev/null 2>&1 || { echo "FAILED: the start-up wait could not be set"; exit 1; }
WINEPREFIX="$prefix" wineserver -w

# The stored Port item: options.cfg, each value followed by '|': checked every second at 127.0.0.1:9
# (nothing listens in this namespace), limit 2 s, alarm from the first failure on, mail on with no
# recipient (the alarm is logged, and no mail leaves the machine).
values=()
for i in $(seq 0 50); do values[i]=; done
values[0]="service item"; values[1]="127.0.0.1"; values[2]=1; values[3]=1; values[4]=1; values[5]=6
values[6]=2000; values[13]=1; values[14]=1; values[15]=1; values[16]=1; values[21]=1; values[32]=9
mkdir -p "$item"
printf '%s|' "${values[@]}" > "$item/options.cfg"

# The script started as from a terminal: a session and process group of its own, whose every
# process gets the Ctrl-C (SIGINT); a background job would start with it ignored.
setsid env --default-signal=INT "${run_env[@]}" "${user_shell[@]}" bash "$root/scripts/run" --service > "$work/out.txt" 2>&1 &
script=$!
started=$SECONDS
alarms="Alarm for service item after 2 consecutive failures"
until grep -q "$alarms" "$log" 2>/dev/null; do
  if ! kill -0 "$script" 2>/dev/null || [ $((SECONDS - started)) -ge 120 ]; then
    fail "no second alarm within $((SECONDS - started)) s of the start (the script $(kill -0 "$script" 2>/dev/null && echo runs || echo has ended))"
    break
  fi
  nap 0.2
done
echo "-- second alarm after $((SECONDS - started)) s; Ctrl-C"
# every Wine process of the run (server, system processes, the service) with its layout fixed
running="$(wine_prefix_processes "$prefix")"
[ -n "$running" ] || fail "no Wine process of the prefix runs"
if layout_fixable; then
  for p in $running; do
    layout_fixed "$p" || fail "a Wine process with its address layout randomized: $(tr '\0' ' ' < "/proc/$p/cmdline" | cut -c1-60)"
  done
fi
kill -INT -- -"$script" 2>/dev/null
stopped=$SECONDS
status=0
wait "$script" || status=$?
echo "-- the script ended with status $status $((SECONDS - stopped)) s after the Ctrl-C"
sed 's/^/   script: /' "$work/out.txt"

run_log="$(cat "$log" 2>/dev/null)"
grep -q "the prefix's wineserver is kept running" "$work/out.txt" || fail "the script did not say what keeps the service running"
[ "$status" -eq 130 ] || fail "the script ended with status $status, not as a Ctrl-C ends it (130)"
[ $((SECONDS - stopped)) -le 60 ] || fail "the stop took $((SECONDS - stopped)) s"
[ "$(grep -c "Starting job" <<< "$run_log")" -eq 1 ] || fail "not one \"Starting job\""
grep -q "Ending job" <<< "$run_log" || fail "no \"Ending job\""
grep -q "Alarm for service item after 1 consecutive failures: 0 mail(s) queued" <<< "$run_log" ||
  fail "no alarm at the first failure"
grep -q "Stopped before the job started" <<< "$run_log" && fail "a service was started again only to be stopped"
grep -q "FATAL\|ERROR" <<< "$run_log" && fail "an error in the log"
# three runs of the program, each to its end: the install, the service, the uninstall
[ "$(grep -c "Exiting ORV service with code 0" <<< "$run_log")" -eq 3 ] ||
  fail "not three runs of orvservice that ended with code 0 (install, service, uninstall)"
tail -n 1 <<< "$run_log" | grep -q "Exiting ORV service with code 0" || fail "the log does not end with the uninstall's end"

# what the stop saved: at least two checks, all failed
stats=()
IFS='|' read -r -a stats 2>/dev/null < "$item/statistics.cfg"
echo "-- statistics: checks ${stats[0]:-?}, failed ${stats[2]:-?}, last message \"${stats[6]:-}\""
[ "${stats[0]:-0}" -ge 2 ] 2>/dev/null || fail "fewer than two checks in the statistics"
[ "${stats[2]:-0}" = "${stats[0]:-x}" ] || fail "not every check recorded as failed"
[[ "${stats[1]:-}" == *"^0^]" ]] || fail "the history's last entry is not a failure: ${stats[1]:-}"
cycles="$(grep -c "^Starting run cycle" "$item/actlog.txt" 2>/dev/null)"
[ "${cycles:-0}" -ge 2 ] || fail "fewer than two cycles in the item's activity log"

# nothing left: no process of the prefix, and the service gone from its registry
left="$(wine_prefix_processes "$prefix")"
[ -z "$left" ] || fail "processes of the prefix left: $(for p in $left; do tr '\0' ' ' < "/proc/$p/cmdline"; done)"
grep -q '^\[System\\\\CurrentControlSet\\\\Services\\\\Orvane' "$prefix/system.reg" &&
  fail "the service is still installed"

if [ "$failures" -gt 0 ]; then
  echo "   the log:"
  sed 's/^/   log: /' "$log" 2>/dev/null
  echo "   the activity log:"
  sed 's/^/   actlog: /' "$item/actlog.txt" 2>/dev/null
  echo "$failures failed"
  exit 1
fi
echo "the service ran its job until the Ctrl-C and stopped in order"
