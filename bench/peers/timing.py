"""Timing shared by the peer measurements."""
import statistics
import time


def median_seconds(function, repetitions, warmup=3):
    """The median wall-clock time of `repetitions` calls, after `warmup` untimed ones."""
    for _ in range(warmup):
        function()
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return statistics.median(times)
