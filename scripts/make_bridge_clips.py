#!/usr/bin/env python3
"""Writes the bridge's and the outcome screens' clips into content/resources/Game/, beside the
game scene's clips (make_game_clips.py): the storm ("thunderStorm" a loop of rain and rumble,
"singleThunder", "crashsound"), the countdown ("timerreset", "timerfade", "timerpenalty"), the
watch ("brigdesound" a loop, "brokencoffee"), the outcome screens
("failtune", "wintune", "printout" and the loop "fireloop") and the sounds of the bridge's
things (the telephone's and the radios' rings, the bosun's and the lookout's calls, the laptop's
chime). Run again after changing them; the output is byte-for-byte the same for the same
script."""

import math
import os
import random

from make_menu_clips import RATE, write

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources", "Game")


def tone(freq, seconds, level=0.3, decay=0.0):
    n = int(RATE * seconds)
    return [level * math.exp(-decay * i / RATE) * math.sin(2 * math.pi * freq * i / RATE)
            for i in range(n)]


def noise(seconds, level, seed, decay=0.0, smooth=0.0):
    # Low-passed noise; `smooth` near 1 gives a rumble, 0 a hiss.
    rnd = random.Random(seed)
    n = int(RATE * seconds)
    out, last = [], 0.0
    for i in range(n):
        last = smooth * last + (1 - smooth) * (rnd.random() * 2 - 1)
        out.append(level * math.exp(-decay * i / RATE) * last)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def then(*parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def tune(notes, beat, level=0.25):
    return then(*[tone(f, beat, level, decay=3.0) for f in notes])


def ring(freq, bursts, on=0.4, off=0.2):
    # Two tones beating against each other, in bursts: a telephone or a radio's call.
    burst = mix(tone(freq, on, 0.2), tone(freq * 1.05, on, 0.2))
    return then(*[then(burst, silence(off)) for _ in range(bursts)])


def loop_of(samples, fade=0.05):
    # Ends fade to silence so the loop point does not click.
    n = int(RATE * fade)
    out = list(samples)
    for i in range(min(n, len(out) // 2)):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("thunderStorm", loop_of(mix(noise(2, 0.15, 11), noise(2, 0.3, 12, smooth=0.98))), OUT)
    write("singleThunder", noise(1.5, 0.8, 13, decay=2.0, smooth=0.95), OUT)
    write("crashsound", mix(noise(1.2, 0.8, 14, decay=2.5, smooth=0.9), tone(45, 1.2, 0.5, 2.0)), OUT)
    write("timerreset", tone(880, 0.15, 0.3, decay=10), OUT)
    write("timerfade", then(tone(660, 0.1, 0.25), tone(440, 0.15, 0.25, decay=8)), OUT)
    write("timerpenalty", then(tone(220, 0.2, 0.35), tone(165, 0.3, 0.35, decay=5)), OUT)
    write("brigdesound", loop_of(mix(tone(60, 2, 0.08), noise(2, 0.05, 17, smooth=0.9))), OUT)
    write("brokencoffee", then(noise(0.5, 0.3, 18, smooth=0.5), tone(120, 0.4, 0.3, 6)), OUT)
    write("failtune", tune([294, 277, 262, 196], 0.5), OUT)
    write("wintune", tune([262, 330, 392, 523], 0.4), OUT)
    write("printout", noise(1.0, 0.2, 19, smooth=0.3), OUT)
    write("fireloop", loop_of(noise(2, 0.25, 20, smooth=0.85)), OUT)
    write("phoneRing", ring(440, 3), OUT)
    write("radioCall", ring(1000, 4, on=0.25, off=0.25), OUT)
    write("bosunCall", tone(180, 1.0, 0.3, decay=1.5), OUT)
    write("lookoutCall", tone(240, 1.0, 0.3, decay=1.5), OUT)
    write("laptopChime", then(tone(784, 0.12, 0.2), tone(1046, 0.2, 0.2, decay=6)), OUT)
