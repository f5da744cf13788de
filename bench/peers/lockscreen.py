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

from trackchange import measure


def hit(np, cv2, encoded, blur):
    image = cv2.imdecode(encoded, cv2.IMREAD_COLOR)
    cv2.imencode(".jpg", image, [cv2.IMWRITE_JPEG_QUALITY, 1])
    blur(cv2.resize(cv2.cvtColor(image, cv2.COLOR_BGR2BGRA), (640, 640), interpolation=cv2.INTER_LINEAR))
    return image


if __name__ == "__main__":
    sys.exit(measure(sys.argv[1:], "lockscreen.py", "opencv_track_change", hit))
