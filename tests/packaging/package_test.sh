#!/usr/bin/env bash
# Desktop integration and the Debian package, end to end:
#  1. `cmake --install` into a scratch root: the desktop entry and the AppStream
#     metainfo validate, the icons have their theme sizes;
#  2. cpack builds the .deb: name, version, description, computed dependencies,
#     the same files as the install, every dependency satisfied on this machine,
#     a changelog of this version, a manual page that renders, and lintian
#     without an error or a warning;
#  3. the executable unpacked from the .deb (and, on CI as root, the one that
#     `dpkg -i` installed) opens its window and exits 0 when it is closed.
# Usage: package_test.sh BUILD_DIR   (a complete build; needs an X display with
# a window manager, and starts scripts/with-display itself when DISPLAY is unset)
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
[ -n "${DISPLAY:-}" ] || exec "$source_dir/scripts/with-display" "$0" "$@"

app_id=org.velmora.VoyageHistory
package=velmora-voyage-history-offline
version=0.1.0
title="Velmora Voyage - History 2025"
executable=velmora-voyage-history

scratch=$(mktemp -d)
app=""
installed=""
cleanup() {
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  [ -z "$installed" ] || dpkg --purge "$package" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }

# --- 1. The installed files ---------------------------------------------------
step "cmake --install into a scratch root"
DESTDIR="$scratch/stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$scratch/stage/usr"
[ -x "$usr/bin/$executable" ] || fail "no executable bin/$executable"

desktop="$usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Type)" = Application ] || fail "Type is '$(entry Type)'"
[ "$(entry Name)" = "$title" ] || fail "Name is '$(entry Name)'"
[ "$(entry Icon)" = "$app_id" ] || fail "Icon is '$(entry Icon)'"
# A link is handed over as the one argument (%u): velmora-voyage: links open here.
[ "$(entry Exec)" = "$executable %u" ] || fail "Exec is '$(entry Exec)', not the executable with %u"
[ "$(entry MimeType)" = "x-scheme-handler/velmora-voyage;" ] || fail "MimeType is '$(entry MimeType)'"
[ "$(entry Terminal)" = false ] || fail "Terminal is '$(entry Terminal)'"
[ -n "$(entry Categories)" ] || fail "no Categories"

for size in 32 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file -b "$icon" | grep -q "^PNG image data, $size x $size," \
    || fail "${size}x${size}/apps/$app_id.png is $(file -b "$icon")"
done

metainfo="$usr/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
# The tree check also resolves the launchable against the installed desktop entry.
appstreamcli validate-tree --no-net "$scratch/stage" || fail "appstreamcli rejects the installed tree"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "newest release in the metainfo is '$newest', not $version"
for notice in copyright fonts/Comfortaa-LICENSE.txt; do
  [ -s "$usr/share/doc/$package/$notice" ] || fail "no share/doc/$package/$notice"
done

# --- 2. The Debian package ----------------------------------------------------
step "cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb="$scratch/pkg/${package}_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$scratch/pkg"; fail "no $(basename "$deb")"; }
dpkg-deb --info "$deb"

control() { dpkg-deb --field "$deb" "$1"; }
[ "$(control Package)" = "$package" ] || fail "Package is '$(control Package)'"
[ "$(control Version)" = "$version" ] || fail "Version is '$(control Version)'"
[ "$(control Description | head -n1)" = "History of the Velmora Voyage" ] \
  || fail "Description starts '$(control Description | head -n1)'"
[ -n "$(control Maintainer)" ] || fail "no Maintainer"
[ -n "$(control Section)" ] || fail "no Section"

depends=$(control Depends)
[ -n "$depends" ] || fail "empty Depends"
names=$(tr ',|' '\n' <<<"$depends" | sed 's/^ *//; s/[ :(].*//')
for lib in libwebkit2gtk-4.1-0 libgtk-3-0; do
  grep -qx "$lib" <<<"$names" || fail "Depends does not name $lib: $depends"
done

# The package holds exactly what the install placed, under /usr.
(cd "$scratch/stage" && find . -type f -o -type l | sort) >"$scratch/staged.txt"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$scratch/packaged.txt"
diff "$scratch/staged.txt" "$scratch/packaged.txt" || fail "the package's files differ from the install's"

# Each comma-separated clause needs one alternative that is installed at a
# version that satisfies its relation.
satisfied() {
  local alt name relation wanted have alts
  IFS='|' read -ra alts <<<"$1"
  for alt in "${alts[@]}"; do
    alt=$(sed 's/^ *//; s/ *$//' <<<"$alt")
    name=${alt%% *}
    name=${name%%:*}
    have=$(dpkg-query -W -f='${db:Status-Abbrev} ${Version}\n' "$name" 2>/dev/null \
           | awk '$1 == "ii" { print $2; exit }')
    [ -n "$have" ] || continue
    if [[ "$alt" =~ \((<<|<=|=|>=|>>)\ *([^\)]+)\) ]]; then
      relation=${BASH_REMATCH[1]}
      wanted=${BASH_REMATCH[2]}
      dpkg --compare-versions "$have" "$relation" "$wanted" || continue
    fi
    return 0
  done
  return 1
}
IFS=',' read -ra clauses <<<"$depends"
for clause in "${clauses[@]}"; do
  satisfied "$clause" || fail "dependency not satisfied here: $clause"
done
echo "all ${#clauses[@]} dependencies satisfied"

dpkg -x "$deb" "$scratch/root"
[ -x "$scratch/root/usr/bin/$executable" ] || fail "no usr/bin/$executable in the package"

changelog="$scratch/root/usr/share/doc/$package/changelog.gz"
[ -f "$changelog" ] || fail "no share/doc/$package/changelog.gz in the package"
changelog_field() { gzip -dc "$changelog" | dpkg-parsechangelog -l- -S"$1"; }
[ "$(changelog_field Source)" = "$package" ] \
  || fail "the changelog is of '$(changelog_field Source)', not $package"
[ "$(changelog_field Version)" = "$(control Version)" ] \
  || fail "the changelog's newest entry is '$(changelog_field Version)', not the package's $(control Version)"

# man-db renders the packaged page: the NAME section with its whatis line.
page="$scratch/root/usr/share/man/man1/$executable.1.gz"
[ -f "$page" ] || fail "no share/man/man1/$executable.1.gz in the package"
MANWIDTH=200 man -l "$page" >"$scratch/man.txt" || fail "man -l cannot render $executable.1.gz"
grep -A1 '^NAME$' "$scratch/man.txt" | grep -q "^ *$executable - " \
  || { cat "$scratch/man.txt"; fail "the rendered page has no NAME section for $executable"; }

step "lintian"
lintian --fail-on error,warning "$deb" || fail "lintian reports an error or a warning"

# --- 3. The packaged executable in a window -----------------------------------
# Starts $1, finds its window by process id and title, checks that the desktop
# entry's StartupWMClass names the window's class, closes the window the way a
# user does and expects exit status 0.
run_window() {
  local wid="" id pid name status wmclass
  XDG_DATA_HOME="$scratch/data" "$1" >"$scratch/app.log" 2>&1 &
  app=$!
  for _ in $(seq 600); do
    while read -r id _ pid _ name; do
      [ "$pid" = "$app" ] && [ "$name" = "$title" ] && wid=$id
    done < <(wmctrl -lp)
    [ -n "$wid" ] && break
    kill -0 "$app" 2>/dev/null || { cat "$scratch/app.log"; fail "$1 ended before its window showed"; }
    sleep 0.1
  done
  [ -n "$wid" ] || { wmctrl -lp; fail "no window '$title' of $1 within 60 s"; }

  wmclass=$(xprop -id "$wid" WM_CLASS)
  grep -q "\"$(entry StartupWMClass)\"" <<<"$wmclass" \
    || fail "StartupWMClass '$(entry StartupWMClass)' does not name the window's $wmclass"

  wmctrl -i -c "$wid"
  for _ in $(seq 300); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app" 2>/dev/null && fail "$1 still runs 30 s after its window was closed"
  status=0
  wait "$app" || status=$?
  app=""
  [ "$status" -eq 0 ] || { cat "$scratch/app.log"; fail "$1 exited with $status"; }
  echo "$1: window shown, closed, exit status 0"
}

step "the unpacked executable"
run_window "$scratch/root/usr/bin/$executable"

# A real installation changes the machine: only on CI, as root, and only when
# the package is not already installed (it is purged again on exit).
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] \
   && ! dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii'; then
  step "dpkg -i"
  installed=yes
  dpkg -i "$deb"
  run_window "/usr/bin/$executable"
  dpkg --purge "$package"
  installed=""
  [ ! -e "/usr/bin/$executable" ] || fail "/usr/bin/$executable left after purge"
fi
echo "PASS"
