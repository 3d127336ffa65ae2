#!/bin/bash
# make-prefix.sh PREFIX: a quiet 64-bit Wine prefix for Orvane: no Gecko/Mono attempts, Wine's
# TrueType fonts (Marlett, Tahoma) where programs find them, and one virtual desktop for every
# process so that windows get Wine-drawn captions and frames without a window manager; no game
# controllers looked for (Wine's SDL bus polls for them every millisecond).
# Uses a transient wineserver only and waits for it to end. Wine runs with its address layout
# fixed, as the tests run it (wine_layout_fixed). What a failed step said is shown and kept in
# PREFIX.make.log.
set -u
# (the tests' own start of Wine; see wine_layout_fixed)
. "$(dirname "${BASH_SOURCE[0]}")/../testing/wine-server.sh"
wine_layout_fixed bash "$0" "$@"
PFX="$1"
LOG="$PFX.make.log"
rm -rf "$PFX.new" "$LOG"; mkdir -p "$(dirname "$PFX")"
export WINEPREFIX="$PFX.new" WINEARCH=win64 WINEDEBUG=-all
# (the menu builder left out, as scripts/run does: it would write menu entries into this home)
export WINEDLLOVERRIDES="$ORV_WINE_DLL_OVERRIDES"
unset DISPLAY

# step WHAT COMMAND...: runs the command with its output (Wine's errors included) kept in the log;
# a failure says what failed, with its exit code and what it said, and ends the script
step() {
  local what="$1" code=0
  shift
  echo "== $what: $*" >>"$LOG"
  WINEDEBUG="$WINEDEBUG,err+all" "$@" >>"$LOG" 2>&1 </dev/null || code=$?
  [ "$code" -eq 0 ] && return 0
  echo "make-prefix: $what failed (exit code $code); what it said (all of it in $LOG):" >&2
  tail -n 40 "$LOG" | sed 's/^/  /' >&2
  wineserver -k >/dev/null 2>&1
  exit 1
}

# wineboot under a persistent server leaves two services.exe behind: transient server only
step wineboot wineboot -i
wineserver -w
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
step "the virtual desktop" wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
step "the desktop's size" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f
step "the game controllers" wine reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' /t REG_DWORD /d 0 /f
wineserver -w
rm -f "$LOG"
rm -rf "$PFX" && mv "$PFX.new" "$PFX" && touch "$PFX/.orv-ready"
