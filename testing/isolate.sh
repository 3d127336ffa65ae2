#!/bin/bash
# isolate.sh MODE [--hosts FILE] [--tmpfs SIZE] [--depth BITS] [--closing TEXT] --timeout S -- MODULE [ARGS...]
# Runs a Winelib module under Wine within a time limit and leaves no process behind.
#   --shared   the build folder's shared prefix and its persistent wineserver (unit tests)
#   --netns    a private network namespace (loopback only, fixed ports such as 25, 53, 110 free)
#              and a PID namespace, with the template prefix as its own (a writable layer over
#              it) and a wineserver of its own started inside (Wine opens sockets in the
#              wineserver, so it must live in there too);
#              --hosts FILE is bind-mounted over /etc/hosts inside; --tmpfs SIZE mounts a small
#              disk of its own (a tmpfs of SIZE, e.g. 4m) inside and names it in ORV_SMALL_DISK
#   --display  the template prefix as its own, a wineserver of its own and an Xvfb of its own;
#              --depth BITS sets the display's colour depth (24 by default, 8 for a palette
#              display), also given to the test as ORV_DISPLAY_DEPTH
#   --display-netns  both: a private network and PID namespace as --netns gives (with --hosts and
#              the fixture manager) and an Xvfb of its own as --display gives (with --depth), so
#              a window test reaches fixture servers on fixed ports (80, 21, 110, 25, 53)
# The module's exit code is passed through; a time-out exits 124 with a "TIMEOUT:" message.
# --closing TEXT: a line the program prints as it ends starts with TEXT (a test runner's summary);
# a program that ends with exit code 0 without it was cut short and fails. Wine ends a program
# with exit code 0 where its server ends it ("wineserver -k" ends the programs first, the
# server after them), and where a thread dies in the middle of a server request.
# --shared watches the shared prefix's server while the test runs: when it ends (a crash), the
# test is ended at once and fails with "the shared wineserver ended during the test", whatever its
# program's exit code (a Wine thread whose server dies in the middle of a request ends with exit
# code 0, and one waiting in the server never wakes); a core file the server left is reported.
# Getting the test ready (the test's prefix or the shared prefix's processes, the fixture manager,
# the X server, the desktop) has a budget of its own, SETUP_BUDGET s; ctest's limit of a test
# (cmake/WineTest.cmake) is its --timeout + that budget + a margin, so a test that hangs anywhere
# is ended here, with its TIMEOUT line, before ctest would end it without one. Each step of the
# set-up is waited for until its event (or the end of what it waits on), for as long as the
# test's whole time allows: a set-up that runs over its budget (beside heavy work, several
# window tests starting at once) takes the rest from the program's limit, which is then shorter
# by as much, and says so; the test fails in its set-up only where nothing of its time is left.
# Environment: ORV_WINE_TEMPLATE, WINEPREFIX (the shared prefix), the test's own variables.
# Inside the run ORV_FIXTURE_DIR is a scratch folder that is removed afterwards.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/desktop-holder.sh"
. "$(dirname "${BASH_SOURCE[0]}")/x-server.sh"
. "$(dirname "${BASH_SOURCE[0]}")/wine-server.sh"
wine_layout_fixed "$0" "$@"
MODE=""; HOSTS=""; LIMIT=120; TMPFS=""; DEPTH=24; CLOSING=""; TEST_SERVER=""
ARGS=("$@")   # as given: the run again inside the namespaces gets the same
while [ $# -gt 0 ]; do
  case "$1" in
    --shared|--netns|--display|--display-netns) MODE="${1#--}"; shift ;;
    --hosts) HOSTS="$2"; shift 2 ;;
    --tmpfs) TMPFS="$2"; shift 2 ;;
    --depth) DEPTH="$2"; shift 2 ;;
    --timeout) LIMIT="$2"; shift 2 ;;
    --closing) CLOSING="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "isolate.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$MODE" ] && [ $# -gt 0 ] || { echo "usage: isolate.sh --shared|--netns|--display|--display-netns [--hosts F] [--closing TEXT] --timeout S -- MODULE [ARGS]" >&2; exit 2; }
MODULE="$1"; shift
# where the core file of a crashed server is kept: beside the shared prefix (the build's wine
# folder; a harness with a shared prefix of its own keeps its cores to itself)
CORES="$(dirname "${WINEPREFIX:-$ORV_BINARY_DIR/wine/shared}")/cores"

SETUP_BUDGET=90
# Absolute times, so that they hold across the re-run inside the namespaces: the set-up's start,
# and the latest it may end, its budget and the program's limit on from its start. A fixed bound
# of 90 s for the whole set-up failed window tests in a network namespace before any of their
# cases ran, beside a loaded machine's other work with several of them starting at once: each
# step (the fixture manager's Python, the X server, the server, the desktop) took several times
# as long as alone, and together more than the budget.
export ORV_SETUP_START="${ORV_SETUP_START:-$(date +%s)}"
export ORV_SETUP_END="${ORV_SETUP_END:-$(( ORV_SETUP_START + SETUP_BUDGET + LIMIT ))}"
setup_timeout() {
  echo "TIMEOUT: $(basename "$MODULE"): getting the test ready ($1) took more than" \
       "$(( ORV_SETUP_END - ORV_SETUP_START )) s (its budget of $SETUP_BUDGET s and the program's limit of $LIMIT s)" >&2
  exit 124
}
setup_left() {   # seconds left of the set-up's time; a TIMEOUT when none is
  local left=$(( ORV_SETUP_END - $(date +%s) ))
  [ $left -gt 0 ] || setup_timeout "$1"
  echo $left
}
wait_for() {   # wait_for WHAT COMMAND...: until COMMAND succeeds, for as long as the set-up's time
  # lasts; a TIMEOUT (naming WHAT) when it runs out first
  local what="$1" left; shift
  left=$(setup_left "$what") || exit 124
  local end=$((SECONDS + left))
  until "$@"; do
    [ $SECONDS -lt $end ] || setup_timeout "$what"
    nap 0.05
  done
}
program_limit() {   # the program's limit: its own, or what the set-up left of its time, if less
  local left; left=$(setup_left "the program's start") || exit 124
  [ $left -lt "$LIMIT" ] || return 0
  echo "isolate.sh: getting the test ready took $(( $(date +%s) - ORV_SETUP_START )) s, more than its budget of" \
       "$SETUP_BUDGET s: the program has $left s of its limit of $LIMIT s" >&2
  LIMIT=$left
}

run_limited() {   # run wine MODULE ARGS with the time limit; report a time-out clearly
  local start=$SECONDS
  # Wine's word to its user on what it could not do (its "winediag" errors) is kept where the rest
  # of its own messages are left out: a thread that cannot reach the X server ends the program
  # with exit code 1, and that word is all that says why
  WINEDEBUG="${WINEDEBUG:+$WINEDEBUG,}err+winediag" timeout -k 5 "$LIMIT" wine "$MODULE" "$@"
  local rc=$?
  # 137: killed, by timeout when the program outlived the TERM at its limit by 5 s, or by someone
  # else (the wineserver kills a program whose threads have all ended when its process has not
  # ended a second later)
  if [ $rc -eq 124 ] || { [ $rc -eq 137 ] && [ $((SECONDS - start)) -ge "$LIMIT" ]; }; then
    echo "TIMEOUT: $(basename "$MODULE") $* did not end within $LIMIT s" >&2
    rc=124
  elif [ $rc -eq 137 ]; then
    echo "isolate.sh: $(basename "$MODULE") was killed (SIGKILL) after $((SECONDS - start)) s, within its limit" >&2
  elif [ $rc -ne 0 ]; then
    # said also when the program said nothing: one whose server went under it ends without a word
    # (its buffered output lost), and a failure must never be blank
    echo "isolate.sh: $(basename "$MODULE") ended with exit code $rc" >&2
  fi
  return $rc
}

run_private() {   # run_limited on the test's own prefix and its server; a server that ends or
  # crashes under the program fails the test at once, also where the program ended with exit code 0
  SERVER="$TEST_SERVER" run_limited_to_file "$@"; local rc=$?
  rc=$(server_verdict "the test's" "$TEST_SERVER" $rc)
  rc=$(closing_verdict $rc)
  server_said
  # a window test's X server that ended under the program (it is ended only on our exit)
  if [ -n "${XVFB_PID:-}" ] && ! process_runs "$XVFB_PID" Xvfb; then
    echo "isolate.sh: $(basename "$MODULE"): the test's X server ended during the test; it said:" >&2
    tail -n 20 "$SCRATCH/xvfb.log" >&2
    [ $rc -eq 0 ] && rc=1
  fi
  # (where a program failed, what its prefix was on: a full disk fails Wine without a word)
  [ $rc -ne 0 ] && echo "isolate.sh: the test's prefix is $(mountpoint -q "$WINEPREFIX" && echo "a layer over the template" ||
    echo "a copy of the template"); free on its file system: $(df -Pm "$SCRATCH" | awk 'NR==2 {print $4}') MB" >&2
  if report_server_core "$WINEPREFIX" "$CORES"; then
    echo "isolate.sh: $(basename "$MODULE"): the test's wineserver crashed during the test" >&2
    [ $rc -eq 0 ] && rc=1
  fi
  return $rc
}

server_verdict() {   # server_verdict WHOSE PID RC: the test's exit code, given the end of its server
  # PID (watched by run_limited_to_file) during or by the end of the program that ended with RC
  if [ -e "$SCRATCH/server-ended" ]; then
    echo "isolate.sh: $(basename "$MODULE"): $1 wineserver ended during the test; the test was ended" >&2
    echo 1
  elif [ -n "$2" ] && ! wine_server_alive "$2"; then
    echo "isolate.sh: $(basename "$MODULE"): $1 wineserver ended during the test; the program had ended with exit code $3" >&2
    [ "$3" -eq 0 ] && echo 1 || echo "$3"
  else
    echo "$3"
  fi
}

program_group() {   # program_group PID: the process group of PID's child, timeout (see run_limited),
  # which leads the program and what it started
  ps -o pgid= --ppid "$1" | tr -d ' '
}

closing_verdict() {   # closing_verdict RC: the test's exit code, given the program's output
  [ "$1" -eq 0 ] && [ -n "$CLOSING" ] || { echo "$1"; return; }
  if CLOSING="$CLOSING" awk 'index($0, ENVIRON["CLOSING"]) == 1 { found = 1; exit } END { exit !found }' "$SCRATCH/output"; then
    echo 0
  else
    echo "isolate.sh: $(basename "$MODULE") ended with exit code 0 without its closing line \"$CLOSING\": it was cut short" >&2
    echo 1
  fi
}

STACKS_BEFORE=5
# gdb's time for them all: its start alone took over 10 s on a core shared with ten busy programs
STACKS_TIME=30
stacks_before_limit() {   # stacks_before_limit PID: where the threads of the Wine processes of PID's
  # child's process group (timeout's: the program and what it started) were STACKS_BEFORE s before
  # the limit, by gdb, into $SCRATCH/stacks; nothing where PID ends before. The program's time-out
  # waits for them: timeout, the group's leader, is stopped while gdb reads, so its TERM at the
  # limit and its KILL 5 s later come once gdb is done (at most STACKS_TIME - STACKS_BEFORE s late)
  # and never end the program under gdb, however slow a busy machine makes gdb.
  [ "$LIMIT" -gt $((STACKS_BEFORE * 2)) ] && command -v gdb >/dev/null || return 0
  local end=$((SECONDS + LIMIT - STACKS_BEFORE)) group p
  while [ $SECONDS -lt $end ]; do
    kill -0 "$1" 2>/dev/null || return 0
    nap 0.5
  done
  group="$(program_group "$1")"
  [ -n "$group" ] || return 0
  # (also when this is ended on the way: run_limited_to_file ends it where the program ended)
  trap 'kill -CONT "$group" 2>/dev/null' EXIT
  trap 'exit 143' TERM
  kill -STOP "$group" 2>/dev/null || return 0
  end=$((SECONDS + STACKS_TIME))
  for p in $(pgrep -g "$group"); do
    [[ "$(readlink "/proc/$p/exe" 2>/dev/null)" == */wine64 ]] || continue
    [ $SECONDS -lt $end ] || break
    echo "== process $p: $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | cut -c1-150)"
    timeout $((end - SECONDS)) gdb -batch -p "$p" -ex "thread apply all bt 30" </dev/null 2>&1
  done >"$SCRATCH/stacks.part"
  kill -CONT "$group" 2>/dev/null
  mv "$SCRATCH/stacks.part" "$SCRATCH/stacks"
}
show_stacks() {   # for a time-out: the frames of those stacks; all gdb said is kept beside the cores
  [ -s "$SCRATCH/stacks" ] || return 0
  local kept="$CORES/timeout-$(basename "$MODULE" .exe.so)-$(date +%Y%m%d-%H%M%S)-$$.stacks"
  mkdir -p "$CORES" && cp "$SCRATCH/stacks" "$kept" || kept="(not kept)"
  echo "isolate.sh: where the program's threads were $STACKS_BEFORE s before its limit (all gdb said: $kept):" >&2
  grep -E '^(Thread|#|== )' "$SCRATCH/stacks" | cut -c1-200 >&2
}

run_limited_to_file() {   # run_limited with the program's output in a file, copied to ours as it grows
  # Whatever the program starts, or Wine starts for it (a desktop, services, a server), inherits
  # its standard output and error. Given ctest's pipe, such a process that outlives the program
  # keeps ctest waiting for the end of the test's output; given a file, it keeps nothing waiting.
  # With SERVER set, the program's process group (timeout's) is ended as soon as that server ends.
  local out="$SCRATCH/output" rc pid copier stacker watcher=""
  program_limit
  : >"$out"
  # (where a test program writes the name of the test case it runs: testing/src/GTestMain.cpp)
  export ORV_CURRENT_TEST="$SCRATCH/current-test"
  run_limited "$@" >"$out" 2>&1 &
  pid=$!
  tail -n +1 -s 0.1 -f --pid=$pid "$out" &
  copier=$!
  # (its output is not ours: a sleep it leaves for a moment must not hold ctest's pipe)
  stacks_before_limit $pid >/dev/null 2>&1 </dev/null &
  stacker=$!
  if [ -n "${SERVER:-}" ]; then
    ( while wine_server_alive "$SERVER"; do nap 0.1; done
      : >"$SCRATCH/server-ended"
      # timeout, a child of run_limited's shell, leads the program's process group; the shell
      # goes first, so that it does not take the program's end for a time-out
      local group; group="$(program_group $pid)"
      kill -KILL $pid 2>/dev/null
      # (not yet its own group: then it is ours, and ours is not to end)
      [ -n "$group" ] && [ "$group" != "$(ps -o pgid= $$ | tr -d ' ')" ] && kill -KILL -- -$group 2>/dev/null ) &
    watcher=$!
  fi
  # (bash's own word on a shell the watcher killed is left out)
  wait $pid 2>/dev/null; rc=$?
  [ -n "$watcher" ] && { kill $watcher 2>/dev/null; wait $watcher 2>/dev/null; }
  if [ $rc -eq 124 ]; then
    [ -s "$ORV_CURRENT_TEST" ] && echo "isolate.sh: the test case running at the limit: $(head -n1 "$ORV_CURRENT_TEST")" >&2
    wait $stacker; show_stacks
  else
    kill $stacker 2>/dev/null; wait $stacker 2>/dev/null
  fi
  wait $copier
  return $rc
}

private_prefix() {   # the template as the test's own prefix, gone on exit
  # A writable layer over the template where this mount namespace can mount one (nothing is
  # copied; what Wine writes lands in the layer), else a copy of the template (about 700 MB).
  SCRATCH="$(mktemp -d /tmp/orv-test.XXXXXX)"
  trap clear_scratch EXIT   # until the mode's own trap
  export WINEPREFIX="$SCRATCH/prefix" ORV_FIXTURE_DIR="$SCRATCH/fixture"
  mkdir -p "$ORV_FIXTURE_DIR" "$WINEPREFIX" "$SCRATCH/layer/upper" "$SCRATCH/layer/work"
  [ -f "$ORV_WINE_TEMPLATE/.orv-ready" ] ||
    { echo "isolate.sh: no template prefix (run the wine_prefix_up fixture)" >&2; exit 1; }
  # the server this prefix gets (started by the test's wine or the desktop's set-up) may leave a
  # core file: run_private reports it with its stacks
  ulimit -c unlimited
  mount -t overlay orv-prefix -o "lowerdir=$ORV_WINE_TEMPLATE,upperdir=$SCRATCH/layer/upper,workdir=$SCRATCH/layer/work" \
    "$WINEPREFIX" 2>/dev/null && return 0
  rmdir "$WINEPREFIX"
  local left; left=$(setup_left "copying the template prefix") || exit 124
  timeout "$left" cp -a "$ORV_WINE_TEMPLATE" "$WINEPREFIX"
  case $? in
    0) ;;
    124) setup_timeout "copying the template prefix" ;;
    *) echo "isolate.sh: the template prefix could not be copied" >&2; exit 1 ;;
  esac
}

clear_scratch() {   # the test's prefix (its layer unmounted first: the template stays as it is) and scratch
  mountpoint -q "$SCRATCH/prefix" 2>/dev/null && umount -l "$SCRATCH/prefix"
  rm -rf "$SCRATCH"
}

start_fixture_manager() {   # inside the namespace: the manager that starts fixture servers for the test
  export ORV_FIXTURE_PORT=7999
  /usr/bin/python3 -u "$ORV_TESTING/fixtures/manager.py" "$ORV_FIXTURE_PORT" >"$SCRATCH/manager.log" 2>&1 &
  local manager=$!
  # for as long as the set-up may take: beside heavy work Python's start alone took more than 10 s;
  # a manager that ended is not waited for
  manager_ready() { has_line "$SCRATCH/manager.log" ready || ! kill -0 $manager 2>/dev/null; }
  wait_for "the fixture manager" manager_ready && has_line "$SCRATCH/manager.log" ready ||
    { echo "isolate.sh: the fixture manager did not start" >&2; cat "$SCRATCH/manager.log" >&2; exit 1; }
}

server_said() {   # what the test's own server wrote (it writes only on faults), if anything
  [ -s "$SCRATCH/wineserver.log" ] || return 0
  echo "isolate.sh: the test's wineserver said:" >&2
  tail -n 40 "$SCRATCH/wineserver.log" >&2
}

start_test_server() {   # the private prefix's server, lasting as long as this namespace; sets TEST_SERVER
  # Started here rather than by the test's wine, so that it is known before the program runs and
  # watched while it does. It writes to its standard error only on faults, such as a client's
  # protocol error, for which it ends that client's thread with exit code 1: kept, to be shown
  # with a failure.
  wineserver -p >/dev/null 2>>"$SCRATCH/wineserver.log" </dev/null
  # "wineserver -p" returns once the server it started holds its socket, but it may be found in
  # its folder only later: waited for as long as the set-up lasts, unless no server runs in this
  # PID namespace any more (one that ended as it started)
  server_found() {
    TEST_SERVER="$(wine_server_pid "$WINEPREFIX")" && return 0
    local p
    for p in /proc/[0-9]*; do wine_server_alive "${p#/proc/}" && return 1; done
    return 0
  }
  wait_for "the wineserver" server_found && [ -n "$TEST_SERVER" ] && return 0
  echo "isolate.sh: the test prefix's wineserver did not start" >&2
  server_said
  report_server_core "$WINEPREFIX" "$CORES"
  exit 1
}

wait_for_desktop() {   # the private prefix's desktop up with its display driver, held for the test
  # within the set-up budget (the exit trap ends the holder with the server), or the test fails
  # here with why, and with the stack of a server that crashed meanwhile
  [ -f "$DESKTOP_HOLDER_TOOL" ] || return 0
  local left rc
  left=$(setup_left "the desktop") || exit 124
  HOLD_SERVER="$TEST_SERVER" hold_desktop "$SCRATCH/desktop" "$SCRATCH/holder.log" "$left"; rc=$?
  [ $rc -eq 0 ] && return 0
  if [ $rc -eq 3 ]; then
    echo "isolate.sh: the test prefix's wineserver (pid $TEST_SERVER) ended before its desktop was up" >&2
  else
    # reported while the holder still keeps the desktop's program, if any, up
    desktop_report
    kill $HOLDER_PID 2>/dev/null
    [ -s "$SCRATCH/desktop" ] && echo "isolate.sh: the holder printed: $(tr '\n' ' ' <"$SCRATCH/desktop")" >&2
    [ $rc -eq 2 ] && setup_timeout "the desktop"
    echo "isolate.sh: the desktop's holder ended ($HOLDER_RC) before the test prefix's desktop was up (desktop program" \
         "$(pgrep -f 'explorer.exe /desktop' >/dev/null && echo running || echo not running))" >&2
    [ -s "$SCRATCH/holder.log" ] && { echo "isolate.sh: the holder said:" >&2; tail -n 20 "$SCRATCH/holder.log" >&2; }
  fi
  server_said
  kill $HOLDER_PID 2>/dev/null
  report_server_core "$WINEPREFIX" "$CORES"
  exit 1
}

shared_ready() {   # the shared prefix's processes up, and SERVER the pid of its server, which runs
  # the prefix's server, system processes and desktop, started again without this test's
  # output if an earlier test or a crash ended them
  local left
  left=$(setup_left "the shared prefix's processes") || exit 124
  timeout "$left" "$ORV_TESTING/wine-prefix.sh" ensure >"$SCRATCH/ensure.log" 2>&1 </dev/null
  case $? in
    0) ;;
    124) cat "$SCRATCH/ensure.log" >&2
         echo "isolate.sh: the shared prefix's desktop holder said: $(tr '\n' ' ' <"$(shared_holder_file out)" 2>/dev/null)" >&2
         setup_timeout "the shared prefix's processes" ;;
    *) cat "$SCRATCH/ensure.log" >&2; exit 1 ;;
  esac
  SERVER="$(cat "$(shared_server_file)" 2>/dev/null)"
  wine_server_alive "$SERVER"
}

xvfb_settled() {   # the X server has given its display number, or has ended
  test -s "$SCRATCH/display" || ! kill -0 "$XVFB_PID" 2>/dev/null
}

start_xvfb() {   # an X server of our own at DEPTH bits; sets XVFB_PID, DISPLAY and the screenshot folder
  # Inside a PID namespace the X server cannot see the owners of other servers' lock files, takes
  # them for stale and may pick a display number another test's server uses (every server inside
  # a network namespace picks :0). Its keyboard map is compiled into /var/lib/xkb/server-N.xkm and
  # read back from there: two servers of one number wrote and read the same file at once, and one
  # of them failed to start or could have read the other's half-written map. The folder is this
  # mount namespace's own.
  # Its socket file too. A server inside a network namespace takes :0 there and made
  # /tmp/.X11-unix/X0 its own, and removed it on leaving, under the server of that number
  # outside (another test's, the harness's or the user's). That server makes the file again when
  # it next resets (its last client gone), but keeps the old socket's number in its poll set: the
  # next client given that number connected, sent its greeting and was never answered.
  x_server_folders "$SCRATCH" || exit 1
  exec 3>"$SCRATCH/display"
  Xvfb -displayfd 3 -screen 0 "1280x1024x$DEPTH" -nolisten tcp >"$SCRATCH/xvfb.log" 2>&1 </dev/null &
  XVFB_PID=$!
  exec 3>&-
  # The server writes its display number once it listens, or ends: wait for either, within the
  # set-up's time. Its start compiles a keyboard map and walks past the numbers other tests'
  # servers hold, which took over ten seconds on a loaded machine.
  wait_for "the X server" xvfb_settled
  test -s "$SCRATCH/display" ||
    { echo "isolate.sh: Xvfb did not start" >&2; cat "$SCRATCH/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$SCRATCH/display")" ORV_DISPLAY_DEPTH="$DEPTH"
  # screenshots the test writes (orvtest::screenshot) are kept as PNG files in the build folder
  export ORV_SCREENSHOT_DIR="${ORV_SCREENSHOT_DIR:-$ORV_BINARY_DIR/screenshots}"
  mkdir -p "$ORV_SCREENSHOT_DIR"
}

case "$MODE" in
  shared)
    SCRATCH="$(mktemp -d /tmp/orv-test.XXXXXX)"; export ORV_FIXTURE_DIR="$SCRATCH"
    trap 'rm -rf "$SCRATCH"' EXIT
    # a server that ended in between is started again once; one that ends at once again is a
    # fault of its own
    shared_ready || shared_ready ||
      { echo "isolate.sh: $(basename "$MODULE"): the shared wineserver ended before the test began" >&2
        report_server_core "$WINEPREFIX" "$CORES"; exit 1; }
    # the server the test runs on, watched while it runs; where it crashes, its core file shows
    # where (a server that a test's own wine would start after it gets the same allowance)
    SERVER_EXE="$(readlink "/proc/$SERVER/exe" 2>/dev/null)"
    ulimit -c unlimited
    run_limited_to_file "$@"; rc=$?
    rc=$(server_verdict "the shared" "$SERVER" $rc)
    rc=$(closing_verdict $rc)
    report_server_core "$WINEPREFIX" "$CORES" "$SERVER_EXE"
    exit $rc
    ;;
  netns)
    if [ -z "${ORV_IN_NETNS:-}" ]; then
      # PID 1 of the new PID namespace is this script; when it ends the kernel ends everything
      # left inside (wineserver, fixture servers), and --kill-child ends it if we are killed
      export ORV_IN_NETNS=1
      exec unshare --net --pid --mount --fork --kill-child --mount-proc "$0" "${ARGS[@]}"
    fi
    ip link set lo up || { echo "isolate.sh: cannot bring up loopback in the namespace" >&2; exit 1; }
    # more loopback addresses are there already (127.0.0.0/8); fixtures bind 127.0.0.x as they need
    if [ -n "$HOSTS" ]; then mount --bind "$HOSTS" /etc/hosts || exit 1; fi
    private_prefix
    trap 'timeout 10 wineserver -k 2>/dev/null; [ -n "$TMPFS" ] && umount "$SCRATCH/disk"; clear_scratch' EXIT
    if [ -n "$TMPFS" ]; then
      # the mount lives in this mount namespace only and goes with it
      mkdir -p "$SCRATCH/disk" && mount -t tmpfs -o size="$TMPFS" orv-small-disk "$SCRATCH/disk" || exit 1
      export ORV_SMALL_DISK="$SCRATCH/disk"
    fi
    # the fixture manager starts and stops fixture servers for the test (testing/fixtures/manager.py)
    start_fixture_manager
    start_test_server
    run_private "$@"; rc=$?
    exit $rc
    ;;
  display)
    if [ -z "${ORV_IN_PIDNS:-}" ]; then
      export ORV_IN_PIDNS=1
      exec unshare --pid --mount --fork --kill-child --mount-proc "$0" "${ARGS[@]}"
    fi
    private_prefix
    XVFB_PID=""
    trap '[ -n "$XVFB_PID" ] && kill $XVFB_PID 2>/dev/null; timeout 10 wineserver -k 2>/dev/null; clear_scratch' EXIT
    start_xvfb
    start_test_server
    wait_for_desktop
    run_private "$@"; exit $?
    ;;
  display-netns)
    if [ -z "${ORV_IN_NETNS:-}" ]; then
      # as --netns: PID 1 of the new namespaces is this script, and everything inside ends with it
      export ORV_IN_NETNS=1 ORV_IN_PIDNS=1
      exec unshare --net --pid --mount --fork --kill-child --mount-proc "$0" "${ARGS[@]}"
    fi
    ip link set lo up || { echo "isolate.sh: cannot bring up loopback in the namespace" >&2; exit 1; }
    if [ -n "$HOSTS" ]; then mount --bind "$HOSTS" /etc/hosts || exit 1; fi
    private_prefix
    XVFB_PID=""
    trap '[ -n "$XVFB_PID" ] && kill $XVFB_PID 2>/dev/null; timeout 10 wineserver -k 2>/dev/null; clear_scratch' EXIT
    start_fixture_manager
    # the X server listens on Unix sockets only: its file is in this mount namespace's
    # /tmp/.X11-unix, and the abstract socket belongs to this network namespace, so it needs no
    # network of the host
    start_xvfb
    start_test_server
    wait_for_desktop
    run_private "$@"; exit $?
    ;;
esac
