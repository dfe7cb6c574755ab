#!/usr/bin/env bash
# Sets up, writes the bundled sample chart and starts the viewer on it. Without a display it
# exports the picture the viewer would show to sample-chart.png instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir=${VELMORA_BUILD_DIR:-build}
sample="$build_dir/sample/velmora-chart.rip"
mkdir -p "$(dirname "$sample")"
"$build_dir/velmora_make_sample" "$sample"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$build_dir/velmora" "$sample"
fi
echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): exporting the sample's" \
    "picture to sample-chart.png instead of opening a window."
QT_QPA_PLATFORM=offscreen "$build_dir/velmora" --export sample-chart.png --size 1280x800 "$sample"
echo "Wrote $(pwd)/sample-chart.png"
