#!/usr/bin/env python3
"""Writes the menu scene's two clips into content/resources/Menu/: "menuloop", a soft chord that
loops without a click (whole periods only), and "globemove", a short rising sweep that fades out.
Mono 16-bit PCM at 22050 Hz keeps them small. Run again after changing them; the output is
byte-for-byte the same for the same script."""

import math
import os
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources", "Menu")


def write(name, samples, folder=OUT):
    path = os.path.join(folder, name + ".wav")
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    os.replace(tmp, path)


def menuloop(seconds=2):
    # Frequencies with a whole number of periods in the clip, so the loop point is seamless.
    tones = [110, 165, 220, 277]
    n = RATE * seconds
    return [0.18 * sum(math.sin(2 * math.pi * f * i / RATE) for f in tones) / len(tones) * 2 for i in range(n)]


def globemove(seconds=0.6):
    n = int(RATE * seconds)
    phase = 0.0
    samples = []
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (300 + 500 * t) / RATE
        envelope = min(1.0, t * 20) * (1 - t) ** 2
        samples.append(0.5 * envelope * math.sin(phase))
    return samples


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("menuloop", menuloop())
    write("globemove", globemove())
