# Sourced by wine-prefix.sh and isolate.sh: the holder of a prefix's desktop.
# A program that finds no desktop starts the desktop's program and gives up on it after ten
# seconds; the server then makes a desktop without a display driver, and windows cannot be made
# on it. The holder (orv_desktop_ready --hold) starts the desktop's program itself, waits for it,
# says "ready" and stays attached, so the desktop (which closes a second after the last program
# using it ends) and the server last as long as the holder does.
DESKTOP_HOLDER_TOOL="$ORV_BINARY_DIR/testing/orv_desktop_ready.exe.so"

# hold_desktop OUT ERR SECONDS [LAUNCHER...]
#   starts the holder in the background (through LAUNCHER, e.g. setsid), its output in OUT, its
#   errors added to ERR, and waits up to SECONDS for its "ready" line. Sets HOLDER_PID.
#   Returns 0 when the desktop is up, 1 when the holder ended before (HOLDER_RC: its exit code),
#   2 when SECONDS passed first (the holder still runs: the caller decides what to do with it),
#   3 when the server HOLD_SERVER names (a pid, if set) ended first: a program waiting in a server
#   that ended never wakes, so the holder would wait on to the end of SECONDS.
hold_desktop() {
  local out="$1" err="$2" deadline=$((SECONDS + $3)); shift 3
  : >"$out"
  "$@" wine "$DESKTOP_HOLDER_TOOL" --hold >"$out" 2>>"$err" </dev/null &
  HOLDER_PID=$!
  while kill -0 $HOLDER_PID 2>/dev/null && ! has_line "$out" ready && [ $SECONDS -lt $deadline ]; do
    [ -z "${HOLD_SERVER:-}" ] || wine_server_alive "$HOLD_SERVER" || break
    nap 0.1
  done
  has_line "$out" ready && return 0
  [ -z "${HOLD_SERVER:-}" ] || wine_server_alive "$HOLD_SERVER" || return 3
  kill -0 $HOLDER_PID 2>/dev/null && return 2
  wait $HOLDER_PID; HOLDER_RC=$?
  return 1
}

# shared_holder_file pid|out: the file beside the shared prefix ($WINEPREFIX where this is
# called) that keeps its holder's pid, or what its holder said
shared_holder_file() {
  echo "$(dirname "$WINEPREFIX")/desktop-holder.$1"
}

# holder_running PIDFILE: the holder whose pid PIDFILE holds still runs
holder_running() {
  local pid; pid="$(cat "$1" 2>/dev/null)"
  [ -n "$pid" ] && grep -qa orv_desktop_ready "/proc/$pid/cmdline" 2>/dev/null
}

# desktop_report: what the desktop's programs and holders of this PID namespace and its other
# processes were doing, for the report of a desktop that did not come up
desktop_report() {
  local p t
  for p in $(pgrep -f 'explorer.exe /desktop|orv_desktop_ready'); do
    echo "desktop program or holder $p ($(tr '\0' ' ' </proc/$p/cmdline 2>/dev/null)):" \
         "$(awk '{print "state", $3, "user", $14, "system", $15, "ticks"}' /proc/$p/stat 2>/dev/null)," \
         "$(ls -l /proc/$p/fd 2>/dev/null | grep -c socket) sockets" >&2
    for t in /proc/$p/task/*; do
      echo "  thread $(basename "$t") $(awk '{print $3, $14, $15}' "$t/stat" 2>/dev/null) waits in $(cat "$t/wchan" 2>/dev/null)" >&2
    done
    # where in the program, where a debugger is at hand
    command -v gdb >/dev/null &&
      timeout 30 gdb -p "$p" -batch -ex "thread apply all bt 16" </dev/null 2>/dev/null | grep -E '^(#|Thread)' | sed 's/^/  /' >&2
  done
  ps -eo pid,ppid,stat,time,etimes,wchan:24,args >&2
}
