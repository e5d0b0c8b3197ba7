#!/usr/bin/env python3
"""Measures what a window run played, from the raw recording SDL's disk audio driver writes
(mono 32-bit float samples at 44.1 kHz):

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/sound.raw xvfb-run -a build/release/app/miner \\
        --autoplay --seed 3 --data-dir /tmp/sound --frames 900
    tools/sound-report.py /tmp/sound.raw [--skip SECONDS]

Prints the length, RMS and peak level, the share of 50 ms stretches that are silent (RMS under
0.003, about -50 dB), and the spectrum: the share of the sound's energy above 8 kHz and its
centroid, over the whole run and over its loudest tenth of 50 ms stretches (the hits and breaks).
Plain Python, no packages needed.
"""
import argparse
import array
import cmath
import math

RATE = 44100
WINDOW = RATE // 20  # 50 ms
FFT_SIZE = 4096
SILENT_RMS = 0.003


def load(path):
    samples = array.array("f")
    with open(path, "rb") as file:
        samples.frombytes(file.read())
    return samples


def fft(values):
    """Iterative radix-2 transform of a list whose length is a power of two."""
    n = len(values)
    data = list(values)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            data[i], data[j] = data[j], data[i]
    size = 2
    while size <= n:
        step = cmath.exp(-2j * math.pi / size)
        for start in range(0, n, size):
            w = 1
            for k in range(start, start + size // 2):
                odd = data[k + size // 2] * w
                data[k + size // 2] = data[k] - odd
                data[k] += odd
                w *= step
        size *= 2
    return data


HANN = [0.5 - 0.5 * math.cos(2 * math.pi * i / (FFT_SIZE - 1)) for i in range(FFT_SIZE)]


def power_spectrum(samples, start):
    chunk = list(samples[start:start + FFT_SIZE]) + [0.0] * FFT_SIZE
    spectrum = fft([value * weight for value, weight in zip(chunk, HANN)])
    return [abs(value) ** 2 for value in spectrum[:FFT_SIZE // 2]]


def spectrum_summary(samples, starts):
    total = [0.0] * (FFT_SIZE // 2)
    for start in starts:
        for i, value in enumerate(power_spectrum(samples, start)):
            total[i] += value
    energy = sum(total) or 1.0
    bin_hz = RATE / FFT_SIZE
    above = sum(total[int(8000 / bin_hz):]) / energy
    centroid = sum(i * bin_hz * value for i, value in enumerate(total)) / energy
    return above, centroid


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("recording")
    parser.add_argument("--skip", type=float, default=0.0, help="seconds to leave out at the start")
    options = parser.parse_args()
    samples = load(options.recording)[int(options.skip * RATE):]
    if len(samples) < FFT_SIZE:
        raise SystemExit(f"{options.recording}: under {FFT_SIZE / RATE:.2f} s of sound")

    rms = math.sqrt(sum(value * value for value in samples) / len(samples))
    peak = max(abs(value) for value in samples)
    stretches = []
    for start in range(0, len(samples) - WINDOW + 1, WINDOW):
        part = samples[start:start + WINDOW]
        stretches.append((math.sqrt(sum(value * value for value in part) / WINDOW), start))
    silent = sum(1 for level, _ in stretches if level < SILENT_RMS) / len(stretches)
    print(f"seconds {len(samples) / RATE:.1f}, rms {rms:.3f}, peak {peak:.2f}, "
          f"silent {100 * silent:.0f}% of 50 ms stretches")

    whole = range(0, len(samples) - FFT_SIZE + 1, FFT_SIZE)
    above, centroid = spectrum_summary(samples, whole)
    print(f"whole run: {100 * above:.1f}% of the energy above 8 kHz, centroid {centroid:.0f} Hz")
    loudest = sorted(stretches, reverse=True)[:max(1, len(stretches) // 10)]
    starts = [min(start, len(samples) - FFT_SIZE) for _, start in loudest]
    above, centroid = spectrum_summary(samples, starts)
    print(f"loudest tenth: {100 * above:.1f}% of the energy above 8 kHz, centroid {centroid:.0f} Hz")


if __name__ == "__main__":
    main()
