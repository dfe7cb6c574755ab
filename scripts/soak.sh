#!/usr/bin/env bash
# Builds the soak program in its own build folder and runs it: 20,000 random commands on the
# real main window (offscreen), resident memory printed after a warm-up and at the end; fails
# on a crash or on growth beyond the threshold (16 MiB unless --threshold-mib says otherwise).
# Usage: scripts/soak.sh [--commands N] [--seed S] [--threshold-mib M]
# With VELMORA_SOAK_SANITIZE=1 it runs under AddressSanitizer and LeakSanitizer instead (much
# slower; memory figures then include the sanitizer's own bookkeeping).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELMORA_SOAK_BUILD_DIR:-build-soak}
extra=()
if [ "${VELMORA_SOAK_SANITIZE:-0}" = 1 ]; then
    build_dir=${VELMORA_SOAK_BUILD_DIR:-build-soak-asan}
    extra=(-DVELMORA_SANITIZE=ON)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=OFF \
    "${extra[@]}" >/dev/null
cmake --build "$build_dir" --target velmora_soak --parallel "$(nproc)" >/dev/null
QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp \
    "$build_dir/tests/gui/app/velmora_soak" "$@"
