#!/usr/bin/env bash
# Builds the benchmarks in Release in their own build folder and prints one table: per
# scenario the literal transcription's, the product's and the baseline's time, the two
# ratios, the draw's peak heap and whether the product meets its targets.
# Usage: scripts/bench.sh [Google Benchmark options, e.g. --benchmark_filter=compose]
# Generated files go to $VELMORA_BENCH_DIR (default /tmp/velmora-bench, about 4.8 GB of disk
# plus sparse files) and are reused by later runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELMORA_BENCH_BUILD_DIR:-build-bench}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target velmora_bench velmora_view_bench --parallel "$(nproc)" >/dev/null

results=$(mktemp --suffix=.json)
view_results=$(mktemp --suffix=.json)
trap 'rm -f "$results" "$view_results"' EXIT
"$build_dir/bench/velmora_bench" --benchmark_out="$results" --benchmark_out_format=json \
    "$@" >&2
# The window's own row runs the real widget, on the offscreen platform.
QT_QPA_PLATFORM=offscreen "$build_dir/bench/velmora_view_bench" --benchmark_out="$view_results" \
    --benchmark_out_format=json "$@" >&2

python3 - "$results" "$view_results" <<'PY'
import json
import re
import sys



def load(path):
    # A program whose filter matched none of its benchmarks writes no report at all.
    with open(path) as f:
        text = f.read()
    return json.loads(text) if text.strip() else {"benchmarks": []}


report = load(sys.argv[1])
view_report = load(sys.argv[2])
report.setdefault("context", view_report.get("context", {}))
report["benchmarks"] = report.get("benchmarks", []) + view_report["benchmarks"]

rows = {}
order = []
for b in report["benchmarks"]:
    if b.get("run_type") == "aggregate":
        continue
    name = re.sub(r"(/(iterations:\d+|real_time|manual_time|min_time:[\d.]+|"
                  r"min_warmup_time:[\d.]+))+$", "", b["run_name"])
    scenario, _, role = name.rpartition(":")
    if scenario not in rows:
        rows[scenario] = {}
        order.append(scenario)
    seconds = b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    rows[scenario][role] = dict(seconds=seconds, iterations=b["iterations"],
                                label=b.get("label", ""),
                                **{k: v for k, v in b.items()
                                   if k.startswith(("peak", "target", "workers"))})


def fmt_time(s):
    if s is None:
        return "-"
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if s >= scale:
            return f"{s / scale:.3g} {unit}"
    return f"{s / 1e-9:.3g} ns"


def fmt_ratio(r):
    return "-" if r is None else f"{r:.2f}x"


header = ["scenario", "literal", "product", "baseline", "prod/base", "lit/prod", "1 worker",
          "1w/prod", "mmap base", "peak MiB", "targets", "notes"]
table = [header]
for scenario in order:
    r = rows[scenario]
    lit, prod, base, one, mapped = (r.get(k, {}).get("seconds") for k in
                                    ("literal", "product", "baseline", "one-worker", "mmap"))
    pb = prod / base if prod and base else None
    lp = lit / prod if lit and prod else None
    op = one / prod if one and prod else None
    p = r.get("product", {})
    peak = p.get("peak_bytes")
    verdicts = []
    if p.get("target_max_vs_baseline") and pb is not None:
        t = p["target_max_vs_baseline"]
        verdicts.append(f"p/b<={t:g}:{'met' if pb <= t else 'MISSED'}")
    if p.get("target_min_literal_speedup") and lp is not None:
        t = p["target_min_literal_speedup"]
        verdicts.append(f"l/p>={t:g}:{'met' if lp >= t else 'MISSED'}")
    if p.get("target_min_one_worker_speedup") and op is not None:
        t = p["target_min_one_worker_speedup"]
        verdicts.append(f"1w/p>={t:g}:{'met' if op >= t else 'MISSED'}")
    if p.get("target_max_seconds") and prod is not None:
        t = p["target_max_seconds"]
        verdicts.append(f"t<{fmt_time(t)}:{'met' if prod < t else 'MISSED'}")
    if p.get("target_max_peak_bytes") and peak is not None:
        t = p["target_max_peak_bytes"]
        verdicts.append(f"peak<={t / 2**20:.0f}MiB:{'met' if peak <= t else 'MISSED'}")
    notes = [x for x in (r.get("literal", {}).get("label", ""), p.get("label", "")) if x]
    one_peak = r.get("one-worker", {}).get("peak_bytes")
    workers = p.get("workers")
    if peak is not None and one_peak is not None and workers and workers > 1:
        per_worker = max(peak - one_peak, 0) / (workers - 1)
        notes.append(f"{workers:.0f} workers, {per_worker / 2**20:.2f} MiB per extra worker")
    table.append([scenario, fmt_time(lit), fmt_time(prod), fmt_time(base), fmt_ratio(pb),
                  fmt_ratio(lp), fmt_time(one), fmt_ratio(op), fmt_time(mapped),
                  "-" if peak is None else f"{peak / 2**20:.2f}",
                  " ".join(verdicts) or "-", "; ".join(notes)])

widths = [max(len(row[i]) for row in table) for i in range(len(header))]
context = report["context"]
print(f"machine: {context.get('num_cpus')} cores at {context.get('mhz_per_cpu')} MHz; "
        "product built in Release")
print("peak = highest heap in use during one draw through operator new, counting the canvas, "
      "the document's buffers and every scratch buffer")
for i, row in enumerate(table):
    print(" | ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())
    if i == 0:
        print("-+-".join("-" * w for w in widths))
PY
