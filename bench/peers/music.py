#!/usr/bin/python3
"""The OpenCV peer of MusicTrackChange in bench/MusicTrackChange.cpp: the
pixel work of one Music track change, on the 600 x 600 artwork file
tessaline-bench used (it copies the JPEG to the path in
TESSALINE_BENCH_MUSIC_ARTWORK_FILE).

Run with Debian's /usr/bin/python3. Prints two lines, "NAME SECONDS", each
the median of several timed runs:

  opencv_music_track_change_hit   decode the JPEG (the item's artwork); resize
                                  to 640 x 640 (320 points at scale 2) and the
                                  blur pipeline of kernels.py (three 57 x 57
                                  box passes, the saturation matrix): the
                                  backdrop
  opencv_music_track_change_miss  the same, then calcHist of 16 x 16 x 16 bins
                                  over the 640 x 640 image (the analysis)

The cache write of a miss is libplist's, measured in tessaline-bench
(BM_PeerLibplistWrite/1000); scripts/bench_table.py adds it to the miss.

  bench/peers/music.py ARTWORK_JPEG
"""
import sys

from kernels import import_numpy_and_cv2
from lockscreen import SATURATION
from timing import median_seconds


def main(arguments):
    if len(arguments) != 1:
        print("usage: bench/peers/music.py ARTWORK_JPEG", file=sys.stderr)
        return 2
    np, cv2 = import_numpy_and_cv2()
    with open(arguments[0], "rb") as file:
        encoded = np.frombuffer(file.read(), dtype=np.uint8)
    if cv2.imdecode(encoded, cv2.IMREAD_COLOR) is None:
        print(f"music.py: {arguments[0]} does not decode", file=sys.stderr)
        return 1
    saturation = np.array(SATURATION, dtype=np.float32) / 256
    bins = [16, 16, 16]
    ranges = [0, 256, 0, 256, 0, 256]

    def hit():
        image = cv2.imdecode(encoded, cv2.IMREAD_COLOR)
        normalised = cv2.resize(cv2.cvtColor(image, cv2.COLOR_BGR2BGRA), (640, 640), interpolation=cv2.INTER_LINEAR)
        backdrop = normalised
        for _ in range(3):
            backdrop = cv2.blur(backdrop, (57, 57), borderType=cv2.BORDER_REPLICATE)
        cv2.transform(backdrop, saturation)
        return normalised

    def miss():
        normalised = hit()
        return cv2.calcHist([normalised], [0, 1, 2], None, bins, ranges)

    print(f"opencv_music_track_change_hit {median_seconds(hit, 40):.9f}", flush=True)
    print(f"opencv_music_track_change_miss {median_seconds(miss, 40):.9f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
