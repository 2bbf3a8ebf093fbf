#!/usr/bin/env bash
# Builds Tolvo for 64-bit Windows on Debian, from Debian packages only, and
# packs it: tolvo.exe, tolvo-calc.exe and tolvo-calc-pdf.exe with the DLLs,
# Qt's plugins, Qt's Arabic translations and the documents' fonts beside them
# (build-windows-qt/Tolvo/), a portable zip and an NSIS installer.
#
#   bash scripts/windows.sh           # build and pack
#   bash scripts/windows.sh --test    # the same, then try it under Wine against the Linux build
#
# Qt 6 (Core, Gui, Widgets, PrintSupport; Debian's qt6-base source of the host
# Qt's version, whose tools serve as the host tools), cairo with pixman,
# freetype, libpng and zlib, qpdf with libjpeg, and SQLite (Debian's sources)
# are cross-built once into
# ~/.cache/tolvo (TOLVO_CACHE) and reused while their inputs stay the same.
# The sources come through `apt-get source` with an apt configuration of the
# script's own. Not part of CI: Qt takes an hour or more on two cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TOLVO_CACHE:-$HOME/.cache/tolvo}
build=$root/build-windows-qt
jobs=${TOLVO_JOBS:-2}
host=x86_64-w64-mingw32
cxx=$host-g++-posix
toolchain=$root/packaging/windows/toolchain-mingw64.cmake
test=0
case "${1:-}" in
  --test) test=1 ;;
  "") ;;
  *) echo "usage: $0 [--test]" >&2; exit 64 ;;
esac

mkdir -p "$build" "$cache/src"
times=$build/times.txt
: > "$times"
# Runs a step and notes how long it took.
timed() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  printf '%-28s %5d s\n' "$name" $((SECONDS - start)) | tee -a "$times"
}

# --- Packages ------------------------------------------------------------------
pkgs=(cmake ninja-build ccache pkg-config make xz-utils bzip2 python3 g++-mingw-w64-x86-64
      mingw-w64 qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n
      fonts-noto-core fonts-liberation nsis zip imagemagick tcl)
[ $test = 1 ] && pkgs+=(wine64 xvfb xauth poppler-utils unzip)
timed packages bash "$root/scripts/deps.sh" "${pkgs[@]}"
bash "$root/scripts/deps.sh"  # what the Linux build needs

export CCACHE_DIR=${CCACHE_DIR:-$cache/ccache} CCACHE_BASEDIR=$root

# --- Sources -------------------------------------------------------------------
# apt with lists and sources of its own: the system's configuration stays as it is.
apt_dir=$cache/apt
apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
          -o APT::Sandbox::User="$(id -un)")
fetch_lists() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # The archive the system installs from, as deb-src.
  local uri suite
  # Either file may be missing (a fresh Debian has only sources.list): no match, no failure.
  uri=$(sed -n 's/^URIs: *\([^ ]*debian\/*\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1) || true
  [ -n "$uri" ] || uri=$(awk '$1 == "deb" && $2 ~ /debian\/?$/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null) || true
  [ -n "$uri" ] || uri=http://deb.debian.org/debian
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  local key=/usr/share/keyrings/debian-archive-keyring.gpg
  printf 'deb-src [signed-by=%s] %s %s main\n' "$key" "$uri" "$suite" "$key" "$uri" "$suite-updates" \
    > "$apt_dir/sources.list"
  apt-get "${apt_opts[@]}" -q update >/dev/null
}
orig_of() {  # the upstream tarball of a source package, if fetched
  find "$cache/src" -maxdepth 1 -name "${1}_${2:-}*.orig.tar.*" ! -name '*.asc' | sort | tail -1
}
# A source package's upstream tarball: the given version, else the newest the
# archive serves whole (a version whose Debian part is missing still gives it).
fetch_source() {
  local pkg=$1 version=${2:-} upstream=""
  [ -n "$version" ] && { upstream=${version#*:}; upstream=${upstream%-*}; }
  [ -n "$(orig_of "$pkg" "$upstream")" ] && return 0
  [ -f "$apt_dir/sources.list" ] || fetch_lists
  local versions=$version
  [ -n "$versions" ] || versions=$(apt-cache "${apt_opts[@]}" showsrc "$pkg" |
                                   awk '/^Version:/ { print $2 }' | sort -rVu)
  for v in $versions; do
    (cd "$cache/src" && apt-get "${apt_opts[@]}" -q source --download-only "$pkg=$v" >/dev/null 2>&1) || true
    [ -n "$(orig_of "$pkg" "$upstream")" ] && return 0
  done
  echo "windows.sh: no source for $pkg ${version:-}" >&2
  exit 1
}
sources() {
  fetch_source qt6-base "$(dpkg-query -W -f='${Version}' qt6-base-dev)"
  for p in zlib libpng1.6 pixman freetype cairo libjpeg-turbo qpdf sqlite3; do fetch_source "$p"; done
}
timed sources sources
unpack() {  # unpack DIR TARBALL
  rm -rf "$1"
  mkdir -p "$1"
  tar -xf "$2" -C "$1" --strip-components=1
}
# A step's inputs, as a short key: its cached result is rebuilt when they change.
key_of() { printf '%s\n' "$@" "$($cxx --version | head -1)" | sha256sum | cut -c1-16; }

# --- Qt ------------------------------------------------------------------------
qt=$cache/qt/install
qt_flags=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF
          -DQT_BUILD_TESTS=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
          -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=OFF
          -DFEATURE_tabletevent=OFF)
# OpenGL stays on: 6.4's Windows platform plugin does not build without it.
# Debian's tarball lacks wintab.h, hence no tablet events.
qt_key=$(key_of "$(basename "$(orig_of qt6-base)")" "${qt_flags[@]}")
build_qt() {
  local dir=$cache/qt
  # A build of the same inputs that was stopped goes on where it was.
  if [ "$(cat "$dir/build/.tolvo-key" 2>/dev/null)" != "$qt_key" ]; then
    unpack "$dir/qtbase-src" "$(orig_of qt6-base)"
    rm -rf "$dir/build" "$qt"
    cmake -S "$dir/qtbase-src" -B "$dir/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
          -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
          -DCMAKE_INSTALL_PREFIX="$qt" "${qt_flags[@]}" > "$dir/configure.log"
    echo "$qt_key" > "$dir/build/.tolvo-key"
  fi
  nice -n 19 cmake --build "$dir/build" -j"$jobs" >> "$dir/build.log"
  cmake --install "$dir/build" > /dev/null
  echo "$qt_key" > "$qt/.tolvo-key"
}
if [ "$(cat "$qt/.tolvo-key" 2>/dev/null)" != "$qt_key" ]; then
  echo "Building Qt for Windows (an hour or more; log in $cache/qt/build.log)" >&2
  timed qt build_qt
else
  echo "qt                           cached" | tee -a "$times"
fi

# --- cairo and what it needs -----------------------------------------------------
cairo=$cache/cairo/install
cairo_recipe=5  # raise when build_cairo changes
cairo_key=$(key_of "$cairo_recipe" $(for p in zlib libpng1.6 pixman freetype cairo; do basename "$(orig_of $p)"; done))
qpdf_key=$(key_of 2 "$cairo_key" $(for p in libjpeg-turbo qpdf; do basename "$(orig_of $p)"; done))
build_cairo() (
  local src=$cache/cairo/src P=$cairo
  rm -rf "$src" "$P"
  mkdir -p "$src"
  cd "$src"
  export CC="ccache $host-gcc-posix" AR=$host-ar RANLIB=$host-ranlib STRIP=$host-strip
  export PKG_CONFIG_LIBDIR=$P/lib/pkgconfig:$P/share/pkgconfig PKG_CONFIG_PATH= CPPFLAGS="-I$P/include" LDFLAGS="-L$P/lib"
  local log=$cache/cairo/build.log
  : > "$log"
  unpack zlib "$(orig_of zlib)"
  # Debian's tarball drops win32/, whose version resource the DLL build names.
  mkdir -p zlib/win32
  printf '1 VERSIONINFO\nFILEVERSION 1,2,13,0\nBEGIN\nEND\n' > zlib/win32/zlib1.rc
  cmake -S zlib -B zlib/build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" >> "$log"
  nice -n 19 cmake --build zlib/build -j"$jobs" >> "$log"
  cmake --install zlib/build >> "$log"
  # The name the autotools builds link with (-lz); DLLs only, as for the others.
  mv "$P/lib/libzlib.dll.a" "$P/lib/libz.dll.a"
  rm -f "$P/lib/libzlibstatic.a"

  unpack libpng "$(orig_of libpng1.6)"
  (cd libpng && ./configure -q --host=$host --prefix="$P" --disable-static) >> "$log"
  nice -n 19 make -C libpng -j"$jobs" >> "$log" 2>&1
  make -C libpng install >> "$log" 2>&1

  unpack pixman "$(orig_of pixman)"
  (cd pixman && ./configure -q --host=$host --prefix="$P" --disable-static --disable-gtk \
     --disable-libpng --disable-openmp) >> "$log"
  nice -n 19 make -C pixman/pixman -j"$jobs" >> "$log" 2>&1
  make -C pixman/pixman install >> "$log" 2>&1
  make -C pixman install-pkgconfigDATA >> "$log" 2>&1

  # FreeType only reads the fonts: no compressed or colour fonts, no shaping.
  unpack freetype "$(orig_of freetype)"
  (cd freetype && ./configure -q --host=$host --prefix="$P" --disable-static --with-zlib=no \
     --with-bzip2=no --with-png=no --with-harfbuzz=no --with-brotli=no) >> "$log"
  nice -n 19 make -C freetype -j"$jobs" >> "$log" 2>&1
  make -C freetype install >> "$log" 2>&1

  # The PDF surface with FreeType fonts, nothing else; no fontconfig, the
  # program gives the font files itself.
  unpack cairo "$(orig_of cairo)"
  # cairo builds with _FORTIFY_SOURCE, whose checks MinGW keeps in libssp.
  local ssp
  ssp=$(dirname "$($host-gcc-posix -print-file-name=libssp.dll.a)")
  (cd cairo && LIBS="-L$ssp -lssp" ./configure -q --host=$host --prefix="$P" --disable-static --enable-ft --disable-fc \
     --enable-pdf --enable-png --disable-ps --disable-svg --disable-xlib --disable-xcb \
     --disable-gobject --disable-trace --disable-interpreter --disable-script \
     --disable-full-testing --disable-gtk-doc) >> "$log"
  nice -n 19 make -C cairo/src -j"$jobs" >> "$log" 2>&1
  make -C cairo/src install >> "$log" 2>&1  # with its .pc files
  echo "$cairo_key" > "$P/.tolvo-key"
)
if [ "$(cat "$cairo/.tolvo-key" 2>/dev/null)" != "$cairo_key" ]; then
  timed cairo build_cairo
else
  echo "cairo                        cached" | tee -a "$times"
fi

# qpdf, which finishes the documents' PDF files, with libjpeg and its own
# crypto, into the same prefix.
build_qpdf() (
  local src=$cache/qpdf/src P=$cairo
  rm -rf "$src"
  mkdir -p "$src"
  cd "$src"
  # The Windows libraries' pkg-config files, never the host's.
  export PKG_CONFIG_LIBDIR=$P/lib/pkgconfig:$P/share/pkgconfig PKG_CONFIG_PATH=
  local log=$cache/qpdf/build.log
  : > "$log"
  local cm=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOLVO_WINDOWS_ROOTS="$P"
            -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P")
  unpack jpeg "$(orig_of libjpeg-turbo)"
  cmake -S jpeg -B jpeg/build "${cm[@]}" -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >> "$log"
  nice -n 19 cmake --build jpeg/build -j"$jobs" >> "$log"
  cmake --install jpeg/build >> "$log"
  unpack qpdf "$(orig_of qpdf)"
  # MinGW's import libraries are lower case, and Linux file names are not
  # case-blind: with "Advapi32" every configure check of qpdf fails to link.
  sed -i 's/CMAKE_REQUIRED_LIBRARIES Advapi32/CMAKE_REQUIRED_LIBRARIES advapi32/' qpdf/CMakeLists.txt
  cmake -S qpdf -B qpdf/build "${cm[@]}" -DBUILD_STATIC_LIBS=OFF -DBUILD_DOC=OFF \
        -DREQUIRE_CRYPTO_NATIVE=ON -DUSE_IMPLICIT_CRYPTO=OFF -DINSTALL_EXAMPLES=OFF >> "$log"
  nice -n 19 cmake --build qpdf/build -j"$jobs" --target libqpdf >> "$log"
  # The DLLs the qpdf program would carry; none for the library alone.
  mkdir -p qpdf/build/qpdf/extra-dlls
  # The library, its import library and pkg-config file, and its headers:
  # the folders that install them (qpdf's components leave the DLL out).
  cmake --install qpdf/build/libqpdf >> "$log"
  cmake --install qpdf/build/include >> "$log"
  echo "$qpdf_key" > "$P/.tolvo-qpdf-key"
)
if [ "$(cat "$cairo/.tolvo-qpdf-key" 2>/dev/null)" != "$qpdf_key" ]; then
  timed qpdf build_qpdf
else
  echo "qpdf                         cached" | tee -a "$times"
fi

# SQLite, which keeps the office's register: its one-file form made from the
# source tree (tclsh and a host compiler), then a DLL of it into the same prefix.
sqlite_key=$(key_of 1 "$(basename "$(orig_of sqlite3)")")
build_sqlite() (
  local src=$cache/sqlite/src P=$cairo log=$cache/sqlite/build.log
  rm -rf "$src"
  mkdir -p "$src" "$P/bin" "$P/include" "$P/lib/pkgconfig"
  cd "$src"
  : > "$log"
  unpack sqlite "$(orig_of sqlite3)"
  (cd sqlite && ./configure -q --disable-tcl && nice -n 19 make -s sqlite3.c) >> "$log" 2>&1
  nice -n 19 $host-gcc-posix -O2 -shared -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS5 \
    -DSQLITE_API='__declspec(dllexport)' sqlite/sqlite3.c -o "$P/bin/libsqlite3-0.dll" \
    -Wl,--out-implib,"$P/lib/libsqlite3.dll.a" >> "$log" 2>&1
  cp sqlite/sqlite3.h sqlite/sqlite3ext.h "$P/include/"
  local version
  version=$(cat sqlite/VERSION)
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: SQLite\nDescription: SQL database engine\nVersion: %s\nLibs: -L${libdir} -lsqlite3\nCflags: -I${includedir}\n' \
    "$P" "$version" > "$P/lib/pkgconfig/sqlite3.pc"
  echo "$sqlite_key" > "$P/.tolvo-sqlite-key"
)
if [ "$(cat "$cairo/.tolvo-sqlite-key" 2>/dev/null)" != "$sqlite_key" ]; then
  timed sqlite build_sqlite
else
  echo "sqlite                       cached" | tee -a "$times"
fi

# --- Tolvo -----------------------------------------------------------------------
# A Linux build of the same sources packs the document pictures (vector
# backgrounds, deflated pixels) for the Windows build, as for its own.
linux=$build/linux
host_pictures() {
  cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DTOLVO_TESTS=OFF -DTOLVO_BENCH=OFF > "$build/linux-configure.log"
  nice -n 19 cmake --build "$linux" -j"$jobs" --target documents/pdf/pictures.bin
}
timed host-pictures host_pictures
version=$(sed -n 's/^project(tolvo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
convert -background none -density 384 "$root/packaging/org.tolvo.Tolvo.svg" -depth 8 \
        -define icon:auto-resize=256,64,48,32,16 "$build/tolvo.ico"
build_tolvo() {
  PKG_CONFIG_LIBDIR=$cairo/lib/pkgconfig:$cairo/share/pkgconfig PKG_CONFIG_PATH='' \
    "$qt/bin/qt-cmake" -S "$root" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DTOLVO_WINDOWS_ROOTS="$cairo" \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DTOLVO_TESTS=OFF -DTOLVO_BENCH=OFF \
      -DTOLVO_WINDOWS_ICON="$build/tolvo.ico" -DTOLVO_PDF_PICTURES="$linux/documents/pdf/pictures.bin" \
      > "$build/configure.log"
  nice -n 19 cmake --build "$build/cmake" -j"$jobs" --target tolvo tolvo-calc tolvo-calc-pdf
}
timed tolvo build_tolvo

# --- The folder a user runs it from ----------------------------------------------------
dist=$build/Tolvo
deploy() {
  rm -rf "$dist"
  mkdir -p "$dist"/{platforms,styles,translations,fonts}
  cp "$build/cmake/desktop/tolvo.exe" "$build/cmake/cli/tolvo-calc.exe" \
     "$build/cmake/cli/tolvo-calc-pdf.exe" "$build/tolvo.ico" "$dist/"
  # qoffscreen: tolvo-calc-pdf draws documents without a window, as on Linux.
  cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$dist/platforms/"
  cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
  # Qt 6 prints through Windows' printers from Qt6PrintSupport itself: no plugin.
  # Qt's own Arabic texts (dialogs, buttons), of the host Qt's version.
  cp /usr/share/qt6/translations/qtbase_ar.qm "$dist/translations/"
  printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' > "$dist/qt.conf"
  # The fonts the documents and the windows are drawn with on Linux.
  local noto=/usr/share/fonts/truetype/noto liberation=/usr/share/fonts/truetype/liberation
  cp "$noto"/NotoNaskhArabic-{Regular,Bold}.ttf "$noto"/NotoSansArabic-{Regular,Bold}.ttf \
     "$noto"/NotoSans-{Regular,Bold}.ttf "$liberation"/LiberationSans-{Regular,Bold}.ttf "$dist/fonts/"
  cp /usr/share/doc/fonts-noto-core/copyright "$dist/fonts/noto-copyright.txt"
  cp /usr/share/doc/fonts-liberation/copyright "$dist/fonts/liberation-copyright.txt"
  # Every DLL the programs and plugins load that Windows does not have, found
  # by reading their imports until nothing new comes.
  local dirs=("$qt/bin" "$cairo/bin" "$(dirname "$($cxx -print-file-name=libstdc++-6.dll)")"
              /usr/$host/lib)
  local added=1
  while [ $added = 1 ]; do
    added=0
    while read -r dll; do
      [ -e "$dist/$dll" ] && continue
      for d in "${dirs[@]}"; do
        if [ -f "$d/$dll" ]; then cp "$d/$dll" "$dist/"; added=1; break; fi
      done
    done < <(find "$dist" -name '*.exe' -o -name '*.dll' | xargs -r $host-objdump -p |
             sed -n 's/^\s*DLL Name: //p' | sort -u)
  done
  $host-strip --strip-unneeded "$dist"/*.exe "$dist"/*.dll "$dist"/*/*.dll
}
timed deploy deploy

# --- Portable zip and installer --------------------------------------------------
zip_file=$build/tolvo-$version-portable.zip
setup=$build/tolvo-setup-$version.exe
pack() {
  rm -f "$zip_file" "$setup"
  (cd "$build" && zip -qr9 "$zip_file" Tolvo)
  # The installer's file lists: File lines into each folder, and the same
  # files as Delete lines, folders removed deepest first.
  local list=$build/files
  (cd "$dist"
   find . -type d | sort | while read -r d; do
     d=${d#./}; d=${d#.}
     printf 'SetOutPath "$INSTDIR%s"\n' "${d:+\\${d//\//\\}}"
     find "./$d" -maxdepth 1 -type f | sort | while read -r f; do printf 'File "%s"\n' "$dist/${f#./}"; done
   done > "$list.install.nsh"
   find . -type f | sort | while read -r f; do f=${f#./}; printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"; done
   find . -mindepth 1 -type d | sort -r | while read -r d; do d=${d#./}; printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"; done
  ) > "$list.uninstall.nsh"
  makensis -V2 -DVERSION="$version" -DDIST="$dist" -DFILES="$list" -DOUTFILE="$setup" \
           "$root/packaging/windows/tolvo.nsi"
}
timed pack pack
echo "built $dist, $zip_file and $setup"

[ $test = 1 ] || exit 0
exec bash "$root/scripts/windows-test.sh" "$build"
