#!/usr/bin/env bash
# Makes the user guide's pictures, docs/img/LANG/*.png, by running the real window under Xvfb
# on pages that Ghostscript screens here and on the bundled sample chart. Every picture starts
# from a fresh settings folder and a fixed window size, so a re-run after a change of the
# window gives the new pictures and nothing else changes.
# Usage: scripts/screenshots.sh [zh|en|all]   (after scripts/setup.sh; default all)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build_dir=${VELMORA_BUILD_DIR:-build}

case "${1:-all}" in
    zh | en) languages=("$1") ;;
    all) languages=(zh en) ;;
    *)
        echo "usage: scripts/screenshots.sh [zh|en|all]" >&2
        exit 2
        ;;
esac

for tool in Xvfb openbox xdotool xwininfo import convert pngquant gs; do
    command -v "$tool" >/dev/null || {
        echo "screenshots.sh: $tool is missing; run scripts/setup.sh first" >&2
        exit 2
    }
done
cmake --build "$build_dir" --target velmora velmora_make_sample >/dev/null
velmora=$repo/$build_dir/velmora
# A program without --lang has only its Chinese texts: its English pictures cannot be made.
has_lang=0
"$velmora" --help | grep -q -- '--lang' && has_lang=1
if ((!has_lang)); then
    [ "${languages[*]}" = en ] && {
        echo "screenshots.sh: velmora has no --lang; only the Chinese pictures can be made" >&2
        exit 1
    }
    ((${#languages[@]} == 1)) || echo "velmora has no --lang: making the Chinese pictures only"
    languages=(zh)
fi

# A fixed folder, since the window shows the file's path in places (the header inspector's
# caption); one run at a time.
work=/tmp/velmora-screenshots
rm -rf "$work"
mkdir -p "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The guide's two proofs, made as the guide makes them: a PDF of each, screened at 720 dpi by
# Ghostscript, packed K first. Proof B has the magenta disc 4 pt to the right.
cd "$work"
for proof in a b; do
    variant=0
    [ "$proof" = b ] && variant=1
    gs -q -dSAFER -sDEVICE=pdfwrite -dvariant=$variant -o "proof-$proof.pdf" \
        "$repo/docs/guide-page.ps"
    gs -q -dSAFER -sDEVICE=tiffsep1 -r720 -o "$proof-%d.tif" "proof-$proof.pdf"
    "$velmora" --pack "proof-$proof.rip" "$proof-1(Black).tif" "$proof-1(Cyan).tif" \
        "$proof-1(Magenta).tif" "$proof-1(Yellow).tif"
done
"$repo/$build_dir/velmora_make_sample" chart.rip

# Xvfb picks a free display itself, so a second X server on this machine does not matter.
exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 display <&3
export DISPLAY=:$display
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

width=1100
height=720
window=
velmora_pid=

# start LANG [SETTINGS-LINE...] -- ARGUMENT...: the window on a settings folder of its own
# whose program settings are the lines given, at the fixed size, focused.
start() {
    local language=$1
    shift
    local home
    home=$(mktemp -d "$work/home.XXXX")
    local settings="$home/.config/Local AppWizard-Generated Applications/VELMORA.conf"
    mkdir -p "$(dirname "$settings")"
    while [ "$1" != -- ]; do
        printf '%s\n' "$1" >>"$settings"
        shift
    done
    shift
    local lang=()
    ((has_lang)) && lang=(--lang "$language")
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
        XDG_RUNTIME_DIR=$home "$velmora" "${lang[@]}" "$@" >/dev/null 2>&1 &
    velmora_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$velmora_pid" | head -n1) || true
    [ -n "$window" ] || {
        echo "screenshots.sh: the window did not come up" >&2
        return 1
    }
    xdotool windowmove "$window" 0 0 windowsize "$window" $width $height
    xdotool windowactivate --sync "$window"
    sleep 0.5
}

stop() {
    kill "$velmora_pid"
    wait "$velmora_pid" 2>/dev/null || true
}

keys() {
    xdotool key --delay 80 "$@"
}

type_text() {
    xdotool type --delay 20 "$1"
}

# Waits until a new window of the program shows (a dialog, the bit-column viewer, the
# preview) and prints its id; fails when none comes.
new_window() {
    local known=$1 id
    for _ in $(seq 50); do
        for id in $(xdotool search --onlyvisible --pid "$velmora_pid" 2>/dev/null); do
            grep -qx "$id" <<<"$known" || {
                echo "$id"
                return
            }
        done
        sleep 0.2
    done
    echo "screenshots.sh: no new window came up" >&2
    return 1
}

# shot NAME [WINDOW]: the window as it settles (two grabs alike; the draws, counts and
# comparisons run in the background), as an indexed PNG. The main window's rectangle is
# taken from the screen so that a dialog over it shows too.
shot() {
    local out=$1 id=${2:-}
    local grab="$work/grab.png" last="$work/last.png"
    rm -f "$last"
    for _ in $(seq 40); do
        sleep 0.4
        if [ -n "$id" ]; then
            import -window "$id" "$grab"
        else
            import -window root -crop "${width}x${height}+0+0" +repage "$grab"
        fi
        if [ -f "$last" ] && cmp -s <(convert "$grab" rgb:-) <(convert "$last" rgb:-); then
            break
        fi
        mv "$grab" "$last"
    done
    [ -f "$grab" ] || {
        echo "screenshots.sh: $out did not settle; kept the last grab" >&2
        mv "$last" "$grab"
    }
    pngquant --force --strip --speed 1 --output "$out" 256 -- "$grab"
}

# The toolbar holds only pictures, in the same order in every language, so a button is found
# by its place: P, the header inspector, is the eighteenth.
header_button() {
    xdotool mousemove --window "$window" 470 35 click 1
}

# go_to X Y: centres the dot X, line Y (Ctrl+G).
go_to() {
    keys ctrl+g
    type_text "$1"
    keys Tab
    type_text "$2"
    keys Return
}

shoot() {
    local language=$1
    local img=$repo/docs/img/$language
    # A picture the script no longer makes goes too.
    rm -rf "$img"
    mkdir -p "$img"
    local proof=$work/proof-a.rip known viewer preview

    # Install: the thumbnail a file manager shows for the file.
    QT_QPA_PLATFORM=offscreen "$velmora" --thumbnail 256 "$proof" "$work/thumbnail.png"
    pngquant --force --strip --speed 1 --output "$img/install-thumbnail.png" 256 -- \
        "$work/thumbnail.png"

    # Open and look: the dot view, one screen pixel a dot, where the three discs overlap.
    start "$language" -- "$proof"
    go_to 2230 660
    shot "$img/open-dots.png"
    stop

    # The tone view at 1/2 with the navigator.
    start "$language" "[View]" "Mode=tone" "[Bars]" "OverviewDock\\Visible=true" -- "$proof"
    keys minus
    go_to 2000 800
    shot "$img/open-tone.png"
    stop

    # Find a dot: the sample chart's registration mark at 8 screen pixels a dot with rulers,
    # the pointer on its centre and the readout of all eight channels there.
    start "$language" "[View]" "Mode=tone" "Rulers=true" "[Bars]" "PointReadout\\Visible=true" \
        -- "$work/chart.rip"
    keys equal equal equal
    go_to 80 80
    xdotool mousemove --window "$window" 420 380
    shot "$img/find-readout.png"
    # The line under the pointer in the bit-column viewer, from the context menu.
    known=$(xdotool search --onlyvisible --pid "$velmora_pid")
    xdotool click 3
    sleep 0.5
    keys Down Return
    viewer=$(new_window "$known")
    xdotool windowmove "$viewer" 120 80
    shot "$img/find-bitcolumns.png"
    stop

    # Ink: the statistics dock with the hot spots and the ink-load overlay (the View menu's
    # last item) on the whole page.
    start "$language" "[View]" "Mode=tone" "[Bars]" "InkStatsDock\\Visible=true" -- "$proof"
    keys ctrl+shift+p alt+v Up Return
    shot "$img/ink.png"
    stop

    # Compare with proof B (the third item of the File menu asks for it) in the differences,
    # the 差异 dock beside them.
    start "$language" "[Bars]" "DifferencesDock\\Visible=true" -- "$proof"
    known=$(xdotool search --onlyvisible --pid "$velmora_pid")
    keys alt+f Down Down Return
    new_window "$known" >/dev/null
    type_text "$work/proof-b.rip"
    keys Return
    sleep 1
    keys minus
    go_to 2300 900
    shot "$img/compare.png"
    stop

    # Print preview (the File menu's seventh item).
    start "$language" "[View]" "Mode=tone" -- "$proof"
    keys ctrl+shift+p
    known=$(xdotool search --onlyvisible --pid "$velmora_pid")
    keys alt+f Down Down Down Down Down Down Return
    preview=$(new_window "$known")
    xdotool windowsize "$preview" $width $height
    sleep 0.5
    # The preview toolbar's last control chooses the way of printing: the second is 适合纸张.
    xdotool mousemove --window "$preview" 712 18 click 1
    sleep 0.5
    keys Down Return
    shot "$img/print-preview.png" "$preview"
    stop

    # The header inspector over the page packed from Ghostscript's separations.
    start "$language" "[View]" "Mode=tone" -- "$proof"
    keys ctrl+shift+p
    known=$(xdotool search --onlyvisible --pid "$velmora_pid")
    header_button
    new_window "$known" >/dev/null
    shot "$img/pdf-header.png"
    stop
}

for language in "${languages[@]}"; do
    shoot "$language"
done
echo "Wrote $(find "$repo/docs/img" -name '*.png' | wc -l) pictures under docs/img"
