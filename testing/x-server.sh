# Sourced by isolate.sh and the harness test: the folders an X server of a test keeps for itself.

# x_server_folders DIR: the keyboard-map folder (/var/lib/xkb) and the socket folder
# (/tmp/.X11-unix) of this mount namespace become folders under DIR; see start_xvfb in isolate.sh
x_server_folders() {
  # (the socket folder is made by the first X server of the machine: there may have been none yet)
  [ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
  mkdir -p "$1/xkb" && mount --bind "$1/xkb" /var/lib/xkb ||
    { echo "cannot give the X server a keyboard-map folder of its own" >&2; return 1; }
  mkdir -p "$1/x11" && chmod 1777 "$1/x11" && mount --bind "$1/x11" /tmp/.X11-unix ||
    { echo "cannot give the X server a socket folder of its own" >&2; return 1; }
}
