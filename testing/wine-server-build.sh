#!/bin/bash
# wine-server-build.sh [DIR]: builds the installed Wine's server from Debian's own source package
# of the installed version, with the package's own configure flags and build flags
# (dpkg-buildflags, as debian/rules sets them), twice:
#   DIR/build-plain/server/wineserver  the same code as the installed server, with its symbols
#   DIR/build-asan/server/wineserver   the same with AddressSanitizer, which reports a read past
#                                      a heap block when it happens, not when it crashes
# (DIR defaults to /work/wine-src; it lies outside the repository). Only the server and what its
# build needs are made; the tests' programs stay the installed Wine's. A server of the same source
# speaks the same protocol: the installed Wine's programs run on it.
# Use: WINESERVER=DIR/build-asan/server/wineserver ctest ...: the shared prefix's server is then
# started from it (wine-prefix.sh), and an AddressSanitizer report goes to build/wine/asan/.
# Needs root for the few packages it installs (flex, bison, autoconf: what configure needs) and
# deb.debian.org for the source package (through a private apt list; the system's is untouched).
set -euo pipefail
DIR="${1:-/work/wine-src}"
VERSION="$(dpkg-query -W -f '${Version}' wine64)"
CODENAME="$(. /etc/os-release && echo "$VERSION_CODENAME")"
mkdir -p "$DIR/apt/lists/partial" "$DIR/apt/cache/archives/partial"
cd "$DIR"

# the source package, through a deb-src list of the same suite kept in DIR
cat >"$DIR/apt/src.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $CODENAME $CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
APT=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$DIR/apt"
     -o "Dir::State::lists=$DIR/apt/lists" -o "Dir::Cache=$DIR/apt/cache" -o Debug::NoLocking=1)
SRC="$DIR/wine-${VERSION%-*}"
if [ ! -d "$SRC" ]; then
  apt-get "${APT[@]}" update
  apt-get "${APT[@]}" source "wine=$VERSION"
fi
missing=()
for tool in flex bison autoreconf; do command -v $tool >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y flex bison autoconf
fi

# what debian/rules generates before configure (the repacked source has none of it): the
# server's request tables, the autotools files and the icons the makefiles name
if [ ! -f "$SRC/configure" ]; then
  ( cd "$SRC"
    ./debian/scripts/generate server/trace.generated make_requests
    ./debian/scripts/generate server/request.generated make_requests
    ./tools/make_requests
    sed -n 's/^\t\(ln -sf \.\.\/\.\.\/.*\)$/\1/p' debian/rules | sh
    autoreconf -fi )
fi
# Other generated sources (Unicode tables, thunks, code pages) are made by downloads the server
# does not need; empty stand-ins let configure write the makefiles. None is the server's.
python3 - "$SRC" <<'EOF'
import glob, os, re, sys
os.chdir(sys.argv[1])
for mf in glob.glob('**/Makefile.in', recursive=True):
    text = open(mf).read().replace('\\\n', ' ')
    parent = re.search(r'^PARENTSRC\s*=\s*(\S+)', text, re.M)
    for m in re.finditer(r'^\w*(?:SRCS|SOURCES)\s*=(.*)$', text, re.M):
      for f in m.group(1).split():
        p = os.path.join(os.path.dirname(mf), f)
        # (a source may lie in the folder PARENTSRC names)
        if parent and os.path.exists(os.path.join(os.path.dirname(mf), parent.group(1), f)):
            continue
        if not os.path.exists(p) and not p.startswith('server/'):
            os.makedirs(os.path.dirname(p) or '.', exist_ok=True)
            open(p, 'w').close()
for h in ('vulkan.h', 'vulkan_driver.h', 'wgl.h', 'wgl_driver.h'):
    p = os.path.join('include/wine', h)
    if not os.path.exists(p):
        open(p, 'w').close()
EOF

# debian/rules' flags for a 64-bit build; libraries that only other parts use are left out
export DEB_BUILD_MAINT_OPTIONS="hardening=+all,-fortify,-stackprotector,-format optimize=-lto"
export DEB_CFLAGS_MAINT_APPEND="-Wno-array-bounds -Wno-unused-function -Wno-format"
CFLAGS_DEB="$(dpkg-buildflags --get CFLAGS)"
JOBS="${JOBS:-6}"
# (a configure that failed may have left a Makefile without the server)
if ! grep -qs "^server/wineserver:" "$DIR/build-plain/Makefile"; then
  mkdir -p "$DIR/build-plain"
  ( cd "$DIR/build-plain"
    "$SRC/configure" --enable-win64 --without-x --without-freetype --without-mingw --without-gnutls \
      --without-oss --without-sane --without-netapi --disable-tests \
      --libdir=/usr/lib/x86_64-linux-gnu/wine --bindir=/usr/lib/wine \
      LDFLAGS="" CFLAGS="$CFLAGS_DEB" >configure.log 2>&1 ) ||
    { rm -f "$DIR/build-plain/Makefile"; echo "wine-server-build.sh: configure failed; see $DIR/build-plain/configure.log" >&2; exit 1; }
fi
make -C "$DIR/build-plain" -j"$JOBS" server/wineserver >"$DIR/build-plain/make.log" 2>&1 ||
  { echo "wine-server-build.sh: the build failed; see $DIR/build-plain/make.log" >&2; exit 1; }

# the same configured tree, the server's objects built again with AddressSanitizer
if [ ! -f "$DIR/build-asan/Makefile" ]; then
  cp -a "$DIR/build-plain" "$DIR/build-asan"
  rm -f "$DIR/build-asan"/server/*.o "$DIR/build-asan/server/wineserver"
fi
make -C "$DIR/build-asan" -j"$JOBS" server/wineserver \
  CFLAGS="$CFLAGS_DEB -fsanitize=address -fno-omit-frame-pointer" LDFLAGS="-fsanitize=address" \
  >"$DIR/build-asan/make.log" 2>&1 ||
  { echo "wine-server-build.sh: the AddressSanitizer build failed; see $DIR/build-asan/make.log" >&2; exit 1; }

echo "with symbols:         $DIR/build-plain/server/wineserver"
echo "with AddressSanitizer: $DIR/build-asan/server/wineserver"
