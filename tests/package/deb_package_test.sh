#!/usr/bin/env bash
# Builds the Debian package from a configured build tree, unpacks it into a
# scratch root and checks its fields, files and desktop entry; then starts the
# program from read-only folders (the unpacked installation and a copy of the
# build's program folder) with a fresh HOME and checks the per-user folder.
# Usage: deb_package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 src=$2 version=$3
work=$(mktemp -d)
mounts=()
cleanup() {
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FEHLER: $*" >&2; exit 1; }

# --- the package --------------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$work/out/lvx-mmc_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $deb"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lvx-mmc ] || fail "Package field"
[ "$(field Version)" = "$version" ] || fail "Version field: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture field"
depends=$(field Depends)
for lib in libc6 libqt6core6 libqt6widgets6 qt6-translations-l10n; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
grep -q "libreoffice-calc" <<<"$(field Recommends)" || fail "Recommends lacks the office"

root="$work/root"
dpkg -x "$deb" "$root"
[ -x "$root/usr/bin/lvx-mmc" ] || fail "no executable"
[ -x "$root/usr/bin/lvx-mmc-cli" ] || fail "no command line program"
"$root/usr/bin/lvx-mmc-cli" info --help | grep -q "Kopfdaten" || fail "command line program does not run"
cmp -s "$src/data/Kanaleinteilung/LVXRS232_Kanaele.dat" \
    "$root/usr/share/lvx-mmc/Kanaleinteilung/LVXRS232_Kanaele.dat" || fail "default plan"
# The handbook with every picture it links, beside each other as in docs/.
for chapter in "$src"/docs/handbuch/*.md; do
    cmp -s "$chapter" "$root/usr/share/lvx-mmc/HTMLHelp/handbuch/$(basename "$chapter")" ||
        fail "handbook chapter $(basename "$chapter")"
done
for picture in $(grep -oh '\.\./screens/[A-Za-z0-9_.-]*\.png' "$src"/docs/handbuch/*.md | sort -u); do
    [ -s "$root/usr/share/lvx-mmc/HTMLHelp/handbuch/$picture" ] || fail "handbook picture $picture"
done
cmp -s "$src/data/Grenzwerte/EN 60728-1 Anschlussdose.grw" \
    "$root/usr/share/lvx-mmc/Grenzwerte/EN 60728-1 Anschlussdose.grw" || fail "default limit profile"
for d in Messpunktverwaltung Kanallisten Frequenzlisten Messdaten/RFP_DatenImport DesignProtokoll; do
    [ -d "$root/usr/share/lvx-mmc/$d" ] || fail "folder $d"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/lvx-mmc.svg" ] || fail "icon"
desktop="$root/usr/share/applications/lvx-mmc.desktop"
desktop-file-validate "$desktop" || fail "desktop entry"
grep -q '^Categories=.*Office;Science;' "$desktop" || fail "categories"
grep -q '^Icon=lvx-mmc$' "$desktop" || fail "icon name"
if find "$root" -name 'lvx_*tests' -o -name 'lvx_bench' | grep -q .; then
    fail "test or bench programs packaged"
fi

# --- started from a read-only folder ------------------------------------------
read_only() {  # makes folder $1 read-only, also for root (a read-only bind mount)
    if [ "$(id -u)" -eq 0 ]; then
        mount --bind "$1" "$1" && mounts=("$1" "${mounts[@]}") &&
            mount -o remount,ro,bind "$1" || fail "cannot mount $1 read-only"
    else
        chmod -R a-w "$1"
    fi
}

start_in() {  # runs program $1 with a fresh HOME $2 until its settings file exists
    local exe=$1 home=$2
    mkdir -p "$home" "$home/tmp"
    HOME=$home TMPDIR=$home/tmp XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen \
        "$exe" >"$home/out.log" 2>&1 &
    local pid=$! i
    for i in $(seq 100); do
        [ -f "$home/.local/share/lvx-mmc/lvxPCRS232.ini" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep 0.5
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

check_user_folder() {  # $1 home
    local user="$1/.local/share/lvx-mmc"
    [ -f "$user/lvxPCRS232.ini" ] || { cat "$1/out.log"; fail "no settings file in $user"; }
    # The plan in the per-user program folder, named relative to that folder.
    grep -q "^KanalDatei=Kanaleinteilung/LVXRS232_Kanaele.dat\$" "$user/lvxPCRS232.ini" ||
        { cat "$user/lvxPCRS232.ini"; fail "settings do not name the user's plan"; }
    cmp -s "$src/data/Kanaleinteilung/LVXRS232_Kanaele.dat" "$user/Kanaleinteilung/LVXRS232_Kanaele.dat" ||
        fail "default plan not copied"
    cmp -s "$src/data/Grenzwerte/EN 60728-1 Anschlussdose.grw" "$user/Grenzwerte/EN 60728-1 Anschlussdose.grw" ||
        fail "default limit profile not copied"
    for d in Messpunktverwaltung Kanallisten Frequenzlisten Messdaten/RFP_DatenImport DesignProtokoll HTMLHelp; do
        [ -d "$user/$d" ] || fail "user folder lacks $d"
    done
    [ -w "$user/Kanaleinteilung/LVXRS232_Kanaele.dat" ] || fail "user's plan not writable"
}

# The installed layout: data from ../share/lvx-mmc.
before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort | md5sum)
read_only "$root"
start_in "$root/usr/bin/lvx-mmc" "$work/home1"
check_user_folder "$work/home1"
[ "$(cd "$root" && find . -printf '%p %s %T@\n' | sort | md5sum)" = "$before" ] || fail "installed tree changed"

# A second start keeps what the user changed.
echo "geaendert" >"$work/home1/.local/share/lvx-mmc/Kanaleinteilung/LVXRS232_Kanaele.dat"
start_in "$root/usr/bin/lvx-mmc" "$work/home1"
[ "$(cat "$work/home1/.local/share/lvx-mmc/Kanaleinteilung/LVXRS232_Kanaele.dat")" = geaendert ] ||
    fail "a user's file was overwritten"

# A read-only copy of the build's program folder: data from beside the program.
copy="$work/portable"
mkdir -p "$copy"
cp "$build/bin/lvx-mmc" "$copy/"
cp -r "$src/data/." "$copy/"
before=$(cd "$copy" && find . -printf '%p %s %T@\n' | sort | md5sum)
read_only "$copy"
start_in "$copy/lvx-mmc" "$work/home2"
check_user_folder "$work/home2"
[ "$(cd "$copy" && find . -printf '%p %s %T@\n' | sort | md5sum)" = "$before" ] || fail "portable copy changed"

echo "package and per-user folder: ok"
