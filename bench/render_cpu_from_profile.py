#!/usr/bin/env python3
"""The renderer's own processor time a frame, from a profile of bench_render's measured frames.

Record one scene at a time (see the top of bench_render.cpp), then:
    perf script -i perf.data -F pid,tid,period,ip,sym,dso | bench/render_cpu_from_profile.py FRAMES

The libraries here have no frame pointers, so call chains cannot be trusted: each sample of the
main thread goes by the function it was taken in. The renderer's own code is ours by name (the
GL renderer, its render lists, the UI's layout, painter and draw lists); the pose and box helpers
it calls, and the finds among an object's components and up its parents (the old way of
gathering spent much of its time there), are shared with the rest of the game and counted apart. Prints milliseconds a frame for
each share, from the samples' periods (cpu-clock: nanoseconds), and the renderer's top functions.
"""
import re
import sys
from collections import defaultdict

RENDERER = ("eng::gl::", "SceneRenderer", "RenderRegistry", "UiPainter", "WindowSystem", "CollectUi",
            "CanvasRegistry", "(anonymous namespace)::Walk(eng::GameObject", "(anonymous namespace)::LookUp",
            "ImGui", "ImDraw", "ImFont", "ImGuiWindow", "Bounds::Transformed")
SHARED = ("eng::Transform::", "glm::")
OBJECTS = ("eng::GameObject::", "eng::Component::")
OURS_DSO = ("bench_render", "libimgui")


def main():
    frames = int(sys.argv[1]) if len(sys.argv) > 1 else 90
    totals = defaultdict(int)
    top = defaultdict(int)
    head = re.compile(r"^\s*(\d+)/(\d+)\s+(\d+)\s*$")
    leaf = re.compile(r"^\s+[0-9a-f]+\s+(.*?)\s+\((.*)\)\s*$")
    pending = None  # (is main thread, period) of a sample whose function is not read yet
    for line in sys.stdin:
        m = head.match(line)
        if m:
            pending = (m.group(1) == m.group(2), int(m.group(3)))
            continue
        s = leaf.match(line)
        if not s or not pending:
            continue
        main_thread, period = pending
        pending = None  # only the first line of the stack: where the sample was taken
        if not main_thread:
            totals["other threads"] += period
            continue
        sym, dso = s.group(1), s.group(2)
        totals["main thread"] += period
        if any(d in dso for d in OURS_DSO):
            if any(r in sym for r in RENDERER):
                totals["renderer"] += period
                top[sym[:90]] += period
            elif any(r in sym for r in SHARED):
                totals["shared helpers"] += period
            elif any(r in sym for r in OBJECTS):
                totals["object lookups"] += period
            else:
                totals["rest of the game"] += period
        elif "libc" in dso or "libstdc++" in dso or "libm" in dso:
            totals["C/C++ runtime"] += period
        else:
            totals["driver and system"] += period
    for k in ("renderer", "shared helpers", "object lookups", "rest of the game", "C/C++ runtime", "driver and system",
              "main thread", "other threads"):
        print(f"{k:18s} {totals[k] / 1e6 / frames:8.3f} ms a frame")
    for sym, period in sorted(top.items(), key=lambda kv: -kv[1])[:12]:
        print(f"  {period / 1e6 / frames:7.3f}  {sym}")


if __name__ == "__main__":
    main()
