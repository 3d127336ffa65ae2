#!/bin/bash
# The test harness itself: isolate.sh and wine-prefix.sh on a shared prefix, an X server and a PID
# namespace of this test's own (the build folder's shared prefix serves other tests meanwhile),
# and the limits ctest gives the tests.
#   - a unit test that starts the desktop, while another program keeps using the desktop after
#     the test ended, and the same after the shared server was ended between two tests: the
#     test's output ends when the test does, and nothing Wine started holds it
#   - a test that hangs, and a test whose preparation takes too long: ended by isolate.sh with
#     its TIMEOUT line (and, for the hanging program, where its threads were, also where gdb is
#     slow to read them, and the test case it hung in); a preparation past its own budget leaves
#     the program the rest of the test's time
#   - a window test whose desktop program is slow to come up still gets a desktop with its
#     display driver
#   - a window test's X server leaves the socket file of another server of its display number
#     alone, so that one goes on answering its clients
#   - every test's ctest limit comes after isolate.sh's own worst case, read without touching the
#     live build folder's test log
#   - every Wine process of a test runs with a fixed address layout (see wine_layout_fixed)
#   - a process on its way out (a crashed server closing its files) reads as ended, not running
#   - the shared server crashes while a unit test runs: the test ends at once and fails with the
#     reason and the server's stack, the desktop holder ends with the server, and the next test
#     runs on the prefix started again whole, nothing of the dead server left
#   - the server of a test's own prefix crashes or ends: the test fails at once with the reason
#     (and a crashed server's stack), also where its program ended with exit code 0
#   - a window test's X server ends: the test fails at once, with Wine's word and the reason
#   - a test that ends with exit code 0 without its closing line (a test runner's summary) fails,
#     such as one whose server ended it in the middle of a request
# Needs the environment of the other tests (ORV_WINE_TEMPLATE, ORV_BINARY_DIR, ORV_TESTING).
set -u
. "$ORV_TESTING/wine-server.sh"
wine_layout_fixed "$0" "$@"
# What this checks is the installed server (its name, its core files): a server chosen for the
# suite (WINESERVER, testing/wine-server-build.sh) is not the one tried here
unset WINESERVER
if [ -z "${ORV_HARNESS_NS:-}" ]; then
  export ORV_HARNESS_NS=1
  exec unshare --pid --mount --fork --kill-child --mount-proc "$0" "$@"
fi

WORK="$(mktemp -d /tmp/orv-harness.XXXXXX)"
PROBE="$ORV_BINARY_DIR/testing/orv_harness_probe.exe.so"
ISOLATE="$ORV_TESTING/isolate.sh"
PREFIXES="$ORV_TESTING/wine-prefix.sh"
export WINEPREFIX="$WORK/shared"
XVFB_PID=""
trap 'timeout 20 "$PREFIXES" down >/dev/null 2>&1; [ -n "$XVFB_PID" ] && kill $XVFB_PID; rm -rf "$WORK"' EXIT
failures=0
# The cases run as three ctest entries, each with the set-up below of its own, so that each needs
# a small share of its limit on a busy machine: PART 1 (cases 1-3), 2 (4-6) or 3 (7-11); none, all
PART="${1:-all}"
in_part() { [ "$PART" = all ] || [ "$PART" = "$1" ]; }

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
pass() { echo "passed: $*"; }

# within SECONDS, until COMMAND succeeds
wait_until() {
  local end=$((SECONDS + $1)); shift
  until "$@"; do [ $SECONDS -lt $end ] || return 1; nap 0.1; done
}

# our own X server, its keyboard map and socket file in folders of this mount namespace (see
# isolate.sh)
. "$ORV_TESTING/x-server.sh"
x_server_folders "$WORK" || exit 1
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 </dev/null &
XVFB_PID=$!
exec 3>&-
wait_until 20 test -s "$WORK/display" || { echo "Xvfb did not start"; cat "$WORK/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"

timeout 120 "$PREFIXES" up || { echo "wine-prefix.sh up failed"; exit 1; }

# the processes of this PID namespace whose standard input, output or error is the pipe PIPE
holders_of() {
  local pipe="$1" p fd
  for p in /proc/[0-9]*; do
    for fd in 0 1 2; do
      [ "$(readlink "$p/fd/$fd" 2>/dev/null)" = "$pipe" ] && echo "${p#/proc/} $(tr '\0' ' ' <"$p/cmdline")"
    done
  done | sort -u
}

. "$ORV_TESTING/desktop-holder.sh"
. "$ORV_TESTING/wine-server.sh"
holder_up() { holder_running "$(shared_holder_file pid)"; }   # the shared prefix's, started last
desktop_running() { pgrep -f 'explorer.exe /desktop' >/dev/null; }
desktop_gone() { ! desktop_running; }

prefix_report() {   # what the shared prefix's processes and the X server were doing, for a failure
  echo "  the desktop holder said: $(tr '\n' ' ' <"$(shared_holder_file out)" 2>/dev/null)"
  echo "  the end of the prefix's process log: $(tail -n 20 "$(dirname "$WINEPREFIX")/shared-processes.log" 2>/dev/null | tr '\n' ' ')"
  echo "  the X server's log: $(tr '\n' ' ' <"$WORK/xvfb.log")"
  # a client that holds the X server grabbed keeps every new client waiting for its connection;
  # a server at its limit of clients refuses them
  local said rc
  said="$(timeout 5 xdpyinfo 2>&1 >/dev/null)"; rc=$?
  case $rc in
    0) echo "  the X server takes a new client" ;;
    124) echo "  the X server took no new client within 5 s" ;;
    *) echo "  the X server refused a new client: $said" ;;
  esac
  echo "  the X server's sockets: $(ls -l /proc/$XVFB_PID/fd 2>/dev/null | grep -c socket);" \
       "listening: $(ss -xlp 2>/dev/null | grep -o '[@/]*tmp/.X11-unix/X[0-9]*.*pid=[0-9]*' | tr -s ' ' | tr '\n' ';')"
  desktop_report 2>&1 | sed 's/^/  /'
  # (it may have come up meanwhile)
  echo "  the desktop holder says now: $(tr '\n' ' ' <"$(shared_holder_file out)" 2>/dev/null)"
}

# A test in the shared prefix takes the desktop; once it has, another program takes it too and
# lets the test end, then keeps the desktop 60 s. The test's output must end with the test.
test_output_ends_with_the_test() {
  local what="$1" out="$WORK/$2"
  rm -f "$out".*
  # one pipe for the output and the errors, as ctest gives; its name is read by the process whose
  # output it is, before isolate.sh inherits it
  ( readlink /proc/$BASHPID/fd/1 >"$out.pipe"
    timeout 150 "$ISOLATE" --shared --timeout 60 -- "$PROBE" desktop-then-wait
    echo $? >"$out.rc" ) 2>&1 | cat >"$out" &
  local test=$!
  # the other program connects to the server the test's set-up started again (the events live
  # there), once that set-up has the desktop: started as soon as the server was there, it could be
  # the first program to ask for the desktop, and it waits ten seconds for it at most
  wait_until 90 holder_up || { fail "$what: the shared prefix's desktop holder did not come up"; prefix_report; }
  wine "$PROBE" hold-desktop 60 >"$out.other" 2>&1 </dev/null &
  local other=$!
  wait $test
  local rc; rc="$(cat "$out.rc")"
  if kill -0 $other 2>/dev/null; then
    pass "$what: the test's output ended while another program still used the desktop"
  else
    fail "$what: the test's output stayed open until the other program had left the desktop"
  fi
  if [ $rc -eq 0 ] && grep -q '^released' "$out"; then
    pass "$what: the test ran and passed ($(tr '\n' ' ' <"$out"))"
  else
    fail "$what: the test ended $rc with: $(cat "$out")"
  fi
  local held; held="$(holders_of "$(cat "$out.pipe")")"
  if [ -z "$held" ]; then
    pass "$what: no process holds the test's output"
  else
    fail "$what: these hold the test's output: $held"
  fi
  kill $other 2>/dev/null
  wait $other 2>/dev/null
}

if in_part 1; then
# 1. the server runs, the desktop is gone: the desktop closes a second after its last program
kill "$(cat "$(shared_holder_file pid)")"
wait_until 30 desktop_gone || fail "the desktop did not close after its holder ended"
test_output_ends_with_the_test "desktop gone" desktop

# 2. the shared server ended between two tests
timeout 20 wineserver -k >/dev/null 2>&1 </dev/null
wait_until 30 desktop_gone
test_output_ends_with_the_test "server gone" server
if pgrep -x wineserver64 >/dev/null && pgrep -f 'services.exe' >/dev/null && desktop_running; then
  pass "server gone: the server, services and desktop run again for the tests after"
else
  fail "server gone: after the test, server/services/desktop: $(pgrep -x wineserver64 | wc -l)/$(pgrep -f services.exe | wc -l)/$(pgrep -f 'explorer.exe /desktop' | wc -l)"
fi

if flock -n "$(dirname "$WINEPREFIX")/shared.lock" true; then
  pass "server gone: the processes started again hold no lock of the harness"
else
  fail "server gone: the shared prefix's lock is still held after its processes were started again"
fi

# 3. a test that hangs is ended by isolate.sh's limit, with its TIMEOUT line and where its threads
# were
start=$SECONDS
# (a limit that leaves the program's start, slow on a loaded machine, well behind it when its
# stacks are taken, 5 s before the limit; the time-out waits for them)
timeout 90 "$ISOLATE" --shared --timeout 20 -- "$PROBE" hang >"$WORK/hang.out" 2>&1
rc=$?
if [ $rc -eq 124 ] && grep -q '^TIMEOUT: ' "$WORK/hang.out"; then
  pass "hang: ended after $((SECONDS - start)) s with a TIMEOUT line"
else
  fail "hang: ended $rc after $((SECONDS - start)) s with: $(cat "$WORK/hang.out")"
fi
if grep -q "where the program's threads were" "$WORK/hang.out" && grep -qE '^#[0-9]+ .* in NtDelayExecution' "$WORK/hang.out"; then
  pass "hang: the stacks of its threads shown, the sleeping one among them"
else
  fail "hang: no stacks of its threads, or none asleep: $(cat "$WORK/hang.out")"
fi
# ... also where gdb is slow to read them, as on a busy machine (there its start alone took over
# 10 s on a core shared with ten busy programs): the time-out waits for them
mkdir -p "$WORK/slow-gdb"
printf '#!/bin/sh\nsleep 15\nexec %s "$@"\n' "$(command -v gdb)" >"$WORK/slow-gdb/gdb"
chmod +x "$WORK/slow-gdb/gdb"
start=$SECONDS
PATH="$WORK/slow-gdb:$PATH" timeout 90 "$ISOLATE" --shared --timeout 20 -- "$PROBE" hang >"$WORK/hang.out" 2>&1
rc=$?
if [ $rc -eq 124 ] && grep -q '^TIMEOUT: ' "$WORK/hang.out" && grep -qE '^#[0-9]+ .* in NtDelayExecution' "$WORK/hang.out"; then
  pass "hang, gdb slow: ended after $((SECONDS - start)) s with a TIMEOUT line and the stacks"
else
  fail "hang, gdb slow: ended $rc after $((SECONDS - start)) s with: $(cat "$WORK/hang.out")"
fi
# a test program's (gtest's brief mode names no case that passes) with the case it hung in
timeout 60 "$ISOLATE" --shared --closing "[  PASSED  ]" --timeout 15 -- "$ORV_BINARY_DIR/testing/orv_harness_gtest_probe.exe.so" \
  --gtest_brief=1 >"$WORK/hang.out" 2>&1
rc=$?
if [ $rc -eq 124 ] && grep -q '^isolate.sh: the test case running at the limit: HarnessProbe.SleepsForEver$' "$WORK/hang.out"; then
  pass "hang in a test case: a TIMEOUT line naming the case"
else
  fail "hang in a test case: ended $rc with: $(cat "$WORK/hang.out")"
fi

fi

if in_part 2; then
# 4. a test whose preparation outlasts the budget is ended the same way, before its program runs
for mode in --shared --netns --display --display-netns; do
  ORV_SETUP_END=$(date +%s) timeout 60 "$ISOLATE" $mode --timeout 30 -- "$PROBE" hang >"$WORK/setup.out" 2>&1
  rc=$?
  if [ $rc -eq 124 ] && grep -q '^TIMEOUT: ' "$WORK/setup.out" && ! grep -q '^hanging' "$WORK/setup.out"; then
    pass "set-up budget $mode: a TIMEOUT line"
  else
    fail "set-up budget $mode: ended $rc with: $(cat "$WORK/setup.out")"
  fi
done
# a set-up that ran over its budget (as beside heavy work) still runs the program, with what is left
# of the test's time as its limit, said, and kept to: here 20 s of the program's 600 are left
start=$(date +%s)
ORV_SETUP_START=$((start - 670)) timeout 60 "$ISOLATE" --shared --timeout 600 -- "$PROBE" hang >"$WORK/late.out" 2>&1
rc=$?
took=$(( $(date +%s) - start ))
if [ $rc -eq 124 ] && grep -q '^hanging' "$WORK/late.out" && [ $took -le 35 ] &&
   grep -q "^isolate.sh: getting the test ready took [0-9]* s, more than its budget of [0-9]* s: the program has [0-9]* s of its limit of 600 s$" "$WORK/late.out" &&
   grep -q '^TIMEOUT: .* did not end within \(1[0-9]\|20\) s$' "$WORK/late.out"; then
  pass "set-up past its budget: the program runs with the rest of the test's time"
else
  fail "set-up past its budget: ended $rc after $took s with: $(cat "$WORK/late.out")"
fi

# 5. a window test whose desktop program is slow to come up: held still from its start for 12 s,
# longer than a program that finds no desktop waits for it (10 s) before the server makes one
# without a display driver. The harness's own desktop holder must wait for the real one.
before=" $(pgrep -d ' ' -f '^C:.windows.system32.explorer.exe') "
( end=$((SECONDS + 90)); p=""
  while [ -z "$p" ] && [ $SECONDS -lt $end ]; do
    for q in $(pgrep -f '^C:.windows.system32.explorer.exe'); do
      [[ "$before" == *" $q "* ]] || p=$q
    done
    [ -n "$p" ] || nap 0.01
  done
  [ -n "$p" ] && kill -STOP "$p" && echo "$p" >"$WORK/frozen" && sleep 12 && kill -CONT "$p" ) &
freezer=$!
timeout 150 "$ISOLATE" --display --timeout 30 -- "$PROBE" desktop >"$WORK/slow.out" 2>&1
rc=$?
wait $freezer
if [ ! -s "$WORK/frozen" ]; then
  fail "slow desktop: the desktop's program was never seen starting"
elif [ $rc -eq 0 ] && grep -q '^desktop up' "$WORK/slow.out"; then
  pass "slow desktop: the test found its desktop with its display driver"
else
  fail "slow desktop: the test ended $rc with: $(cat "$WORK/slow.out")"
fi

# 6. a window test in a network namespace of its own: its X server takes :0 there, the number a
# server in another network namespace has too. That one must answer every client after the test,
# across its resets (one each time its last client leaves).
# The two share a socket folder as servers outside a test do, but not ours: ours may be :0 too.
mkdir -p "$WORK/other-x11" && chmod 1777 "$WORK/other-x11"
other_sockets=(unshare --mount bash -c 'mount --bind "$0" /tmp/.X11-unix && exec "$@"' "$WORK/other-x11")
# It gives its number as ours and the tests' do (-displayfd), which sets out its descriptors as
# theirs are; without lock files it takes :0 whoever has that outside.
"${other_sockets[@]}" unshare --net bash -c 'ip link set lo up; exec Xvfb -displayfd 3 -nolock -screen 0 640x480x24 -nolisten tcp 3>/dev/null' \
  >"$WORK/other-xvfb.log" 2>&1 </dev/null &
other_x=$!
other_client() {   # once the server runs in its network namespace
  [[ "$(readlink /proc/$other_x/exe)" == */Xvfb ]] && DISPLAY=:0 timeout 10 nsenter --net=/proc/$other_x/ns/net xdpyinfo >/dev/null 2>&1
}
if ! wait_until 20 other_client; then
  fail "other X server: did not start: $(cat "$WORK/other-xvfb.log")"
else
  timeout 150 "${other_sockets[@]}" "$ISOLATE" --display-netns --timeout 30 -- "$PROBE" desktop >"$WORK/netns.out" 2>&1
  rc=$?
  [ $rc -eq 0 ] && grep -q '^desktop up' "$WORK/netns.out" ||
    fail "other X server: the window test ended $rc with: $(cat "$WORK/netns.out")"
  answered=0
  for i in 1 2 3; do other_client && answered=$((answered + 1)); done
  if [ $answered -eq 3 ]; then
    pass "other X server: answered its clients after the test"
  else
    fail "other X server: answered $answered of 3 clients after the test (each given 10 s)"
  fi
fi
kill $other_x 2>/dev/null
wait $other_x 2>/dev/null

fi

if in_part 3; then
# 7. ctest's limit of every test comes after isolate.sh's: its limit, 5 s to kill, the set-up
# budget and 10 s to clear up. The tests are listed by ctest, which writes its log of the listing
# (Testing/Temporary/LastTest.log.tmp) where it runs: in the live build folder that is the log of
# the suite running this very test, which would lose the output of every test run before.

# test_list BUILD: ctest's list of BUILD's tests (json), read from a scratch copy of its test files
test_list() {
  local copy; copy="$(mktemp -d "$WORK/tests.XXXXXX")"
  ( cd "$1" && find . -name CTestTestfile.cmake -exec cp --parents {} "$copy" \; ) &&
    ( cd "$copy" && ctest --show-only=json-v1 )
}
# a build folder whose suite runs: its log so far, which the listing must leave as it is
live="$WORK/live-build"
mkdir -p "$live/Testing/Temporary"
( cd "$ORV_BINARY_DIR" && find . -name CTestTestfile.cmake -exec cp --parents {} "$live" \; )
echo "the output of the tests run so far" >"$live/Testing/Temporary/LastTest.log.tmp"
ls -l --time-style=full-iso "$live/Testing/Temporary" >"$WORK/live-before"
test_list "$live" >/dev/null
ls -l --time-style=full-iso "$live/Testing/Temporary" >"$WORK/live-after"
if cmp -s "$WORK/live-before" "$WORK/live-after" &&
   [ "$(cat "$live/Testing/Temporary/LastTest.log.tmp")" = "the output of the tests run so far" ]; then
  pass "limits: listing the tests leaves the running suite's Testing/Temporary alone"
else
  fail "limits: listing the tests changed the running suite's Testing/Temporary: $(diff "$WORK/live-before" "$WORK/live-after" | tr '\n' ' ')"
fi
budget="$(sed -n 's/^SETUP_BUDGET=\([0-9]*\)$/\1/p' "$ISOLATE")"
# (the time-out's wait for the program's stacks)
stacks="$(( $(sed -n 's/^STACKS_TIME=\([0-9]*\)$/\1/p' "$ISOLATE") - $(sed -n 's/^STACKS_BEFORE=\([0-9]*\)$/\1/p' "$ISOLATE") ))"
late="$(test_list "$ORV_BINARY_DIR" | python3 -c '
import json, sys
budget = int(sys.argv[1]) + int(sys.argv[2])
for t in json.load(sys.stdin)["tests"]:
    cmd = t.get("command", [])
    if not any(c.endswith("/isolate.sh") for c in cmd):
        continue
    limit = int(cmd[cmd.index("--timeout") + 1])
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    if float(props.get("TIMEOUT", 0)) < limit + 5 + budget + 10:
        print(t["name"], limit, props.get("TIMEOUT"))
' "${budget:-0}" "$stacks")"
if [ -n "$budget" ] && [ "$stacks" -gt 0 ] && [ -z "$late" ]; then
  pass "limits: ctest ends no test before isolate.sh would (set-up budget $budget s, the wait for the stacks $stacks s)"
else
  fail "limits: set-up budget '$budget'; tests whose ctest limit comes first (name, limit, ctest's): $late"
fi

# 8. the shared server crashes (SIGSEGV: "wineserver -k" would end its programs too) while a unit
# test runs. Where the server dies, a Wine thread waiting in it is never woken, and one in the
# middle of a request ends with exit code 0.
# A server that crashed is still "R" while it closes its files and its clients end; its flags say it
# is exiting (PF_EXITING, 0x4): read as ended, the test's end is judged with the server's
# (stat lines: state, then ppid pgrp session tty tpgid, then the flags)
while IFS='|' read -r line name want what; do
  if stat_runs "$line" "$name"; then got=runs; else got=ended; fi
  if [ "$got" = "$want" ]; then
    pass "a process's state: $what reads as $want"
  else
    fail "a process's state: $what reads as $got, not $want ($line)"
  fi
done <<'LINES'
1911 (wineserver64) S 1 1900 1900 0 -1 4194560 90 0 0 0|wineserver|runs|a server waiting for requests
1911 (wineserver64) R 1 1900 1900 0 -1 4195908 90 0 0 0|wineserver|ended|a server in its exit, after a crash (signalled, dumped, exiting)
1911 (wineserver64) D 1 1900 1900 0 -1 4194564 90 0 0 0|wineserver|ended|a server in its exit, writing out
1911 (wineserver64) Z 1 1900 1900 0 -1 4194564 90 0 0 0|wineserver|ended|a server that ended and is not reaped
1911 (wineserver64) S 1 1900 1900 0 -1 4194560 90 0 0 0|explorer|ended|another program's name
2000 (a (b) c) S 1 2000 2000 0 -1 4194304 0 0 0 0||runs|a name with spaces and brackets
2000 (a (b) c) R 1 2000 2000 0 -1 4194308 0 0 0 0||ended|the same, exiting
LINES

now() { echo "$EPOCHREALTIME"; }
since() { python3 -c 'import sys; print("%.1f" % (float(sys.argv[2]) - float(sys.argv[1])))' "$1" "$(now)"; }
holder_gone() { ! holder_up; }
alive_of() {   # those of the pids given that still run
  local p; for p in "$@"; do process_runs "$p" "" && echo -n "$p "; done
}
crash_cases=(
  # probe mode | its line once it runs | what its program does when the server dies
  "wait|waiting|waits in the server"
  "requests|requesting|asks the server one thing after another"
)
for case in "${crash_cases[@]}"; do
  IFS='|' read -r mode line doing <<<"$case"
  what="crash, a test that $doing"
  # the prefix as ensure leaves it (after the case before: started again)
  timeout 150 "$PREFIXES" ensure >"$WORK/ensure.log" 2>&1 </dev/null ||
    { fail "$what: the shared prefix did not come up: $(cat "$WORK/ensure.log")"; continue; }
  server="$(wine_server_pid "$WINEPREFIX")"; holder="$(cat "$(shared_holder_file pid)")"
  out="$WORK/crash-$mode.out"
  : >"$out"   # (there before the test writes to it: it is read from the start)
  timeout 150 "$ISOLATE" --shared --timeout 60 -- "$PROBE" "$mode" >"$out" 2>&1 &
  test=$!
  wait_until 60 grep -q "^$line" "$out" || { fail "$what: the probe did not start: $(cat "$out")"; kill $test; wait $test; continue; }
  # everything of the prefix the server had, the test's program among them
  dead_servers="$(wine_prefix_processes "$WINEPREFIX" | tr '\n' ' ')"
  # (Wine starts now and then fail in a randomized address space: see wine_layout_fixed)
  randomized="$(for p in $dead_servers; do [ -e "/proc/$p" ] && ! layout_fixed "$p" && echo -n "$p "; done)"
  if [ -z "$randomized" ]; then
    pass "$what: every Wine process of the prefix, the test's among them, runs with a fixed address layout"
  elif ! layout_fixable; then
    # (a machine that does not let a process turn it off: the scripts go on as they are)
    pass "$what: the address layout cannot be fixed here (setarch -R refused), so it is not"
  else
    fail "$what: Wine processes with a randomized address layout: $randomized"
  fi
  kill -SEGV "$server"
  t0="$(now)"
  if wait_until 2 holder_gone; then
    pass "$what: the desktop holder ended with its server (after $(since "$t0") s)"
  else
    fail "$what: the desktop holder $holder still runs 2 s after its server crashed"
  fi
  wait $test; rc=$?
  took="$(since "$t0")"
  # ended by the crash, not by its limit (a TIMEOUT, 124): how soon depends on the machine's load
  if [ $rc -ne 0 ] && [ $rc -ne 124 ] && grep -q 'the shared wineserver ended during the test' "$out"; then
    pass "$what: the test failed $took s after the crash, exit code $rc, with the reason"
  else
    fail "$what: the test ended $rc, $took s after the crash, with: $(cat "$out")"
  fi
  if grep -q 'Program terminated with signal SIGSEGV' "$out" && grep -q '^#0 ' "$out"; then
    pass "$what: the server's core file was read and its stack shown"
  else
    fail "$what: no stack of the crashed server in the test's output"
  fi
  # the next test finds the prefix gone and has it started again, whole
  timeout 150 "$ISOLATE" --shared --timeout 60 -- "$PROBE" desktop >"$WORK/after-crash.out" 2>&1
  rc=$?
  if [ $rc -eq 0 ] && grep -q '^desktop up' "$WORK/after-crash.out" && holder_up &&
     [ "$(cat "$(shared_holder_file pid)")" != "$holder" ]; then
    pass "$what: the next test passed on the prefix started again, with a new desktop holder"
  else
    fail "$what: the next test ended $rc with: $(cat "$WORK/after-crash.out")"
    prefix_report
  fi
  left="$(alive_of $dead_servers)"
  if [ -z "$left" ]; then
    pass "$what: no process of the dead server is left"
  else
    fail "$what: processes of the dead server still there: $(for p in $left; do echo -n "$p ($(tr '\0' ' ' <"/proc/$p/cmdline")) "; done)"
  fi
done

# 9. the server of a test's own prefix ends under its program. A crash (SIGSEGV) under a program in
# the middle of server requests, which may then end with exit code 0: the test fails, with the
# reason and the server's stack. A server that ends otherwise (SIGKILL: no core) under a program
# waiting in it, which would never wake: the test is ended at once, with the reason.
own_process() {   # own_process PID NAME...: the process of one of these names that the test PID
  # started, the one that descends from it (in its namespaces, the server and the X server are
  # children of their first process; those of other tests running beside this one are not)
  local p q stat top="$1"; shift
  for p in $(for name in "$@"; do pgrep -x "$name"; done); do
    q=$p
    while [ "$q" -gt 1 ]; do
      [ "$q" = "$top" ] && { echo "$p"; return 0; }
      stat="$(cat "/proc/$q/stat" 2>/dev/null)" || break
      stat="${stat##*) }"; stat="${stat#* }"; q="${stat%% *}"   # the parent: after the state
    done
  done
  return 1
}
# 10. a window test's X server ends under its program. Wine ends a program whose thread cannot
# reach it with exit code 1, its only word on it one of its user-facing errors, which the tests'
# environment leaves out with the rest: the test fails at once, with Wine's word and ours. (A
# thread whose connection was open when the server went ends the program with the X library's
# word instead, a fatal IO error or a broken connection: the kill may come in the middle of a
# window's making.)
own_cases=(
  # isolate.sh mode | probe mode | its line once it runs | the process ended | signal | what the
  # test's output must say | what the program's own output must say (an extended pattern), if anything
  "netns|requests|requesting|wineserver64 wineserver|SEGV|the test's wineserver crashed during the test|"
  "display|wait|waiting|wineserver64 wineserver|KILL|the test's wineserver ended during the test; the test was ended|"
  "display|windows|windowing|Xvfb|KILL|the test's X server ended during the test|Can't open display|fatal IO error|X connection to .* broken"
)
for case in "${own_cases[@]}"; do
  IFS='|' read -r isolate_mode mode line names signal reason word <<<"$case"
  whom="server"; [ "$names" = Xvfb ] && whom="X server"
  what="own $whom, $isolate_mode, SIG$signal under a program that ${line%ing}s"
  out="$WORK/own-$isolate_mode-$mode.out"
  : >"$out"   # (there before the test writes to it: it is read from the start)
  timeout 150 "$ISOLATE" --"$isolate_mode" --timeout 60 -- "$PROBE" "$mode" >"$out" 2>&1 &
  test=$!
  # (within the set-up budget of a window test, 90 s, which its X server and desktop may take)
  # shellcheck disable=SC2086 # one name or two
  if ! wait_until 120 grep -q "^$line" "$out" || ! victim="$(own_process $test $names)"; then
    fail "$what: the probe did not start on a $whom of its own: $(cat "$out")"
    kill $test; wait $test; continue
  fi
  kill -"$signal" "$victim"
  t0="$(now)"
  wait $test; rc=$?
  took="$(since "$t0")"
  # ended by the server's end, not by its limit (a TIMEOUT, 124)
  if [ $rc -ne 0 ] && [ $rc -ne 124 ] && grep -qF "$reason" "$out" && { [ -z "$word" ] || grep -qE "$word" "$out"; }; then
    pass "$what: the test failed $took s after, exit code $rc, with the reason"
  else
    fail "$what: the test ended $rc, $took s after, with: $(cat "$out")"
  fi
  if [ "$signal" = SEGV ]; then
    if grep -q 'Program terminated with signal SIGSEGV' "$out" && grep -q '^#0 ' "$out"; then
      pass "$what: the server's core file was read and its stack shown"
    else
      fail "$what: no stack of the crashed server in the test's output"
    fi
  fi
done

# 11. a test's closing line (--closing, a test runner's summary): a program that ends with exit code
# 0 without it fails. Its server ending it ("wineserver -k" ends the programs first, the server
# after them) ends a program in the middle of server requests with exit code 0, before the
# server's own end can be seen.
closing_cases=(
  # what | probe mode | its closing line | its line once it runs, where the shared server is then
  # ended under it | the exit code the test must end with | what its output must say (an extended
  # pattern: the server's end may also be seen first)
  "a program that prints it and ends|desktop|desktop up||0|"
  "a program that ends without it|desktop|all done||1|ended with exit code 0 without its closing line \"all done\""
  "a program whose server is ended under it|requests|all done|requesting|1|ended with exit code 0 without its closing line \"all done\"|the shared wineserver ended during the test"
)
for case in "${closing_cases[@]}"; do
  IFS='|' read -r what mode closing line expected reason <<<"$case"
  what="closing line, $what"
  timeout 150 "$PREFIXES" ensure >"$WORK/ensure.log" 2>&1 </dev/null ||
    { fail "$what: the shared prefix did not come up: $(cat "$WORK/ensure.log")"; continue; }
  out="$WORK/closing.out"
  : >"$out"   # (there before the test writes to it: it is read from the start)
  timeout 150 "$ISOLATE" --shared --closing "$closing" --timeout 60 -- "$PROBE" "$mode" >"$out" 2>&1 &
  test=$!
  if [ -n "$line" ]; then
    wait_until 60 grep -q "^$line" "$out" || { fail "$what: the probe did not start: $(cat "$out")"; kill $test; wait $test; continue; }
    timeout 20 wineserver -k
  fi
  wait $test; rc=$?
  if [ $rc -eq "$expected" ] && { [ -z "$reason" ] || grep -qE "$reason" "$out"; }; then
    pass "$what: the test ended $rc${reason:+, with the reason}"
  else
    fail "$what: the test ended $rc (not $expected), with: $(cat "$out")"
  fi
done

fi

[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
