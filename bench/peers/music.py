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

from trackchange import measure


def hit(np, cv2, encoded, blur):
    image = cv2.imdecode(encoded, cv2.IMREAD_COLOR)
    normalised = cv2.resize(cv2.cvtColor(image, cv2.COLOR_BGR2BGRA), (640, 640), interpolation=cv2.INTER_LINEAR)
    blur(normalised)
    return normalised


if __name__ == "__main__":
    sys.exit(measure(sys.argv[1:], "music.py", "opencv_music_track_change", hit))
