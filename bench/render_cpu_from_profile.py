#!/usr/bin/env python3
"""The renderer's own processor time a frame, from a profile of bench_render's measured frames.

Record one scene at a time (see the top of bench_render.cpp), then:
    perf script -i perf.data -F pid,tid,period,ip,sym,dso | bench/render_cpu_from_profile.py FRAMES

Counts the main thread's samples taken inside the window system's drawing (OnRender), and splits
them by whose code was running: ours (the renderer and the UI's draw lists), or the driver's (the
GL library and the software rasteriser). A sample in the C or C++ runtime goes to whoever called
it. Prints milliseconds a frame for each, from the samples' periods (cpu-clock: nanoseconds).
"""
import re
import sys
from collections import defaultdict

RUNTIME = re.compile(r"/(libc|libstdc\+\+|libm|libgcc_s|ld-linux)[^/]*$")
OURS = ("bench_render", "libimgui")


def owner(frames):
    # frames: leaf first, as (symbol, dso)
    for sym, dso in frames:
        if RUNTIME.search(dso) or dso in ("[unknown]", "[kernel.kallsyms]"):
            continue
        return "ours" if any(o in dso for o in OURS) else "driver"
    return "runtime"


def main():
    frames_measured = int(sys.argv[1]) if len(sys.argv) > 1 else 90
    totals = defaultdict(int)
    sample = None

    def finish(s):
        if not s:
            return
        main, period, frames = s
        if not main:
            return
        if not any("WindowSystem::OnRender" in sym for sym, _ in frames):
            totals["outside drawing"] += period
            return
        totals[owner(frames)] += period

    head = re.compile(r"^\s*(\d+)/(\d+)\s+(\d+)\s*$")
    line_re = re.compile(r"^\s+[0-9a-f]+\s+(.*?)\s+\((.*)\)\s*$")
    for line in sys.stdin:
        m = head.match(line) if not line.startswith("\t") else None
        if m:
            finish(sample)
            # The main thread's id is the process's.
            sample = (m.group(1) == m.group(2), int(m.group(3)), [])
            continue
        s = line_re.match(line)
        if s and sample:
            sample[2].append((s.group(1), s.group(2)))
    finish(sample)
    for k in ("ours", "driver", "runtime", "outside drawing"):
        print(f"{k:16s} {totals[k] / 1e6 / frames_measured:8.3f} ms a frame")


if __name__ == "__main__":
    main()
