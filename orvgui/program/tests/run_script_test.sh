#!/bin/bash
# Bounded unattended runs of the real scripts/run (ORV_RUN_SECONDS=N), one after another on one new
# Wine prefix, with no display (the script starts its own): a fresh data folder, where the
# first-start wizard is open when the close is asked, and a data folder with a stored item, the
# close asked after 1 and 3 s, and at once (N=0, before the program has its window). Each run must
# end with status 0 and the program's orderly end in the log ("Finishing application" ...
# "Application ended"), the dialog cancelled, and the stored item still there; nothing is stopped by
# force. How long a run takes is the machine's: the script's own bounds (its wait for the close to
# be taken, its wait for the shut-down) are what end a run that hangs, and it says so. Then a
# program that never takes the close: stopped by force, told, and the script's status 124; its stored item untouched, whether or not the program had loaded it
# by the time of the stop (on a busy machine it has not even logged its start by then). Between
# them, a second copy started while one runs, bounded and plain: told as a run that did not happen
# (status 75), the running copy left alone.
#
# usage: run_script_test.sh <source folder> <stage folder> [fresh|items|copies]
# The part names the runs: over a fresh data folder; over one with a stored item; the second copy
# and the program that never takes the close. Each part makes its own prefix; none given: all.
# The script runs from a copy of the tree that holds it and the staged programs. Its build step is
# a stand-in that does nothing (the suite has built the programs), and so is its set-up's package
# check; the set-up's prefix is made as the set-up makes it, with scripts/make-prefix.sh.
set -uo pipefail
src="$1"
stage="$2"
part="${3:-all}"
case "$part" in fresh|items|copies|all) ;; *) echo "unknown part: $part" >&2; exit 2 ;; esac
# (this script's own Wine programs too start as the tests' do)
. "$src/testing/wine-server.sh"
wine_layout_fixed bash "$0" "$@"
work="$(mktemp -d "${TMPDIR:-/tmp}/orv_run_script.XXXXXX")"
prefix="$work/prefix"
failures=0

cleanup() {
  # a run the test's bound ended may have left its prefix's processes
  for p in "$prefix" "$prefix.new"; do
    [ -d "$p" ] && WINEPREFIX="$p" wineserver -k >/dev/null 2>&1
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

root="$work/tree"
. "$src/testing/run-script-tree.sh"
run_script_tree "$src" "$stage" "$work" orvgui.exe orvres.dll orvservice.exe orvclose.exe || exit 1

log="$work/home/.orvane/orvane.log"
data="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Orvane"

# A stored Port item, not active (it checks nothing), in its own folder of the data folder: the
# item's options.cfg, each value followed by '|'.
plant_item() {
  local values=() i
  for i in $(seq 0 50); do values[i]=; done
  values[0]="stored item"; values[1]="127.0.0.1"; values[2]=0; values[3]=1; values[4]=3; values[5]=6
  values[6]=5000; values[13]=1; values[14]=1; values[15]=3; values[16]=1; values[32]=9
  mkdir -p "$data/Item_1"
  printf '%s|' "${values[@]}" > "$data/Item_1/options.cfg"
}

# A second tree whose stage has no orvclose.exe, so that the program never takes the close, and
# whose script gives it 3 s to take it instead of its start-up's bounds: the forced stop.
unasked="$work/unasked"
cp -r "$root" "$unasked"
rm "$unasked/build/stage/orvclose.exe"
sed -i 's/^TAKE_WAIT=.*/TAKE_WAIT=3/' "$unasked/scripts/run"
grep -q "^TAKE_WAIT=3$" "$unasked/scripts/run" || fail "the script has no TAKE_WAIT to shorten"

# The test's own bound of a run of N seconds: the script's bounds add up to it (its display's
# start, the run, its wait for the close to be taken and for the shut-down, read from the script),
# and a little for the end of the prefix's processes. A run the script does not end by then hangs.
take_wait=$(sed -n 's/^TAKE_WAIT=\$((\(.*\)))$/\1/p' "$root/scripts/run")
shutdown_wait=$(sed -n 's/^SHUTDOWN_WAIT=\$((\(.*\)))$/\1/p' "$root/scripts/run")
if [ -z "$take_wait" ] || [ -z "$shutdown_wait" ]; then
  fail "the script's TAKE_WAIT or SHUTDOWN_WAIT is not found"
  take_wait=100 shutdown_wait=130
fi
run_bound() { echo $(( 10 + $1 + (take_wait) + (shutdown_wait) + 20 )); }

# One bounded run: N seconds; "fresh" (no data folder: the wizard opens) or "items"; "closes" (the
# orderly end) or "forced" (the tree whose program never takes the close: stopped and told).
bounded_run() {
  local seconds="$1" folder="$2" end="$3" case="N=$1, $2 data folder, $3"
  local failed_before=$failures tree="$root"
  [ "$end" = forced ] && tree="$unasked"
  case "$folder" in
    fresh) rm -rf "$data" ;;
    items) [ -f "$data/Item_1/options.cfg" ] || plant_item ;;
  esac
  local before=0
  [ -f "$log" ] && before=$(wc -l < "$log")
  # what the menu builder leaves in the home, from the prefix's making or an earlier run
  rm -rf "$work/home/.config/menus" "$work/home/.local/share/applications"
  local started=$SECONDS status=0
  env -u DISPLAY -u WINEPREFIX HOME="$work/home" PATH="$work/bin:$PATH" ORV_WINEPREFIX="$prefix" \
    ORV_RUN_SECONDS="$seconds" timeout -k 10 "$(run_bound "$seconds")" bash "$tree/scripts/run" > "$work/out.txt" 2>&1 || status=$?
  local took=$((SECONDS - started))
  local run_log
  run_log="$(tail -n +$((before + 1)) "$log" 2>/dev/null)"
  echo "-- $case: status $status after $took s"
  sed 's/^/   script: /' "$work/out.txt"
  [ "$status" -eq 124 ] && [ "$end" != forced ] && ! grep -q "stopped by force" "$work/out.txt" &&
    fail "$case: the run outlasted the script's own bounds and was ended by the test"
  grep -q "FATAL" <<< "$run_log" && fail "$case: a FATAL line in the log"
  # The run's start of the prefix did not run the menu builder (which makes these folders each
  # time it runs): it opens the desktop and ends while the program loads, and the desktop's close
  # a second later, met by the program's first windows, destroys them and the start fails.
  [ -d "$work/home/.config/menus" ] || [ -d "$work/home/.local/share/applications" ] &&
    fail "$case: the prefix's start ran the menu builder (menu folders in the home)"
  if [ "$end" = forced ]; then
    # a program the script killed is never reported as ended, and never with status 0
    [ "$status" -eq 124 ] || fail "$case: the script ended with status $status"
    grep -q "orvgui was stopped by force" "$work/out.txt" || fail "$case: the forced stop was not told"
    grep -q "orvgui ended" "$work/out.txt" && fail "$case: the killed program was reported as ended"
  else
    [ "$status" -eq 0 ] || fail "$case: the script ended with status $status"
    grep -q "stopped by force" "$work/out.txt" && fail "$case: the program was stopped by force"
    grep -q "orvgui ended (exit code 0)" "$work/out.txt" || fail "$case: the script did not report the program's end"
    grep -q "Close asked at the end of an unattended run" <<< "$run_log" || fail "$case: the close request was not taken"
    grep -q "Finishing application" <<< "$run_log" || fail "$case: no \"Finishing application\" in the log"
    grep -q "Application ended" <<< "$run_log" || fail "$case: no \"Application ended\" in the log"
  fi
  case "$folder" in
    fresh)
      # the wizard was open and is cancelled; it stores no item
      grep -q "is open: cancelled for the close" <<< "$run_log" ||
        fail "$case: the wizard was not cancelled"
      ls -d "$data"/Item_* >/dev/null 2>&1 && fail "$case: the cancelled wizard left an item"
      ;;
    items)
      # A run that closed in order had loaded its item: the window that takes the close comes after
      # the load. The forced stop comes 3 s after the bound, before or after the load by the
      # machine's speed, so that run is not asked for it.
      if [ "$end" != forced ]; then
        grep -q "1 items loaded" <<< "$run_log" || fail "$case: the stored item was not loaded"
      fi
      grep -q "^stored item|" "$data/Item_1/options.cfg" || fail "$case: the stored item is gone or changed"
      ;;
  esac
  if [ "$failures" -gt "$failed_before" ]; then
    echo "   log of the run:"
    sed 's/^/   log: /' <<< "$run_log"
  fi
}

# A second copy started, bounded (N=0: its close asked at once, before its program is refused) and
# plain, while a first one runs in the prefix and data folder (a plain run, as the user's own): the
# program refuses to start, and the script says so and ends with status 75, not as a run that
# ended; the first copy is neither asked to close nor ended with the second's display. Then the
# first is closed from outside, as any close of the user's would: its script ends with status 0.
second_copy() {
  local before=0 i
  [ -f "$log" ] && before=$(wc -l < "$log")
  env -u DISPLAY -u WINEPREFIX HOME="$work/home" PATH="$work/bin:$PATH" ORV_WINEPREFIX="$prefix" \
    timeout -k 10 200 bash "$root/scripts/run" > "$work/first.txt" 2>&1 &
  local first=$! started=$SECONDS
  # up once its start-up has ended; the bound is the script's own for a start-up (100 s)
  until tail -n +$((before + 1)) "$log" 2>/dev/null | grep -q "Application started"; do
    if ! kill -0 "$first" 2>/dev/null || [ $((SECONDS - started)) -ge 100 ]; then
      fail "a second copy: the first one did not start"
      sed 's/^/   first: /' "$work/first.txt"
      kill "$first" 2>/dev/null
      wait "$first"
      return
    fi
    sleep 0.2
  done
  echo "-- a second copy: the first one is up after $((SECONDS - started)) s"
  local seconds
  for seconds in 0 ""; do
    local case="a second copy, plain" status=0 failed_before=$failures
    [ -n "$seconds" ] && case="a second copy, N=$seconds"
    local second_before
    second_before=$(wc -l < "$log")
    started=$SECONDS
    env -u DISPLAY -u WINEPREFIX ${seconds:+ORV_RUN_SECONDS=$seconds} HOME="$work/home" PATH="$work/bin:$PATH" \
      ORV_WINEPREFIX="$prefix" timeout -k 10 "$(run_bound "${seconds:-0}")" bash "$root/scripts/run" > "$work/out.txt" 2>&1 || status=$?
    local took=$((SECONDS - started)) run_log
    run_log="$(tail -n +$((second_before + 1)) "$log")"
    echo "-- $case: status $status after $took s"
    sed 's/^/   script: /' "$work/out.txt"
    [ "$status" -eq 75 ] || fail "$case: the script ended with status $status"
    grep -q "orvgui did not run: another copy of it" "$work/out.txt" || fail "$case: the refused start was not told"
    grep -q "orvgui ended" "$work/out.txt" && fail "$case: the refused start was reported as a run that ended"
    grep -q "stopped by force" "$work/out.txt" && fail "$case: a program was stopped by force"
    grep -q "FATAL orv.CWinApp - Application is already running" <<< "$run_log" ||
      fail "$case: the program was not refused"
    grep -q "Close asked at the end of an unattended run\|Finishing application" <<< "$run_log" &&
      fail "$case: the first copy was asked to close"
    local ended=
    kill -0 "$first" 2>/dev/null || { ended=1; fail "$case: the first copy was ended"; }
    if [ "$failures" -gt "$failed_before" ]; then
      echo "   log of the run:"
      sed 's/^/   log: /' <<< "$run_log"
    fi
    # with none running, a plain second copy would run for real, until the test's bound
    if [ -n "$ended" ]; then
      wait "$first"
      sed 's/^/   first: /' "$work/first.txt"
      return
    fi
  done
  # closed from outside, as the user's close would close it, until its window takes the request
  started=$SECONDS
  until env -u DISPLAY WINEPREFIX="$prefix" timeout -k 5 30 wine "$root/build/stage/orvclose.exe" >/dev/null 2>&1 </dev/null; do
    kill -0 "$first" 2>/dev/null && [ $((SECONDS - started)) -lt 100 ] || break
    sleep 0.5
  done
  local status=0
  wait "$first" || status=$?
  local run_log
  run_log="$(tail -n +$((before + 1)) "$log")"
  echo "-- a second copy: the first one closed, status $status"
  sed 's/^/   first: /' "$work/first.txt"
  [ "$status" -eq 0 ] || fail "a second copy: the first one's script ended with status $status"
  grep -q "orvgui ended (exit code 0)" "$work/first.txt" || fail "a second copy: the first one's end was not reported"
  grep -q "Application ended" <<< "$run_log" || fail "a second copy: the first one did not end in order"
}

# The prefix as a new user's first run makes it in its set-up, before the program's first start.
env -u DISPLAY -u WINEPREFIX HOME="$work/home" ORV_WINEPREFIX="$prefix" timeout -k 10 180 bash "$root/scripts/setup"
[ -f "$prefix/.orv-ready" ] || { echo "FAILED: the prefix could not be made"; exit 1; }
if [ "$part" = fresh ] || [ "$part" = all ]; then
  bounded_run 1 fresh closes
  bounded_run 3 fresh closes
fi
if [ "$part" = items ] || [ "$part" = all ]; then
  bounded_run 1 items closes
  bounded_run 3 items closes
  # at once: asked before the program has its window
  bounded_run 0 items closes
fi
if [ "$part" = copies ] || [ "$part" = all ]; then
  # the first copy runs over the stored item, as a user's own run would
  [ -f "$data/Item_1/options.cfg" ] || plant_item
  second_copy
  bounded_run 1 items forced
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "every bounded run ended as it should"
