#!/usr/bin/env python3
"""How well relative Benchmark All runs of the real program repeat, each run its own process.

Calibrates the reference once (switch K), then alternates ten-run (/C /B /J) and relative
(/C /R /B /J) Benchmark All runs of every copy, each in a fresh folder, and prints over the
copies: the worst, 90th-percentile and median spread between the relative runs, Kendall's tau
between each two runs' orders, the top-ten overlap, the share of copies whose Bench in one run lies
inside another run's interval, each method's time, and how far relative scores lie above each
copy's fastest ten-run score.

    tests/perf/relative_runs.py [--runs 3] [--ten-runs 1] [--program build/app/GlyphtraceBV] [--keep DIR]
"""

import argparse
import itertools
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_program(program, switches, folder, home):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), QT_QPA_PLATFORM="offscreen")
    os.makedirs(folder, exist_ok=True)
    started = time.monotonic()
    with open(os.path.join(folder, "progress.txt"), "w") as progress:
        code = subprocess.call([program] + switches, cwd=folder, env=env, stdout=progress, stderr=progress)
    seconds = time.monotonic() - started
    if code != 0:
        sys.exit(f"{program} {' '.join(switches)} in {folder} ended with {code}")
    return seconds


def read_export(folder):
    """Each copy's Bench (unrounded where the export has it) and interval, from the run's JSON."""
    exports = [name for name in os.listdir(folder) if name.endswith(".json")]
    if len(exports) != 1:
        sys.exit(f"{folder} holds {len(exports)} exports, not one")
    with open(os.path.join(folder, exports[0]), encoding="utf-8") as file:
        document = json.load(file)
    copies = {}
    for entry in document["benchmarks"]:
        if not entry["name"].endswith("/SubBench1") or entry.get("error_occurred"):
            continue
        copy = entry["name"][: -len("/SubBench1")]
        copies[copy] = (entry.get("bench_unrounded", entry["bench"]), entry.get("bench_low"), entry.get("bench_high"))
    return document["context"], copies


def kendall_tau(first, second, names):
    concordant = discordant = 0
    for a, b in itertools.combinations(names, 2):
        product = (first[a] - first[b]) * (second[a] - second[b])
        concordant += product > 0
        discordant += product < 0
    pairs = len(names) * (len(names) - 1) / 2
    return (concordant - discordant) / pairs


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * (len(ordered) - 1) + 0.5))]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3, help="relative runs (at least 2)")
    parser.add_argument("--ten-runs", type=int, default=1, help="ten-run runs, taken in turn with the relative ones")
    parser.add_argument("--program", default=os.path.join(os.path.dirname(__file__), "../../build/app/GlyphtraceBV"))
    parser.add_argument("--keep", help="folder to keep the runs in (default: a temporary one, removed)")
    arguments = parser.parse_args()
    program = os.path.abspath(arguments.program)
    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.abspath(arguments.keep or scratch)
        home = os.path.join(root, "home")
        os.makedirs(home, exist_ok=True)
        print(f"load average before: {os.getloadavg()[0]:.1f}", flush=True)
        calibration = run_program(program, ["/K"], os.path.join(root, "calibration"), home)
        print(f"calibration: {calibration:.0f} s", flush=True)
        relative, ten_run, relative_seconds, ten_run_seconds = [], [], [], []
        for turn in range(max(arguments.runs, arguments.ten_runs)):
            if turn < arguments.ten_runs:
                folder = os.path.join(root, f"ten-run-{turn + 1}")
                ten_run_seconds.append(run_program(program, ["/C", "/B", "/J"], folder, home))
                ten_run.append(read_export(folder)[1])
                print(f"ten-run {turn + 1}: {ten_run_seconds[-1]:.0f} s, load {os.getloadavg()[0]:.1f}", flush=True)
            if turn < arguments.runs:
                folder = os.path.join(root, f"relative-{turn + 1}")
                relative_seconds.append(run_program(program, ["/C", "/R", "/B", "/J"], folder, home))
                context, copies = read_export(folder)
                relative.append(copies)
                print(f"relative {turn + 1}: {relative_seconds[-1]:.0f} s, load {os.getloadavg()[0]:.1f}, "
                      f"placement {context.get('benchmark_placement')}", flush=True)
        report(relative, ten_run, relative_seconds, ten_run_seconds)


def report(relative, ten_run, relative_seconds, ten_run_seconds):
    names = sorted(set.intersection(*(set(run) for run in relative)))
    spreads = [max(run[n][0] for run in relative) / min(run[n][0] for run in relative) - 1 for n in names]
    print(f"\n{len(names)} copies, {len(relative)} relative runs")
    print(f"spread between runs: worst {100 * max(spreads):.2f} %, 90th percentile "
          f"{100 * percentile(spreads, 0.9):.2f} %, median {100 * statistics.median(spreads):.2f} %")
    scores = [{n: run[n][0] for n in names} for run in relative]
    taus, overlaps = [], []
    for first, second in itertools.combinations(range(len(relative)), 2):
        taus.append(kendall_tau(scores[first], scores[second], names))
        top = [set(sorted(names, key=scores[i].get)[:10]) for i in (first, second)]
        overlaps.append(len(top[0] & top[1]))
    print(f"Kendall's tau between runs: {min(taus):.3f} to {max(taus):.3f}")
    print(f"the same copies in two runs' top ten: {min(overlaps)} to {max(overlaps)} of 10")
    inside = total = 0
    for own, other in itertools.permutations(range(len(relative)), 2):
        for n in names:
            low, high = relative[own][n][1], relative[own][n][2]
            if low is None:
                continue
            total += 1
            inside += low <= relative[other][n][0] <= high
    if total:
        print(f"another run's Bench inside a run's interval: {inside} of {total} ({100 * inside / total:.0f} %)")
    print(f"time: relative {' '.join(f'{s:.0f}' for s in relative_seconds)} s", end="")
    if ten_run_seconds:
        ratio = statistics.mean(relative_seconds) / statistics.mean(ten_run_seconds)
        print(f", ten-run {' '.join(f'{s:.0f}' for s in ten_run_seconds)} s ({ratio:.2f}x)")
        fastest = {n: min(run[n][0] for run in ten_run if n in run) for n in names if all(n in r for r in ten_run)}
        above = [statistics.median(run[n][0] for run in relative) / fastest[n] - 1 for n in fastest]
        print(f"relative over the fastest ten-run Bench: median {100 * statistics.median(above):+.1f} %, "
              f"90th percentile {100 * percentile(above, 0.9):+.1f} %, worst {100 * max(above):+.1f} %")
    else:
        print()


if __name__ == "__main__":
    main()
