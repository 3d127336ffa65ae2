# Sourced by wine-prefix.sh, isolate.sh, the harness test, scripts/bench, scripts/run and
# scripts/make-prefix.sh (which scripts/setup runs): a prefix's wineserver,
# the processes of that prefix, the core file a crashed server leaves, and the address layout Wine
# starts in.
# A server runs in a folder of its own, server-DEV-INODE (the prefix folder's device and inode in
# hex) under /tmp/wine-XXXXXX (this Wine's; /tmp/.wine-UID upstream), which also holds its socket;
# a crash with core files allowed leaves "core" there (the kernel's pattern on this machine; a
# pattern with the pid gives "core.PID").

# The Windows parts every Wine run of ours leaves out (WINEDLLOVERRIDES): the .NET and HTML
# engines, which a new prefix would offer to download; the menu builder, which a prefix's start-up
# runs: it opens the desktop and ends, the desktop closes a second after it, and a program that
# comes to the desktop in that moment has its windows destroyed (it also writes the prefix's menu
# entries and file types into the home); the sound drivers: no run of ours uses the host's sound.
# cmake/WineTest.cmake reads the line below for the tests' own runs.
ORV_WINE_DLL_OVERRIDES="mscoree,mshtml,winemenubuilder.exe,winealsa.drv,winepulse.drv,wineoss.drv="

# nap SECONDS: a pause that starts no process: read's time-out on a pipe that nobody writes to,
# opened once by the shell that first naps (its subshells share it).
# The harness polls all the time, a dozen tests at once: every test's server is watched ten times
# a second for the whole test. A "sleep" is a fork and an exec each time, and on a loaded machine
# those cost some 40 ms of processor apiece: the polls' shells and their sleeps took a third of
# the processors' time, more than the tests' own programs.
nap() {
  [ -n "${NAP_FD:-}" ] || exec {NAP_FD}<> <(:)
  read -r -t "$1" -u "$NAP_FD" _ || :
}

# has_line FILE TEXT: a line of FILE starts with TEXT (read by the shell itself, for the same
# reason: a poll starts no process)
has_line() {
  local line
  while IFS= read -r line || [ -n "$line" ]; do
    [[ "$line" == "$2"* ]] && return 0
  done 2>/dev/null <"$1"
  return 1
}

# wine_layout_fixed SCRIPT ARGS...: runs the calling script again, with the same arguments, with
# the randomization of its address space off, unless it is off already or cannot be turned off
# here (then the script goes on as it is). The Wine processes it starts inherit that.
# This Wine has no preloader: its loader, wine64, lies at a fixed address (0x7d000000), and the
# kernel puts the loader's heap at random within a gigabyte above it. About one start in a
# thousand, that heap lies where Wine maps its shared user data (0x7ff00000-0x7fff0000): the
# process ends as it starts, with exit code 1 and "failed to map the shared user data", said on a
# channel the tests leave out (and a program started through start.exe, as "wine cmd" is, fails
# with "Internal error"). With the randomization off, the heap follows the loader.
wine_layout_fixed() {
  [ -r /proc/self/personality ] || return 0
  layout_fixed self && return 0
  layout_fixable || return 0
  exec setarch "$(uname -m)" -R "$@"
}

# layout_fixed PID: process PID (or "self") runs with its address space's randomization off
layout_fixed() {
  local personality
  personality="$(cat "/proc/$1/personality" 2>/dev/null)" && (( 0x$personality & 0x0040000 ))   # ADDR_NO_RANDOMIZE
}

# layout_fixable: this machine lets a process turn that randomization off
layout_fixable() { setarch "$(uname -m)" -R true 2>/dev/null; }

# wine_server_name PREFIX: the name of the folder of PREFIX's server
wine_server_name() {
  local dev ino
  dev="$(stat -L -c %D "$1" 2>/dev/null)" && ino="$(stat -L -c %i "$1")" || return 1
  printf 'server-%x-%x\n' "0x$dev" "$ino"
}

# shared_server_file: the file beside the shared prefix ($WINEPREFIX where this is called) that keeps
# the pid of its server, noted by its set-up
shared_server_file() {
  echo "$(dirname "$WINEPREFIX")/wineserver.pid"
}

# process_runs PID NAME: PID is a process whose name starts with NAME (any name where NAME is empty)
# and that runs (not one that ended and was not reaped yet, nor one on its way out)
process_runs() {
  local stat
  [ -n "$1" ] && { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat_runs "$stat" "$2"
}

# stat_runs STAT NAME: the /proc/PID/stat line STAT is of a process whose name starts with NAME and
# that runs. A process that is ending keeps its state (R, S, D) until the very end of its exit, well
# after it has closed its files: a crashed server's clients see it gone and end while it still
# reads as running. Its flags say it is exiting (PF_EXITING) from the start of the exit on.
stat_runs() {
  # "PID (COMM) STATE PPID PGRP SESSION TTY TPGID FLAGS ..."; COMM may hold spaces and brackets
  [[ "$1" == *"($2"*") "[!ZX]" "* ]] || return 1
  local state ppid pgrp session tty tpgid flags
  read -r state ppid pgrp session tty tpgid flags _ <<<"${1##*) }"
  [[ "$flags" =~ ^[0-9]+$ ]] && (( (flags & 0x4) == 0 ))
}

# wine_server_alive PID: PID is a wineserver that runs
wine_server_alive() { process_runs "$1" wineserver; }

# wine_server_pid PREFIX: the pid of PREFIX's running server, if one runs. A server works in its
# own folder, but "wineserver -p" returns before the server it started has gone there (it still
# works in the prefix then, seen here on a loaded machine): its WINEPREFIX names it as well.
wine_server_pid() {
  local name p env; name="$(wine_server_name "$1")" || return 1
  for p in /proc/[0-9]*; do
    p="${p#/proc/}"
    wine_server_alive "$p" || continue
    [[ "$(readlink "/proc/$p/cwd" 2>/dev/null)" == */"$name" ]] && { echo "$p"; return 0; }
    { mapfile -d '' env <"/proc/$p/environ"; } 2>/dev/null || continue
    [[ " ${env[*]} " == *" WINEPREFIX=$1 "* ]] && { echo "$p"; return 0; }
  done
  return 1
}

# wine_prefix_processes PREFIX: the pids of the Wine processes (programs, servers) of PREFIX, those
# with WINEPREFIX=PREFIX in their environment (Wine hands it to every program it starts); the
# scripts that run them are left out
wine_prefix_processes() {
  local p env exe
  for p in /proc/[0-9]*; do
    { mapfile -d '' env <"$p/environ"; } 2>/dev/null || continue
    [[ " ${env[*]} " == *" WINEPREFIX=$1 "* ]] || continue
    exe="$(readlink "$p/exe" 2>/dev/null)"
    [[ "${exe##*/}" == wine* ]] && echo "${p#/proc/}"
  done
}

# end_wine_prefix_processes PREFIX: ends them all (SIGKILL, by pid) and waits up to 5 s until they
# are gone; what is left is named on standard error
end_wine_prefix_processes() {
  local pids p left i
  pids="$(wine_prefix_processes "$1")"
  [ -n "$pids" ] || return 0
  echo "ending the processes left of $1: $(for p in $pids; do echo -n "$p ($(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null| cut -c1-60)) "; done)" >&2
  kill -KILL $pids 2>/dev/null
  for i in $(seq 50); do
    left=""
    for p in $pids; do
      # a process that ended but was not reaped (its parent may never reap it) is gone too
      process_runs "$p" "" && left="$left $p"
    done
    [ -z "$left" ] && return 0
    nap 0.1
  done
  echo "still there after 5 s:$left" >&2
  return 1
}

# report_server_core PREFIX KEEPDIR [EXE]: when a server of PREFIX left a core file, moves it to
# KEEPDIR (one process takes it; the others find none) and writes the stacks of all its threads,
# read by gdb, to standard error and beside the core. EXE is the server's program, where known.
# Succeeds when it reported one.
report_server_core() {
  local name keep="$2" exe="${3:-}" core kept found=1
  name="$(wine_server_name "$1")" || return 1
  # (a server that crashed while it started, before it went into its folder, left it in the
  # prefix, where it works until then)
  for core in /tmp/wine-*/"$name"/core /tmp/wine-*/"$name"/core.[0-9]* \
              "/tmp/.wine-$(id -u)/$name"/core "/tmp/.wine-$(id -u)/$name"/core.[0-9]* \
              "$1"/core "$1"/core.[0-9]*; do
    [ -f "$core" ] || continue
    mkdir -p "$keep"
    kept="$keep/wineserver-core.$(date +%Y%m%d-%H%M%S).$$"
    mv "$core" "$kept" 2>/dev/null || continue
    [ -n "$exe" ] || exe=/usr/lib/wine/wineserver64
    if command -v gdb >/dev/null; then
      timeout 60 gdb -batch -ex "thread apply all bt" "$exe" "$kept" </dev/null >"$kept.stack" 2>&1
    else
      echo "(no gdb to read it)" >"$kept.stack"
    fi
    echo "the wineserver left a core file, kept as $kept; the stacks of its threads (all gdb said: $kept.stack):" >&2
    grep -E '^(Core was|Program terminated|Thread |#)' "$kept.stack" >&2
    found=0
  done
  return $found
}
