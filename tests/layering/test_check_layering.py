#!/usr/bin/env python3
"""The layering check on small trees: each case is one include in one file."""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

# Files every tree has, so that includes of them resolve.
TREE = [
    "platform/runtime/Object.h",
    "platform/foundation/String.h",
    "platform/graphics/Image.h",
    "platform/ui/View.h",
    "platform/render/Renderer.h",
    "library/core/Globals.h",
    "library/core/PreferenceSchema.h",
    "library/core/DevicePaths.h",
    "library/imaging/Blur.h",
    "library/themes/Theme.h",
    "library/lockscreen/Layout.h",
    "library/music/Buttons.h",
    "library/startup/HostHookTables.h",
    "prefs/Pane.h",
    "hosts/springboard/LockScreen.h",
    "hosts/music/Player.h",
    "hosts/drivers/PlayerDriver.h",
    "sim/Verb.h",
    "tests/support/Pixels.h",
]

# (including file, include line, crosses a wall)
CASES = [
    ("library/themes/Theme.cpp", '#include "library/core/Globals.h"', False),
    ("library/themes/Theme.cpp", '#include "library/imaging/Blur.h"', True),
    ("library/core/Globals.cpp", '#include "library/imaging/Blur.h"', True),
    ("library/core/Globals.cpp", '#include "platform/ui/View.h"', False),
    ("library/lockscreen/Layout.cpp", '#include "library/themes/Theme.h"', False),
    ("library/lockscreen/Layout.cpp", '#include "library/core/Globals.h"', False),
    ("library/lockscreen/Layout.cpp", '#include "library/music/Buttons.h"', True),
    ("library/music/Buttons.cpp", '#include "library/startup/HostHookTables.h"', True),
    ("library/startup/HostHookTables.cpp", '#include "library/music/Buttons.h"', False),
    ("library/startup/HostHookTables.cpp", '#include "library/core/Globals.h"', False),
    ("library/themes/Theme.cpp", '#include "platform/render/Renderer.h"', False),
    ("library/themes/Theme.cpp", '#include "Theme.h"', False),
    ("library/themes/Theme.cpp", '#include "sim/Verb.h"', True),
    ("library/themes/Theme.cpp", '#include "prefs/Pane.h"', True),
    ("library/themes/Theme.cpp", '#include "hosts/music/Player.h"', True),
    ("library/themes/Theme.cpp", '#include "../../sim/Verb.h"', True),
    ("library/themes/Theme.cpp", "#include <sim/Verb.h>", True),
    ("library/themes/Theme.cpp", '  #  include "sim/Verb.h"', True),
    ("library/themes/Theme.cpp", "#include <vector>", False),
    ("library/themes/Theme.cpp", '#include "tests/support/Pixels.h"', True),
    ("prefs/Pane.cpp", '#include "platform/ui/View.h"', False),
    ("prefs/Pane.cpp", '#include "library/themes/Theme.h"', True),
    # The pane sees nothing of the library, not even its lowest floor: its
    # tests hold what the two must agree on to each other.
    ("prefs/Pane.cpp", '#include "library/core/PreferenceSchema.h"', True),
    ("prefs/Pane.cpp", '#include "library/core/DevicePaths.h"', True),
    ("library/core/Globals.cpp", '#include "library/core/PreferenceSchema.h"', False),
    ("prefs/colourpicker/Wheel.cpp", '#include "prefs/Pane.h"', False),
    ("hosts/springboard/LockScreen.cpp", '#include "platform/ui/View.h"', False),
    ("hosts/springboard/LockScreen.cpp", '#include "hosts/music/Player.h"', False),
    ("hosts/springboard/LockScreen.cpp", '#include "library/imaging/Blur.h"', True),
    ("hosts/springboard/LockScreen.cpp", '#include "prefs/Pane.h"', True),
    ("hosts/music/Player.cpp", '#include "hosts/drivers/PlayerDriver.h"', True),
    ("hosts/drivers/PlayerDriver.cpp", '#include "hosts/music/Player.h"', False),
    ("hosts/drivers/PlayerDriver.cpp", '#include "library/imaging/Blur.h"', True),
    ("platform/runtime/Object.cpp", '#include "platform/runtime/Object.h"', False),
    ("platform/runtime/Object.cpp", '#include "platform/foundation/String.h"', True),
    ("platform/foundation/String.cpp", '#include "platform/runtime/Object.h"', False),
    ("platform/foundation/String.cpp", '#include "platform/graphics/Image.h"', True),
    ("platform/graphics/Image.cpp", '#include "platform/ui/View.h"', True),
    ("platform/ui/View.cpp", '#include "platform/graphics/Image.h"', False),
    ("platform/ui/View.cpp", '#include "platform/render/Renderer.h"', True),
    ("platform/render/Renderer.cpp", '#include "platform/ui/View.h"', False),
    ("platform/render/Renderer.cpp", '#include "library/themes/Theme.h"', True),
    ("platform/ui/View.h", '#include "../render/Renderer.h"', True),
    ("sim/Boot.cpp", '#include "library/themes/Theme.h"', False),
    ("tests/Theme.cpp", '#include "sim/Verb.h"', False),
    # An include that names no file of the tree is a system or package header.
    ("library/themes/Theme.cpp", '#include "cairo.h"', False),
]


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as file:
            file.write(text)


class LayeringCheck(unittest.TestCase):
    def test_each_include(self):
        for including, line, crosses in CASES:
            with self.subTest(file=including, include=line), tempfile.TemporaryDirectory() as root:
                files = {path: "" for path in TREE}
                files[including] = "// a comment\n" + line + "\n"
                make_tree(root, files)
                found = check_layering.violations(root)
                if crosses:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(f"{including}:2: includes "), found[0])
                else:
                    self.assertEqual(found, [])

    def test_exit_code_and_report(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"library/A.cpp": '#include "sim/Verb.h"\n', "sim/Verb.h": ""})
            self.assertEqual(check_layering.main(["check_layering.py", root]), 1)
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"library/A.cpp": '#include "platform/B.h"\n', "platform/B.h": ""})
            self.assertEqual(check_layering.main(["check_layering.py", root]), 0)

    def test_message_names_the_file_the_line_and_the_wall(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"platform/graphics/A.cpp": '\n\n#include "platform/ui/View.h"\n', "platform/ui/View.h": ""})
            self.assertEqual(
                check_layering.violations(root),
                ["platform/graphics/A.cpp:3: includes platform/ui/View.h, but platform/graphics/ may include only "
                 "platform/runtime/, platform/foundation/, platform/graphics/"],
            )


if __name__ == "__main__":
    unittest.main()
