#!/usr/bin/python3
"""The peers of bench/Graphics.cpp: the same kernel work in OpenCV and numpy.

Run with Debian's /usr/bin/python3 (it has numpy and cv2). Prints one line per
peer, "NAME SECONDS_PER_ITERATION", the median of several timed runs:

  opencv_blur_640       three cv2.blur passes of 57 x 57 (BORDER_REPLICATE)
                        and the saturation matrix via cv2.transform, 640 x 640
  opencv_calchist_1024  cv2.calcHist of 16 x 16 x 16 bins over the image and
                        over its left column, 1024 x 1024
  numpy_count_1024      the same buckets with numpy shifts and np.bincount

  bench/peers/kernels.py [NAME ...]   (default: every peer)

Inputs are made as tessaline-bench makes them: an opaque RGBA image with
red = x*255/W, green = y*255/H, blue = (x+y)*255/(W+H), each plus noise
uniform in -16..16 (clamped) from a fixed seed. The generators differ, so the
noise is not bit-for-bit the same; sizes and content are.

OPENBLAS_CORETYPE / OPENBLAS_L2_SIZE, when set, are removed from this
process's own environment before numpy is first imported (which is the only
moment OpenBLAS reads them): they tune a BLAS that none of these measurements
calls, and a value meant for another CPU can make the import fail. The caller's
environment is untouched.
"""
import os
import sys

from timing import median_seconds

PEERS = ("opencv_blur_640", "opencv_calchist_1024", "numpy_count_1024")


def import_numpy_and_cv2():
    for name in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE"):
        os.environ.pop(name, None)
    import numpy
    import cv2
    cv2.setNumThreads(1)
    return numpy, cv2


def synthetic_image(np, width, height):
    random = np.random.default_rng(20240611)
    x = np.arange(width, dtype=np.int32)[None, :]
    y = np.arange(height, dtype=np.int32)[:, None]
    channels = [
        np.broadcast_to(x * 255 // width, (height, width)),
        np.broadcast_to(y * 255 // height, (height, width)),
        (x + y) * 255 // (width + height),
    ]
    image = np.empty((height, width, 4), dtype=np.uint8)
    for c, base in enumerate(channels):
        noisy = base + random.integers(-16, 17, size=(height, width), dtype=np.int32)
        image[:, :, c] = np.clip(noisy, 0, 255)
    image[:, :, 3] = 255
    return image


def opencv_blur(np, cv2):
    image = synthetic_image(np, 640, 640)
    saturation = np.array([
        [458, -183, -18, 0],
        [-54, 329, -18, 0],
        [-54, -183, 494, 0],
        [0, 0, 0, 256],
    ], dtype=np.float32) / 256

    def run():
        a = cv2.blur(image, (57, 57), borderType=cv2.BORDER_REPLICATE)
        b = cv2.blur(a, (57, 57), borderType=cv2.BORDER_REPLICATE)
        a = cv2.blur(b, (57, 57), borderType=cv2.BORDER_REPLICATE)
        return cv2.transform(a, saturation)

    return median_seconds(run, 60)


def opencv_calchist(np, cv2):
    image = synthetic_image(np, 1024, 1024)
    edge = np.ascontiguousarray(image[:, :1])
    bins = [16, 16, 16]
    ranges = [0, 256, 0, 256, 0, 256]

    def run():
        counts = cv2.calcHist([image], [0, 1, 2], None, bins, ranges)
        edges = cv2.calcHist([edge], [0, 1, 2], None, bins, ranges)
        return counts, edges

    return median_seconds(run, 100)


def numpy_count(np, cv2):
    image = synthetic_image(np, 1024, 1024)

    def buckets(pixels):
        r = pixels[..., 0].astype(np.uint16) >> 4
        g = pixels[..., 1].astype(np.uint16) >> 4
        b = pixels[..., 2].astype(np.uint16) >> 4
        return ((r << 8) | (g << 4) | b).ravel()

    def run():
        counts = np.bincount(buckets(image), minlength=4096)
        edges = np.bincount(buckets(image[:, :1]), minlength=4096)
        return counts, edges

    return median_seconds(run, 40)


MEASUREMENTS = {
    "opencv_blur_640": opencv_blur,
    "opencv_calchist_1024": opencv_calchist,
    "numpy_count_1024": numpy_count,
}


def main(arguments):
    chosen = arguments or list(PEERS)
    unknown = [name for name in chosen if name not in MEASUREMENTS]
    if unknown:
        print("kernels.py: unknown peer " + ", ".join(unknown) + "; known: " + " ".join(PEERS), file=sys.stderr)
        return 2
    np, cv2 = import_numpy_and_cv2()
    for name in chosen:
        seconds = MEASUREMENTS[name](np, cv2)
        print(f"{name} {seconds:.9f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
