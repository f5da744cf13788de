"""What the track-change peers share (lockscreen.py, music.py): the artwork
file, the backdrop's blur pipeline and the two timed lines, hit and miss."""
import sys

from kernels import import_numpy_and_cv2
from timing import median_seconds

# The saturation matrix of the blur presets, in 1/256ths.
SATURATION = [
    [458, -183, -18, 0],
    [-54, 329, -18, 0],
    [-54, -183, 494, 0],
    [0, 0, 0, 256],
]


def measure(arguments, script, prefix, hit):
    """Times hit(np, cv2, encoded, blur) and hit followed by calcHist of 16 x 16
    x 16 bins over the image it answers, on the JPEG named by the one
    argument, and prints "PREFIX_hit SECONDS" and "PREFIX_miss SECONDS".
    `blur(image)` is the backdrop: three 57 x 57 box passes and the
    saturation matrix, as in kernels.py. Answers the exit code."""
    if len(arguments) != 1:
        print(f"usage: bench/peers/{script} ARTWORK_JPEG", file=sys.stderr)
        return 2
    np, cv2 = import_numpy_and_cv2()
    with open(arguments[0], "rb") as file:
        encoded = np.frombuffer(file.read(), dtype=np.uint8)
    if cv2.imdecode(encoded, cv2.IMREAD_COLOR) is None:
        print(f"{script}: {arguments[0]} does not decode", file=sys.stderr)
        return 1
    saturation = np.array(SATURATION, dtype=np.float32) / 256

    def blur(image):
        for _ in range(3):
            image = cv2.blur(image, (57, 57), borderType=cv2.BORDER_REPLICATE)
        return cv2.transform(image, saturation)

    def miss():
        image = hit(np, cv2, encoded, blur)
        return cv2.calcHist([image], [0, 1, 2], None, [16, 16, 16], [0, 256, 0, 256, 0, 256])

    print(f"{prefix}_hit {median_seconds(lambda: hit(np, cv2, encoded, blur), 40):.9f}", flush=True)
    print(f"{prefix}_miss {median_seconds(miss, 40):.9f}", flush=True)
    return 0
