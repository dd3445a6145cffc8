#!/usr/bin/env python3
"""Writes the game scene's clips into content/resources/Game/, in the form of the menu's clips
(make_menu_clips.py): the ambiences "introMusic" (the chapter menu), "ferry" and "chipambience"
(the chapters' ships) and "morvaloop" (the score screens), each a loop of whole periods, and the
short effects "hihat" (a chapter is selected), "positiveScore" and "negativeScore". Run again
after changing them; the output is byte-for-byte the same for the same script."""

import math
import os
import random

from make_menu_clips import RATE, write

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources", "Game")


def chord(tones, seconds=1, level=0.15):
    # Whole periods of every tone in the clip, so the loop point is seamless.
    n = int(RATE * seconds)
    return [level * sum(math.sin(2 * math.pi * f * i / RATE) for f in tones) for i in range(n)]


def hihat(seconds=0.08):
    noise = random.Random(7)
    n = int(RATE * seconds)
    return [0.4 * (1 - i / n) ** 3 * (noise.random() * 2 - 1) for i in range(n)]


def blip(start, end, seconds=0.2):
    n = int(RATE * seconds)
    phase = 0.0
    samples = []
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (start + (end - start) * t) / RATE
        samples.append(0.4 * min(1.0, t * 30) * (1 - t) * math.sin(phase))
    return samples


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("introMusic", chord([131, 165, 196]), OUT)
    write("ferry", chord([55, 82]), OUT)
    write("chipambience", chord([60, 90, 120], level=0.1), OUT)
    write("morvaloop", chord([147, 185, 220]), OUT)
    write("hihat", hihat(), OUT)
    write("positiveScore", blip(500, 900), OUT)
    write("negativeScore", blip(500, 250), OUT)
