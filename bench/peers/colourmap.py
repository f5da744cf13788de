#!/usr/bin/python3
"""The peer of bench/ColourMap.cpp: the colour map of the settings pane's
picker computed with numpy, 300 x 200 points at scale 2 with 16-point tiles
(18 x 12 tiles, 576 x 384 pixels): the columns' hues at full saturation under
each row's white at alpha row / (rows - 1), as RGBA bytes. Prints
"numpy_colour_map_300x200 SECONDS_PER_ITERATION".
"""
import os
import sys

from timing import median_seconds


def main():
    for name in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE"):
        os.environ.pop(name, None)
    import numpy as np

    tile, scale, width, height = 16, 2, 300, 200
    columns, rows = width // tile, height // tile
    pixels = tile * scale

    def run():
        hue = np.arange(columns) / columns * 6.0
        sector = np.floor(hue).astype(int) % 6
        f = hue - np.floor(hue)
        one, zero = np.ones(columns), np.zeros(columns)
        table = [(one, f, zero), (1 - f, one, zero), (zero, one, f), (zero, 1 - f, one), (f, zero, one), (one, zero, 1 - f)]
        rgb = np.zeros((columns, 3))
        for index, channels in enumerate(table):
            chosen = sector == index
            rgb[chosen] = np.stack(channels, axis=1)[chosen]
        white = (np.arange(rows) / (rows - 1))[:, None, None]
        tiles = np.rint((np.rint(rgb * 255)[None, :, :] * (1 - white) + 255 * white)).astype(np.uint8)
        rgba = np.concatenate([tiles, np.full((rows, columns, 1), 255, np.uint8)], axis=2)
        return np.repeat(np.repeat(rgba, pixels, axis=0), pixels, axis=1)

    print(f"numpy_colour_map_300x200 {median_seconds(run, 50):.9f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
