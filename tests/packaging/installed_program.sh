#!/usr/bin/env bash
# The program as a user gets it: installed into a temporary prefix and from
# the Debian package, each run from a working folder that holds nothing of
# the game, headless through whole autoplayed games and, when Xvfb is there,
# in a window that loads SDL itself; the program links no SDL.
#
# Usage: tests/packaging/installed_program.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
. "$root/tools/private_display.sh"
cleanup() {
  private_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# The installed files a desktop needs, under a prefix, with the programs in
# its folder BIN (bin, or games in the Debian package).
check_tree() {
  local prefix="$1" bin="$2"
  for f in "$bin/slime" "$bin/slime-save" share/slime/scenes share/applications/slime.desktop \
    share/icons/hicolor/scalable/apps/slime.svg share/metainfo/org.example.slime.metainfo.xml \
    share/man/man6/slime.6.gz share/man/man6/slime-save.6.gz share/doc/slime/copyright share/doc/slime/changelog.gz; do
    [ -e "$prefix/$f" ] || fail "$prefix/$f is not installed"
  done
  for size in 16 24 32 48 64 128 256; do
    [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/slime.png" ] || fail "no ${size}x${size} icon under $prefix"
  done
  grep -qx "Exec=slime" "$prefix/share/applications/slime.desktop" || fail "the desktop entry does not start slime"
  file "$prefix/$bin/slime" | grep -q ", stripped" || fail "$prefix/$bin/slime keeps its debugging sections"
}

# Two autoplayed games headless, from an empty working folder, finding the
# assets beside the program.
play_headless() {
  local program="$1" name="$2"
  mkdir -p "$work/$name/cwd"
  (cd "$work/$name/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY "$program" --headless --autoplay --games 2 \
    --data-dir "$work/$name/data" --trace "$work/$name/trace.jsonl" --no-colour >"$work/$name/out.txt" 2>&1) ||
    { cat "$work/$name/out.txt" >&2; fail "$program did not play two games headless"; }
  # Scene 0 at the start and once more after each game.
  local scenes
  scenes="$(grep -c '"event":"scene"' "$work/$name/trace.jsonl" || true)"
  [ "$scenes" -ge 3 ] || fail "$program loaded scene 0 $scenes times in two games (expected 3)"
  [ -z "$(ls -A "$work/$name/cwd")" ] || fail "$program wrote into its working folder: $(ls -A "$work/$name/cwd")"
}

echo "-- the program links no SDL (it loads it when a window opens)"
if ldd "$build/slime" | grep -i sdl; then fail "$build/slime links SDL"; fi

echo "-- cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix" bin
play_headless "$work/prefix/bin/slime" installed
(cd "$work/installed/cwd" && "$work/prefix/bin/slime-save" dump "$root/tests/fixtures/persistence/(PlayerPrefs).zu" \
  >"$work/dump.txt") || fail "the installed slime-save cannot dump a saved file"
[ -s "$work/dump.txt" ] || fail "the installed slime-save dumped nothing"

echo "-- cpack -G DEB"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.txt" 2>&1) ||
  { cat "$work/cpack.txt" >&2; fail "cpack -G DEB"; }
deb="$(ls "$work"/package/slime_*.deb 2>/dev/null | head -n1)"
[ -n "$deb" ] || fail "cpack made no slime_*.deb"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "   Depends: $depends"
for dep in libc6 libsdl2-2.0-0 fonts-dejavu-core; do
  case ", $depends," in *", $dep"[\ ,]*) ;; *) fail "the package does not depend on $dep" ;; esac
done
# The C++ library is a dependency only where the programs do not carry it
# (CMakeLists.txt, SLIME_STATIC_RUNTIME).
case ", $depends," in *", libstdc++6"[\ ,]*) cxx_dep=yes ;; *) cxx_dep=no ;; esac
if ldd "$build/slime" | grep -q 'libstdc++'; then cxx_links=yes; else cxx_links=no; fi
[ "$cxx_dep" = "$cxx_links" ] || fail "the package's libstdc++6 dependency ($cxx_dep) does not follow the program ($cxx_links)"

dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr" games
[ ! -e "$work/root/usr/bin" ] || fail "the package has a /usr/bin: $(ls "$work/root/usr/bin")"
play_headless "$work/root/usr/games/slime" package

echo "-- lintian and appstreamcli find nothing to report"
lintian --fail-on error,warning,info,pedantic --pedantic --info "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt" >&2; fail "lintian reports on the package"; }
# (lintian run as root says so first; that is about the test's user, not the package)
if grep -v "running with root privileges" "$work/lintian.txt"; then fail "lintian reports on the package"; fi
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/org.example.slime.metainfo.xml" \
  >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt" >&2; fail "appstreamcli rejects the metainfo file"; }

echo "-- the installed program in a window"
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "   skipped: no Xvfb"
  exit 0
fi
private_display_start 800x1000x24 || fail "Xvfb did not start"
mkdir -p "$work/window/cwd"
(cd "$work/window/cwd" && DISPLAY="$private_display" SDL_AUDIODRIVER=dummy "$work/prefix/bin/slime" --autoplay --frames 120 \
  --data-dir "$work/window/data" --no-colour >"$work/window/out.txt" 2>&1) ||
  { cat "$work/window/out.txt" >&2; fail "the installed program failed in a window"; }
if grep -i "without a window" "$work/window/out.txt"; then fail "the installed program opened no window"; fi
echo "installed program: all checks passed"
