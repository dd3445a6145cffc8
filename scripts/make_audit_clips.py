#!/usr/bin/env python3
"""Writes the last chapter's short effects into content/resources/Game/, beside the game scene's
clips (make_game_clips.py): "cranebottles", the crane's winch with the clink of the crate of
bottles set down, and "fireworks", a few rockets whistling up and bursting. Run again after
changing them; the output is byte-for-byte the same for the same script."""

import math
import random

from make_game_clips import OUT
from make_menu_clips import RATE, write


def winch(seconds=2.0, seed=21):
    # A geared motor's hum that slows as the load comes down, over a little rattle.
    noise = random.Random(seed)
    n = int(RATE * seconds)
    phase = 0.0
    samples = []
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (140 - 50 * t) / RATE
        envelope = min(1.0, t * 10) * min(1.0, (1 - t) * 6)
        hum = 0.25 * (math.sin(phase) + 0.4 * math.sin(3 * phase))
        samples.append(envelope * (hum + 0.04 * (noise.random() * 2 - 1)))
    return samples


def clink(seconds=0.5, seed=23):
    # Glass on glass: a few bright decaying tones at random instants.
    noise = random.Random(seed)
    n = int(RATE * seconds)
    samples = [0.0] * n
    for _ in range(5):
        start = noise.randrange(0, n // 2)
        pitch = noise.uniform(2200, 3400)
        for i in range(start, n):
            k = i - start
            samples[i] += 0.15 * math.exp(-k / (RATE * 0.05)) * math.sin(2 * math.pi * pitch * k / RATE)
    return samples


def rocket(seed, seconds=1.2):
    # A rising whistle, then a burst of noise that dies away.
    noise = random.Random(seed)
    rise = int(RATE * seconds * 0.5)
    burst = int(RATE * seconds * 0.5)
    phase = 0.0
    samples = []
    for i in range(rise):
        t = i / rise
        phase += 2 * math.pi * (900 + 1500 * t) / RATE
        samples.append(0.12 * t * math.sin(phase))
    for i in range(burst):
        samples.append(0.5 * (1 - i / burst) ** 3 * (noise.random() * 2 - 1))
    return samples


if __name__ == "__main__":
    write("cranebottles", winch() + clink(), OUT)
    write("fireworks", rocket(31) + rocket(37, 1.0) + rocket(41, 1.4), OUT)
