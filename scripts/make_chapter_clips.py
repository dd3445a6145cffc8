#!/usr/bin/env python3
"""Writes the first chapter's short effects into content/resources/Game/, beside the game scene's
clips (make_game_clips.py): the ship's "foghorn" of the opening, "doorOpen" and "doorClose" of the
location doors, and "buttonCreated", the chime of a newly offered world button. Run again after
changing them; the output is byte-for-byte the same for the same script."""

import math
import random

from make_game_clips import OUT
from make_menu_clips import RATE, write


def foghorn(seconds=1.5):
    # Two low tones, swelling in and dying away.
    n = int(RATE * seconds)
    samples = []
    for i in range(n):
        t = i / n
        envelope = min(1.0, t * 8) * min(1.0, (1 - t) * 4)
        tone = math.sin(2 * math.pi * 98 * i / RATE) + 0.6 * math.sin(2 * math.pi * 147 * i / RATE)
        samples.append(0.3 * envelope * tone)
    return samples


def creak(start, end, seed, seconds=0.6):
    # A door's hinge: a sliding rasp over a little noise, ending in a thud when it closes.
    noise = random.Random(seed)
    n = int(RATE * seconds)
    phase = 0.0
    samples = []
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (start + (end - start) * t) / RATE
        rasp = 0.2 * (1 if math.sin(phase) > 0 else -1) * (1 - t)
        samples.append(rasp + 0.05 * (noise.random() * 2 - 1))
    return samples


def thud(seconds=0.15):
    n = int(RATE * seconds)
    return [0.5 * (1 - i / n) ** 2 * math.sin(2 * math.pi * 70 * i / RATE) for i in range(n)]


def chime(seconds=0.25):
    n = int(RATE * seconds)
    return [0.3 * (1 - i / n) ** 2 * (math.sin(2 * math.pi * 880 * i / RATE)
                                      + 0.5 * math.sin(2 * math.pi * 1320 * i / RATE))
            for i in range(n)]


if __name__ == "__main__":
    write("foghorn", foghorn(), OUT)
    write("doorOpen", creak(300, 180, 11), OUT)
    write("doorClose", creak(180, 260, 13, 0.4) + thud(), OUT)
    write("buttonCreated", chime(), OUT)
