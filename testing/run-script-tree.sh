# Sourced by the tests of scripts/run (orvgui_run_script_test, orvservice_run_script_test): the tree
# the script runs from, as a user's clone holds it.

# run_script_tree SOURCE STAGE WORK PROGRAM...: WORK/tree holds the scripts/run and
# scripts/make-prefix.sh of SOURCE, the part of testing/ they read, and the PROGRAMs of STAGE in its
# build/stage. Its scripts/setup is a stand-in that skips the package check and makes the prefix
# ($ORV_WINEPREFIX) as the set-up makes it, with scripts/make-prefix.sh; WORK/bin holds a cmake that
# does nothing (the suite has built the programs), to come first on PATH; WORK/home is the user's
# home. Fails, and says so, when a program is missing from STAGE.
run_script_tree() {
  local src="$1" stage="$2" work="$3" root="$3/tree" f
  shift 3
  mkdir -p "$root/scripts" "$root/testing" "$root/build/stage" "$work/bin" "$work/home"
  cp "$src/scripts/run" "$src/scripts/make-prefix.sh" "$root/scripts/"
  cp "$src/testing/wine-server.sh" "$root/testing/"
  cat > "$root/scripts/setup" <<'SETUP'
#!/bin/bash
PFX="$ORV_WINEPREFIX"
[ -f "$PFX/.orv-ready" ] || bash "$(dirname "$0")/make-prefix.sh" "$PFX"
SETUP
  printf '#!/bin/sh\nexit 0\n' > "$work/bin/cmake"
  chmod +x "$work/bin/cmake"
  for f in "$@"; do
    cp "$stage/$f" "$root/build/stage/" || { echo "FAILED: $stage/$f is missing"; return 1; }
  done
}
