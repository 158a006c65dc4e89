#!/usr/bin/env python3
"""Writes the factory views' sounds (factory/ui/sounds): 8 kHz, 8-bit mono PCM."""
import math
import os
import struct
import sys

RATE = 8000


def tone(freq, seconds, volume=0.5, square=False):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        x = math.sin(2 * math.pi * freq * i / RATE)
        if square:
            x = 1.0 if x >= 0 else -1.0
        fade = min(1.0, i / 80, (n - i) / 80)   # no clicks at the ends
        out.append(int(128 + 127 * volume * fade * x))
    return out


def write_wav(path, samples):
    data = bytes(samples)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE, 1, 8))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "factory", "ui", "sounds")
    os.makedirs(folder, exist_ok=True)
    buzzer = tone(220, 0.25, 0.4, square=True) + [128] * 400 + tone(220, 0.25, 0.4, square=True)
    clear = tone(523, 0.12) + tone(659, 0.12) + tone(784, 0.12) + tone(1047, 0.3)
    write_wav(os.path.join(folder, "buzzer.wav"), buzzer)
    write_wav(os.path.join(folder, "mission_clear.wav"), clear)


if __name__ == "__main__":
    main()
