#!/usr/bin/env python3
"""Writes the inspections' own clip into content/resources/Game/, beside the bridge's
(make_bridge_clips.py, which also writes the countdown's sounds): "toolbox", the chief engineer's
toolbox opening, a latch's click and a rattle of tools. Run again after changing it; the output is
byte-for-byte the same for the same script."""

import math
import os
import random

from make_menu_clips import RATE, write

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources", "Game")


def click(seconds, freq, level):
    n = int(RATE * seconds)
    return [level * math.exp(-60 * i / RATE) * math.sin(2 * math.pi * freq * i / RATE)
            for i in range(n)]


def rattle(seconds, level, seed):
    # Short metallic knocks at random moments.
    rnd = random.Random(seed)
    n = int(RATE * seconds)
    out = [0.0] * n
    for _ in range(14):
        start = rnd.randrange(n - RATE // 20)
        freq = rnd.uniform(1800, 3200)
        for i, v in enumerate(click(0.05, freq, level * rnd.uniform(0.4, 1.0))):
            out[start + i] += v
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("toolbox", click(0.08, 900, 0.5) + rattle(0.8, 0.3, 31), OUT)
