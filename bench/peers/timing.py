"""Timing shared by the peer measurements."""
import os
import statistics
import time


def median_seconds(function, repetitions, warmup=3):
    """The median wall-clock time of `repetitions` calls, after `warmup` untimed
    ones. TESSALINE_BENCH_PEER_REPETITIONS=N makes it N timed calls without a
    warm-up (the smoke run of scripts/bench times one)."""
    asked = os.environ.get("TESSALINE_BENCH_PEER_REPETITIONS")
    if asked:
        repetitions, warmup = int(asked), 0
    for _ in range(warmup):
        function()
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return statistics.median(times)
