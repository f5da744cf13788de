#!/usr/bin/python3
"""The OpenCV peer of BM_LockScreenPNGEncode in bench/LockScreen.cpp: the
same rendered lock screen (640 x 1136 pixels, RGBA), which tessaline-bench
writes to the path in TESSALINE_BENCH_SCREEN_FILE, encoded as a PNG at zlib
level 1, the level of the simulator's previews.

Run with Debian's /usr/bin/python3. Prints one line, "NAME SECONDS", the
median of several timed runs:

  opencv_png_encode_level1   cv2.imencode(".png", screen, level 1)

  bench/peers/png.py SCREEN_PNG
"""
import sys

from timing import median_seconds


def main(arguments):
    if len(arguments) != 1:
        print("usage: bench/peers/png.py SCREEN_PNG", file=sys.stderr)
        return 2
    import cv2
    screen = cv2.imread(arguments[0], cv2.IMREAD_UNCHANGED)
    if screen is None:
        print(f"png.py: cannot read {arguments[0]}", file=sys.stderr)
        return 1
    seconds = median_seconds(lambda: cv2.imencode(".png", screen, [cv2.IMWRITE_PNG_COMPRESSION, 1]), 15)
    print(f"opencv_png_encode_level1 {seconds:.9f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
