#!/bin/bash
# The run script's service mode as a new user runs it, on a new Wine prefix of its own, in a network
# and PID namespace of its own: a stored Port item against a port where nothing listens, alarm
# threshold 1, mail on with no recipient. One case per run of this script (each a ctest entry):
#
# ctrl-c       bash scripts/run --service, then Ctrl-C. The service's job must start after its
#              start-up wait, well after "net start" has ended (the service is a system process of
#              the prefix, which lives only as long as its wineserver), check the item again and
#              again with an alarm at each failure, until the Ctrl-C; then the stop reaches that same
#              service, which saves the item's failures and ends, the service is uninstalled, and
#              nothing of the prefix is left running. No second start of the service: one job, no
#              "Stopped before the job started".
# second-run   a second --service run while a first one's service watches the items: told, status
#              75, the first run's service untouched and still checking; then a TERM to the first
#              script alone stops its service and ends it with status 143, nothing left; it showed
#              the log from its own start, not the older lines.
# killed       the script killed (kill -9) while its service runs: its log follower ends with it;
#              the next run says what the gone run left, removes it, runs its own service, and an
#              INT to that script alone ends it with status 130, nothing left behind of either run.
# died         the service's own process killed (kill -9, as a crash ends it) while the script
#              follows its log: the script says that the service ended by itself and ends with
#              status 1, not as a run that went well; nothing of the prefix is left running.
# killed-gui   the script killed and the prefix's processes ended as the README says (wineserver
#              -k): the GUI's run is not kept out by the service the gone run left (which the prefix's
#              start does not start), says so and removes it; a --service run while that GUI runs is
#              told, status 75, and installs nothing; a TERM ends the GUI's run in order.
#
# usage: run_script_service_test.sh <source folder> <stage folder> [case]   (case: ctrl-c by default)
# The script runs from a copy of the tree that holds it and the staged programs. Its build step is
# a stand-in that does nothing (the suite has built the programs), and so is its set-up's package
# check; the set-up's prefix is made as the set-up makes it, with scripts/make-prefix.sh. The start-up
# wait is the service's own setting (StartDelay under its Parameters key), put into the prefix
# before a run: a few seconds instead of half a minute.
set -uo pipefail
if [ "${1:-}" != --inside ]; then
  # PID 1 of the new namespaces is this script: everything it started ends with it
  exec unshare --net --pid --mount --fork --kill-child --mount-proc bash "$0" --inside "$@"
fi
shift
src="$1"
stage="$2"
case_name="${3:-ctrl-c}"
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
programs=(orvservice.exe)
[ "$case_name" != killed-gui ] || programs+=(orvgui.exe orvres.dll orvclose.exe)
run_script_tree "$src" "$stage" "$work" "${programs[@]}" || exit 1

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
# The short start-up wait, for the service a run installs next (its removal takes the value with it)
set_start_delay() {
  WINEPREFIX="$prefix" WINEDEBUG=-all wine reg add 'HKLM\System\CurrentControlSet\Services\Orvane\Parameters' \
    /v StartDelay /t REG_DWORD /d "$start_delay_ms" /f >/dev/null 2>&1 || { echo "FAILED: the start-up wait could not be set"; exit 1; }
  WINEPREFIX="$prefix" wineserver -w
}
set_start_delay

# The stored Port item: options.cfg, each value followed by '|': checked every second at 127.0.0.1:9
# (nothing listens in this namespace), limit 2 s, alarm from the first failure on, mail on with no
# recipient (the alarm is logged, and no mail leaves the machine).
values=()
for i in $(seq 0 50); do values[i]=; done
values[0]="service item"; values[1]="127.0.0.1"; values[2]=1; values[3]=1; values[4]=1; values[5]=6
values[6]=2000; values[13]=1; values[14]=1; values[15]=1; values[16]=1; values[21]=1; values[32]=9
mkdir -p "$item"
printf '%s|' "${values[@]}" > "$item/options.cfg"

# What is left of the prefix: none of its processes, no log follower, the service not installed.
# $1 names the moment.
nothing_left() {
  local left
  left="$(wine_prefix_processes "$prefix")"
  [ -z "$left" ] || fail "$1: processes of the prefix left: $(for p in $left; do tr '\0' ' ' < "/proc/$p/cmdline"; echo -n '; '; done)"
  pgrep -x tail >/dev/null && fail "$1: a log follower (tail) left: $(pgrep -a -x tail)"
  grep -q '^\[System\\\\CurrentControlSet\\\\Services\\\\Orvane' "$prefix/system.reg" &&
    fail "$1: the service is still installed"
}

# Waits up to $2 s until the log, from line $3 on, has a line with $1; fails, and says so, when it
# has not or when process $4 (if given) ended first.
wait_log() {
  local text="$1" bound="$2" from="$3" pid="${4:-}" started=$SECONDS
  until tail -n "+$from" "$log" 2>/dev/null | grep -q "$text"; do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      fail "no \"$text\" in the log: the script ended first"
      return 1
    fi
    if [ $((SECONDS - started)) -ge "$bound" ]; then
      fail "no \"$text\" in the log within $bound s"
      return 1
    fi
    nap 0.2
  done
}

# Waits up to $2 s for background process $1 to end; its status in $ended_status, the seconds it
# took in $ended_after; fails (and kills its group) when it does not.
wait_end() {
  local pid="$1" bound="$2" started=$SECONDS
  while kill -0 "$pid" 2>/dev/null && ! [ "$(ps -o stat= -p "$pid" 2>/dev/null | cut -c1)" = Z ]; do
    if [ $((SECONDS - started)) -ge "$bound" ]; then
      fail "the script (pid $pid) did not end within $bound s"
      kill -KILL -- -"$pid" 2>/dev/null
      break
    fi
    nap 0.2
  done
  ended_status=0
  wait "$pid" || ended_status=$?
  ended_after=$((SECONDS - started))
}

log_lines() { [ -f "$log" ] && wc -l < "$log" || echo 0; }

finish() {
  if [ "$failures" -gt 0 ]; then
    echo "   the log:"
    sed 's/^/   log: /' "$log" 2>/dev/null
    echo "   the activity log:"
    sed 's/^/   actlog: /' "$item/actlog.txt" 2>/dev/null
    echo "$failures failed"
    exit 1
  fi
  echo "$1"
  exit 0
}

# A run of the script in the background, as from a terminal: a session and process group of its own,
# whose every process gets a Ctrl-C (SIGINT); a background job would start with it ignored. Its
# output goes to $work/$1.txt; its pid is in $started_pid.
start_run() {
  local name="$1"
  shift
  setsid env --default-signal=INT "${run_env[@]}" "${user_shell[@]}" bash "$root/scripts/run" "$@" > "$work/$name.txt" 2>&1 &
  started_pid=$!
}

show() { sed "s/^/   $1: /" "$work/$1.txt"; }


second_run_case() {
  # lines of an older run, which this run's output must not repeat
  mkdir -p "$(dirname "$log")"
  echo "2026-01-01 00:00:00,000 INFO  service.main - an older run's line" > "$log"
  start_run first --service
  local first=$started_pid
  wait_log "Starting job" 120 1 "$first" || { show first; finish x; }

  # the second run, bounded as the review ran it
  local from status=0
  from=$(( $(log_lines) + 1 ))
  "${run_env[@]}" ORV_RUN_SECONDS=20 "${user_shell[@]}" timeout -k 10 120 bash "$root/scripts/run" --service > "$work/second.txt" 2>&1 || status=$?
  echo "-- the second run ended with status $status"
  show second
  [ "$status" -eq 75 ] || fail "the second run ended with status $status, not 75"
  grep -q "another service run of this script (pid $first) runs the Orvane service" "$work/second.txt" ||
    fail "the second run did not say that the first one runs the service"
  grep -q "Orvane service running" "$work/second.txt" && fail "the second run ran a service"
  tail -n "+$from" "$log" | grep -q "Uninstalling service\|Installing service" && fail "the second run installed or uninstalled the service"

  # the first run's service goes on checking
  kill -0 "$first" 2>/dev/null || fail "the first run ended"
  local cycles
  cycles="$(grep -c "^Starting run cycle" "$item/actlog.txt" 2>/dev/null)"
  local waited=$SECONDS
  until [ "$(grep -c "^Starting run cycle" "$item/actlog.txt" 2>/dev/null)" -gt "${cycles:-0}" ]; do
    [ $((SECONDS - waited)) -lt 30 ] || { fail "the item was not checked again after the second run"; break; }
    nap 0.2
  done

  # a TERM to the first script alone, as a supervisor or timeout sends it
  kill -TERM "$first"
  wait_end "$first" 90
  echo "-- the first run ended with status $ended_status $ended_after s after its TERM"
  show first
  [ "$ended_status" -eq 143 ] || fail "the first run ended with status $ended_status after its TERM, not 143"
  [ "$ended_after" -le 60 ] || fail "the first run took $ended_after s to end after its TERM"
  grep -q "an older run's line" "$work/first.txt" && fail "the first run showed the log's older lines"
  grep -q "Starting job" "$work/first.txt" || fail "the first run did not show its service's log"
  tail -n 1 "$log" | grep -q "Exiting ORV service with code 0" || fail "the log does not end with the uninstall's end"
  nothing_left "after the first run"
  finish "a second run left the first one's service alone; a TERM stopped the first in order"
}

# A service run killed (kill -9) once its job runs: its pid in $gone, its server's in $gone_server.
kill_service_run() {
  start_run gone --service
  gone=$started_pid
  wait_log "Starting job" 120 1 "$gone" || { show gone; finish x; }
  gone_server="$(wine_server_pid "$prefix")"
  kill -KILL "$gone"
  wait "$gone" 2>/dev/null
}

killed_case() {
  local gone gone_server
  kill_service_run
  local server="$gone_server"
  echo "-- the first run killed (pid $gone); its server: ${server:-none}"
  # its log follower ends with it
  local waited=$SECONDS
  while pgrep -x tail >/dev/null; do
    [ $((SECONDS - waited)) -lt 10 ] || { fail "the killed run's log follower still runs 10 s after it: $(pgrep -a -x tail)"; break; }
    nap 0.2
  done

  start_run next --service
  local next=$started_pid
  waited=$SECONDS
  until grep -q "Orvane service running" "$work/next.txt" 2>/dev/null; do
    if ! kill -0 "$next" 2>/dev/null || [ $((SECONDS - waited)) -ge 120 ]; then
      fail "the next run did not run its service"
      break
    fi
    nap 0.2
  done
  kill -INT "$next"
  wait_end "$next" 90
  echo "-- the next run ended with status $ended_status $ended_after s after its INT"
  show next
  [ "$ended_status" -eq 130 ] || fail "the next run ended with status $ended_status after its INT, not 130"
  grep -q "a service run of this script that is gone (pid $gone) left the Orvane service and its wineserver (pid $server) running" "$work/next.txt" ||
    fail "the next run did not say what the killed run left"
  grep -q "another Wine program runs" "$work/next.txt" && fail "the next run took the killed run's server for another program's"
  [ -n "$server" ] && wine_server_alive "$server" && fail "the killed run's wineserver still runs"
  nothing_left "after the next run"
  finish "what a killed run left was told and removed by the next run"
}

died_case() {
  start_run died --service
  local run=$started_pid
  wait_log "Starting job" 120 1 "$run" || { show died; finish x; }
  local service
  service="$(pgrep -f 'orvservice\.exe *$' | head -n1)"
  [ -n "$service" ] || { fail "no process of the service found"; show died; finish x; }
  kill -KILL "$service"
  wait_end "$run" 60
  echo "-- the service's process (pid $service) killed: the script ended with status $ended_status $ended_after s after"
  show died
  [ "$ended_status" -eq 1 ] || fail "the script ended with status $ended_status, not 1"
  grep -q "run: the Orvane service ended by itself" "$work/died.txt" || fail "the script did not say that the service ended"
  nothing_left "after the run"
  finish "a service that died during the run was told, status 1"
}

killed_gui_case() {
  local gone gone_server
  kill_service_run
  # as the README says for a killed run
  WINEPREFIX="$prefix" wineserver -k
  echo "-- the service run killed (pid $gone), then wineserver -k"

  local from
  from=$(( $(log_lines) + 1 ))
  start_run gui
  local gui=$started_pid
  wait_log "orv.CWinApp - Loading the items of" 150 "$from" "$gui"
  grep -q "a service run of this script that is gone (pid $gone) left the Orvane service installed" "$work/gui.txt" ||
    fail "the GUI's run did not say what the killed run left"

  # a service run while the GUI runs
  from=$(( $(log_lines) + 1 ))
  local status=0
  "${run_env[@]}" "${user_shell[@]}" timeout -k 10 60 bash "$root/scripts/run" --service > "$work/service.txt" 2>&1 || status=$?
  echo "-- the service run while the GUI runs ended with status $status"
  show service
  [ "$status" -eq 75 ] || fail "the service run while the GUI runs ended with status $status, not 75"
  grep -q "orvgui runs in" "$work/service.txt" || fail "the service run did not say that the GUI runs"
  tail -n "+$from" "$log" | grep -q "Installing service" && fail "the service run installed the service while the GUI runs"

  kill -TERM "$gui"
  wait_end "$gui" 150
  echo "-- the GUI's run ended with status $ended_status $ended_after s after its TERM"
  show gui
  [ "$ended_status" -eq 75 ] && fail "the GUI was kept out"
  grep -q "Application is already running" "$log" && fail "the GUI was refused"
  grep -q "Finishing application" "$log" || fail "the GUI did not end in order"
  nothing_left "after the GUI's run"
  finish "a killed run's service kept nobody out; the GUI's run removed it"
}

case "$case_name" in
  ctrl-c) ;;
  second-run) second_run_case ;;
  killed) killed_case ;;
  died) died_case ;;
  killed-gui) killed_gui_case ;;
  *) echo "FAILED: no case $case_name"; exit 2 ;;
esac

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

finish "the service ran its job until the Ctrl-C and stopped in order"
