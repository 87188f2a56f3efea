#!/usr/bin/python3
# Writes the small SEG-Y files of the B-scan tests with segyio, one per data sample format this
# program reads, and beside each the samples segyio reads back from it (one a line, trace by
# trace, as the shortest text of the double). Run it in this folder; the files are committed so
# the tests need no Python.
# small.sbs, a seed of the B-scan file fuzz target, is format8_int8.sgy imported with
# "tervalon-cli bscan import ... --name small" and its green channel set to AGC Plus Amplitude.
import math
import types

import segyio
import numpy as np

TRACES = 7
SAMPLES = 48

def value(fmt, i, j):
    # A wavelet under each trace with a different offset, plus the format's extremes.
    base = 900.0 * math.sin(0.37 * j + 0.5 * i) * math.exp(-0.02 * j)
    if fmt == 1:   # IBM float: fractions of a few bits survive the IBM conversion exactly
        return round(base * 4) / 4
    if fmt == 2:   # 32-bit integers, with values beyond 16 bits
        return int(base * 100000) if j != 5 else (2147483647 if i % 2 else -2147483648)
    if fmt == 3:
        return int(base * 30) if j != 5 else (32767 if i % 2 else -32768)
    if fmt == 5:   # IEEE float with fractions two decimals would change
        return base / 7.0
    if fmt == 8:
        return int(base / 8) if j != 5 else (127 if i % 2 else -128)

DTYPES = {1: np.float32, 2: np.int32, 3: np.int16, 5: np.float32, 8: np.int8}
NAMES = {1: "ibm_float", 2: "int32", 3: "int16", 5: "ieee_float", 8: "int8"}

for fmt, name in NAMES.items():
    path = f"format{fmt}_{name}.sgy"
    # An unstructured file: the sample format, the sample times and the number of traces.
    layout = types.SimpleNamespace(format=fmt, samples=list(range(SAMPLES)), tracecount=TRACES,
                                   iline=segyio.TraceField.INLINE_3D, xline=segyio.TraceField.CROSSLINE_3D)
    with segyio.create(path, layout) as f:
        f.bin.update({segyio.BinField.MeasurementSystem: 1, segyio.BinField.Interval: 100})
        for i in range(TRACES):
            f.header[i] = {segyio.TraceField.TRACE_SAMPLE_COUNT: SAMPLES,
                           segyio.TraceField.TRACE_SAMPLE_INTERVAL: 100,
                           segyio.TraceField.TRACE_SEQUENCE_LINE: i + 1}
            f.trace[i] = np.array([value(fmt, i, j) for j in range(SAMPLES)], dtype=DTYPES[fmt])
    with segyio.open(path, ignore_geometry=True) as f, open(path[:-4] + ".txt", "w") as out:
        for i in range(f.tracecount):
            for v in f.trace[i]:
                out.write(repr(float(v)) + "\n")
