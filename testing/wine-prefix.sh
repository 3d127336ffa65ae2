#!/bin/bash
# Test prefixes of one build folder (ctest fixture "wine").
#   up:     make the template prefix once (fonts, virtual desktop, the test CA trusted, quiet),
#           copy it to the shared prefix, start Xvfb on $DISPLAY, one persistent wineserver for
#           the shared prefix (started with DISPLAY set, so explorer can draw the desktop) and
#           its system processes and desktop, held for the whole run (see start_shared)
#   ensure: the same server, system processes and desktop again when they are gone (isolate.sh
#           runs it before every unit test); returns at once when they are there. When the
#           server itself is gone (it crashed), what is left of its processes is ended first
#   down:   stop that wineserver, what is left of a server that ended, and the Xvfb it started
#           (by pid)
# Needs WINEPREFIX (the shared prefix), ORV_WINE_TEMPLATE, ORV_BINARY_DIR, ORV_TESTING, DISPLAY.
set -u
TEMPLATE="$ORV_WINE_TEMPLATE"
SHARED="$WINEPREFIX"
ROOT="$(dirname "$SHARED")"
PIDFILE="$ROOT/xvfb.pid"
mkdir -p "$ROOT"
. "$(dirname "${BASH_SOURCE[0]}")/desktop-holder.sh"
. "$(dirname "${BASH_SOURCE[0]}")/wine-server.sh"
wine_layout_fixed "$0" "$@"
HOLDER_PIDFILE="$(shared_holder_file pid)"
HOLDER_OUT="$(shared_holder_file out)"
SERVER_PIDFILE="$(shared_server_file)"

make_template() {
  "$ORV_SOURCE_DIR/scripts/make-prefix.sh" "$TEMPLATE.new" || return 1
  # the test CA signs the HTTPS fixture's certificate; trust it in the test prefixes only
  ( export WINEPREFIX="$TEMPLATE.new"
    "$ORV_TESTING/make-certs.sh" "$ROOT/certs" || exit 1
    unset DISPLAY
    wine "$ORV_BINARY_DIR/testing/orv_trust_ca.exe.so" "$(winepath -w "$ROOT/certs/ca.pem" 2>/dev/null)" >/dev/null || exit 1
    wineserver -w ) || { echo "wine-prefix.sh: could not trust the test CA" >&2; return 1; }
  rm -rf "$TEMPLATE" && mv "$TEMPLATE.new" "$TEMPLATE"
}

shared_up() {   # the shared prefix's server and its desktop holder run
  # The holder ends soon after its server (testing/tools/orv_desktop_ready.cpp), but a server that
  # crashed a moment ago may still have it
  wine_server_alive "$(cat "$SERVER_PIDFILE" 2>/dev/null)" && holder_running "$HOLDER_PIDFILE"
}

start_shared() {
  # The shared prefix's server, its system processes (services and the drivers they start) and
  # its desktop program, started from here with no test's output. A Wine process that finds one
  # of them missing starts it itself, and it inherits that process's standard error: a unit test
  # that started the desktop gave it ctest's pipe, and the desktop stays while any program uses
  # it (it closes a second after the last one ends), so with other unit tests running ctest
  # waited for that pipe until its own limit, long after the test had passed. A holder attached
  # to the desktop keeps it, and with it the server, for the whole run; being a client, it also
  # keeps a server that some process started without persistence.
  local log="$ROOT/shared-processes.log" t0=$SECONDS
  # a server that crashes leaves a core file (reported by isolate.sh after the test it ended).
  # WINESERVER, where set, names the server program (testing/wine-server-build.sh makes one with
  # symbols or with AddressSanitizer, whose reports go to $ROOT/asan); the Wine programs that
  # find no server start the same one.
  mkdir -p "$ROOT/asan"
  ( ulimit -c unlimited
    # (a signal that ends it leaves a core file, as with the installed server: AddressSanitizer
    # reports the faults it catches itself, and leaves the rest to the system)
    export ASAN_OPTIONS="${ASAN_OPTIONS:-log_path=$ROOT/asan/wineserver:detect_leaks=0:handle_segv=0:disable_coredump=0}"
    exec timeout 20 setsid "${WINESERVER:-wineserver}" -p ) >>"$log" 2>&1 </dev/null
  case $? in
    0|2) ;;   # started, or one is running already
    *) echo "wine-prefix.sh: cannot start the wineserver" >&2; return 1 ;;
  esac
  # noted for shared_up and for isolate.sh, which watches it while a test runs
  wine_server_pid "$SHARED" >"$SERVER_PIDFILE" ||
    { echo "wine-prefix.sh: the wineserver started, but does not run" >&2; return 1; }
  # services.exe and the drivers under the persistent server. Wine's own errors are kept in the
  # log: a program that cannot start says why only there (this one starts through start.exe,
  # whose word on a program that ended while it started is no more than "Internal error").
  local rc server
  WINEDEBUG="${WINEDEBUG:+$WINEDEBUG,}err+all" timeout 60 setsid wine cmd /c exit 0 >>"$log" 2>&1 </dev/null
  rc=$?
  if [ $rc -ne 0 ]; then
    server="$(cat "$SERVER_PIDFILE")"
    echo "wine-prefix.sh: wine does not start in $SHARED (exit code $rc); its server, pid $server," \
         "$(wine_server_alive "$server" && echo runs || echo "has ended")" >&2
    echo "the end of $log:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  [ -f "$DESKTOP_HOLDER_TOOL" ] || return 0
  # (what was done when, for a report of a set-up that ran out of time)
  echo "wine-prefix.sh: server and system processes up in $((SECONDS - t0)) s; waiting for the desktop" >&2
  hold_desktop "$HOLDER_OUT" "$log" 90 setsid
  case $? in
    0) echo $HOLDER_PID >"$HOLDER_PIDFILE"; return 0 ;;
    1) echo "wine-prefix.sh: the shared prefix's desktop holder ended ($HOLDER_RC) before the desktop was up" >&2 ;;
    2) kill $HOLDER_PID 2>/dev/null
       echo "wine-prefix.sh: the shared prefix's desktop did not come up within 90 s" >&2 ;;
  esac
  echo "the desktop holder said: $(tr '\n' ' ' <"$HOLDER_OUT")" >&2
  echo "the end of $log:" >&2
  tail -n 20 "$log" >&2
  return 1
}

case "${1:-}" in
  up)
    # (made again when the script that makes it changed since)
    if [ ! -f "$TEMPLATE/.orv-ready" ] || [ "$ORV_SOURCE_DIR/scripts/make-prefix.sh" -nt "$TEMPLATE/.orv-ready" ]; then
      echo "making the template prefix (about 20 s)"
      make_template || exit 1
    fi
    # certificates added since the template was made (signed by the CA it already trusts)
    "$ORV_TESTING/make-certs.sh" "$ROOT/certs" || exit 1
    if [ ! -f "$SHARED/.orv-ready" ] || [ "$TEMPLATE/.orv-ready" -nt "$SHARED/.orv-ready" ]; then
      timeout 20 wineserver -k >/dev/null 2>&1 </dev/null
      rm -rf "$SHARED" && cp -a "$TEMPLATE" "$SHARED" || exit 1
    fi
    if [ -n "${DISPLAY:-}" ] && ! xdpyinfo >/dev/null 2>&1; then
      # own session, no inherited output: otherwise ctest waits for Xvfb to exit
      setsid Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$ROOT/xvfb.log" 2>&1 </dev/null &
      echo $! > "$PIDFILE"
      for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; nap 0.1; done
      xdpyinfo >/dev/null 2>&1 || { echo "wine-prefix.sh: Xvfb did not start on $DISPLAY" >&2; exit 1; }
    fi
    # Start from no server at all: one left from an earlier run (or started by hand without
    # DISPLAY) would be reused as it is, and "wineserver -w" on a persistent one never returns.
    # (no inherited output: a server holding ctest's pipe makes ctest wait for ever)
    timeout 20 wineserver -k >/dev/null 2>&1 </dev/null
    timeout 30 wineserver -w >/dev/null 2>&1 </dev/null
    end_wine_prefix_processes "$SHARED"
    rm -f "$HOLDER_PIDFILE" "$SERVER_PIDFILE"
    start_shared || exit 1
    echo "shared prefix $SHARED ready on $DISPLAY"
    ;;
  ensure)
    shared_up && exit 0
    # one test starts them; the others that found them gone wait for it
    exec 9>"$ROOT/shared.lock"
    flock -w 90 9 || { echo "wine-prefix.sh: the shared prefix's lock was held for 90 s" >&2; exit 1; }
    shared_up && exit 0
    # A server that ended (it crashed, or was ended by hand) leaves its system processes, its
    # desktop's program and whatever waited in it stuck for ever: they are ended first, and the
    # prefix is started again whole, the same way as at first
    wine_server_alive "$(cat "$SERVER_PIDFILE" 2>/dev/null)" || end_wine_prefix_processes "$SHARED" || exit 1
    # the processes started must not inherit the lock: the server or the holder would hold it
    start_shared 9>&- || exit 1
    ;;
  down)
    timeout 20 wineserver -k >/dev/null 2>&1 </dev/null
    end_wine_prefix_processes "$SHARED"
    rm -f "$HOLDER_PIDFILE" "$SERVER_PIDFILE"
    if [ -f "$PIDFILE" ]; then kill "$(cat "$PIDFILE")" 2>/dev/null; rm -f "$PIDFILE"; fi
    exit 0
    ;;
  *) echo "usage: $0 up|ensure|down" >&2; exit 2 ;;
esac
