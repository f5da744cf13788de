#!/usr/bin/python3
"""The OpenCV peer of LockTrackChange in bench/LockScreen.cpp: the pixel work
of one lock-screen track change, on the artwork file tessaline-bench used
(it copies the JPEG to the path in TESSALINE_BENCH_ARTWORK_FILE).

Run with Debian's /usr/bin/python3. Prints two lines, "NAME SECONDS", each
the median of several timed runs:

  opencv_track_change_hit   decode the JPEG; encode it at quality 1 (the
                            change detection); resize to 640 x 640 and the
                            blur pipeline of kernels.py (three 57 x 57 box
                            passes, the saturation matrix): the backdrop
  opencv_track_change_miss  the same, then calcHist of 16 x 16 x 16 bins over
                            the whole decoded image (the analysis)

The cache write of a miss is libplist's, measured in tessaline-bench
(BM_PeerLibplistWrite/1000); scripts/bench_table.py adds it to the miss.

  bench/peers/lockscreen.py ARTWORK_JPEG
"""
import sys

from kernels import import_numpy_and_cv2
from timing import median_seconds

SATURATION = [
    [458, -183, -18, 0],
    [-54, 329, -18, 0],
    [-54, -183, 494, 0],
    [0, 0, 0, 256],
]


def main(arguments):
    if len(arguments) != 1:
        print("usage: bench/peers/lockscreen.py ARTWORK_JPEG", file=sys.stderr)
        return 2
    np, cv2 = import_numpy_and_cv2()
    with open(arguments[0], "rb") as file:
        encoded = np.frombuffer(file.read(), dtype=np.uint8)
    if cv2.imdecode(encoded, cv2.IMREAD_COLOR) is None:
        print(f"lockscreen.py: {arguments[0]} does not decode", file=sys.stderr)
        return 1
    saturation = np.array(SATURATION, dtype=np.float32) / 256
    bins = [16, 16, 16]
    ranges = [0, 256, 0, 256, 0, 256]

    def hit():
        image = cv2.imdecode(encoded, cv2.IMREAD_COLOR)
        cv2.imencode(".jpg", image, [cv2.IMWRITE_JPEG_QUALITY, 1])
        backdrop = cv2.resize(cv2.cvtColor(image, cv2.COLOR_BGR2BGRA), (640, 640), interpolation=cv2.INTER_LINEAR)
        for _ in range(3):
            backdrop = cv2.blur(backdrop, (57, 57), borderType=cv2.BORDER_REPLICATE)
        cv2.transform(backdrop, saturation)
        return image

    def miss():
        image = hit()
        return cv2.calcHist([image], [0, 1, 2], None, bins, ranges)

    print(f"opencv_track_change_hit {median_seconds(hit, 40):.9f}", flush=True)
    print(f"opencv_track_change_miss {median_seconds(miss, 40):.9f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
