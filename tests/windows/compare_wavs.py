#!/usr/bin/env python3
"""Compares two WAV files sample by sample: the same length and channels, and no sample
further apart than the given tolerance. Reads 16/24-bit PCM and 32-bit float. Given two
folders, compares every WAV file of the first with the one of the same name in the second,
which must hold the same names.

    compare_wavs.py A.wav B.wav [tolerance]    exit 0 when they match, 1 when not
    compare_wavs.py FOLDER_A FOLDER_B [tolerance]
"""
import os
import struct
import sys


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    fmt = samples = None
    pos = 12
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif tag == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    code, channels, rate, _, _, bits = fmt
    if code == 0xFFFE:  # extensible: the sub-format's first two bytes are the code
        code = struct.unpack_from("<H", data, data.index(b"fmt ") + 8 + 24)[0]
    if code == 3 and bits == 32:
        values = [v for (v,) in struct.iter_unpack("<f", samples)]
    elif code == 1 and bits == 16:
        values = [v / 32768.0 for (v,) in struct.iter_unpack("<h", samples)]
    elif code == 1 and bits == 24:
        values = [int.from_bytes(samples[i:i + 3], "little", signed=True) / 8388608.0
                  for i in range(0, len(samples) - 2, 3)]
    else:
        raise ValueError(f"{path}: format {code} with {bits} bits is not read here")
    return channels, rate, values


def compare(first_path, second_path, tolerance):
    """None when the files match, else what differs; and the largest difference."""
    first, second = read_wav(first_path), read_wav(second_path)
    if first[:2] != second[:2] or len(first[2]) != len(second[2]):
        return (f"differ in shape: {first[0]} ch {first[1]} Hz {len(first[2])} samples, "
                f"{second[0]} ch {second[1]} Hz {len(second[2])} samples"), None
    difference = max((abs(a - b) for a, b in zip(first[2], second[2])), default=0.0)
    if difference > tolerance:
        return f"max difference {difference:.3g}", difference
    return None, difference


def describe(worst, identical, count):
    if identical == count:
        return "bit-identical"
    return f"max difference {worst:.3g}" + (f" ({identical} of {count} bit-identical)" if count > 1 else "")


def main():
    first, second = sys.argv[1], sys.argv[2]
    tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
    if os.path.isdir(first):
        names = sorted(n for n in os.listdir(first) if n.lower().endswith(".wav"))
        others = sorted(n for n in os.listdir(second) if n.lower().endswith(".wav"))
        if names != others:
            print(f"the folders hold different files: {sorted(set(names) ^ set(others))[:5]}")
            return 1
        pairs = [(os.path.join(first, n), os.path.join(second, n)) for n in names]
    else:
        pairs = [(first, second)]
    failed, worst, identical = 0, 0.0, 0
    for a, b in pairs:
        problem, difference = compare(a, b, tolerance)
        if problem:
            failed += 1
            print(f"{os.path.basename(a)}: {problem}")
        if difference is not None:
            worst = max(worst, difference)
            identical += difference == 0.0
    print(f"{len(pairs) - failed} of {len(pairs)} match, " + describe(worst, identical, len(pairs)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
