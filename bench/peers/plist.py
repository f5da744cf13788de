#!/usr/bin/python3
"""The plistlib peer of the colour-cache benchmarks in bench/Imaging.cpp.

Run with Debian's /usr/bin/python3. Parses the 10,000-record colour cache file
that tessaline-bench wrote (it copies the file to the path in
TESSALINE_BENCH_CACHE_FILE) with plistlib and prints one line,
"plistlib_parse_10000 SECONDS", the median of several timed parses.

  bench/peers/plist.py CACHE_FILE
"""
import plistlib
import sys

from timing import median_seconds

RECORDS = 10000


def main(arguments):
    if len(arguments) != 1:
        print("usage: bench/peers/plist.py CACHE_FILE", file=sys.stderr)
        return 2
    with open(arguments[0], "rb") as file:
        data = file.read()
    records = plistlib.loads(data)
    if not isinstance(records, dict) or len(records) != RECORDS:
        print(f"plist.py: {arguments[0]} is not a cache file of {RECORDS} records", file=sys.stderr)
        return 1
    seconds = median_seconds(lambda: plistlib.loads(data), repetitions=7, warmup=1)
    print(f"plistlib_parse_{RECORDS} {seconds:.9f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
