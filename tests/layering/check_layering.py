#!/usr/bin/env python3
"""Fails when a source file includes a file from a folder its own folder may not see.

The whole tree is on the include path (so that includes read as paths from the
top), which lets any file include anything; the walls between the folders are
kept here instead. Usage: check_layering.py SOURCE_ROOT
"""

import os
import re
import sys

# The platform's layers, lowest first: a layer sees its own and those below it.
PLATFORM_LAYERS = ["runtime", "foundation", "graphics", "ui", "render"]

# The library's floors, lowest first: a folder sees its own, those of the
# floors below and the platform, not its neighbours on its own floor (the
# imaging and the themes know nothing of each other, nor the lock screen of
# Music); the hook tables and start-up on top see everything below.
LIBRARY_FLOORS = [["core"], ["imaging", "themes"], ["lockscreen", "music"], ["startup"]]

# The folders of the simulated device programs' own code. Their drivers
# (hosts/drivers/) see them; they never see their drivers.
HOST_FOLDERS = ["shared", "springboard", "music", "settings", "addons"]

# (folder, the folders its files may include), most specific first. A folder
# that no row names (sim/, tests/, bench/, assets/) may include anything.
RULES = [
    (f"platform/{layer}", [f"platform/{below}" for below in PLATFORM_LAYERS[: index + 1]])
    for index, layer in enumerate(PLATFORM_LAYERS)
] + [
    (f"library/{folder}", ["platform", f"library/{folder}"] + [f"library/{below}" for lower in LIBRARY_FLOORS[:floor] for below in lower])
    for floor, folders in enumerate(LIBRARY_FLOORS)
    for folder in folders
] + [
    (f"hosts/{folder}", ["platform"] + [f"hosts/{other}" for other in HOST_FOLDERS])
    for folder in HOST_FOLDERS
] + [
    ("platform", ["platform"]),
    ("library", ["platform", "library"]),
    ("prefs", ["platform", "prefs"]),
    ("hosts", ["platform", "hosts"]),
]

SOURCE_SUFFIXES = {".h", ".hh", ".hpp", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx", ".m", ".mm"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def inside(path, folder):
    return path == folder or path.startswith(folder + "/")


def rule_for(path):
    for folder, allowed in RULES:
        if inside(path, folder):
            return folder, allowed
    return None


def resolve(root, including, quote, name):
    """The included file as a path from the root, or None when it is not in the tree.

    Quoted names are looked up beside the including file first, as the
    compiler does; both forms are then looked up from the root.
    """
    candidates = []
    if quote == '"':
        candidates.append(os.path.join(os.path.dirname(including), name))
    candidates.append(name)
    for candidate in candidates:
        relative = os.path.normpath(candidate)
        if relative.startswith(".."):
            continue
        if os.path.isfile(os.path.join(root, relative)):
            return relative.replace(os.sep, "/")
    return None


def violations(root):
    found = []
    for folder, _ in RULES:
        top = os.path.join(root, folder)
        if os.path.isfile(top):
            found += file_violations(root, folder)
        for directory, _, files in os.walk(top):
            for file_name in sorted(files):
                if os.path.splitext(file_name)[1] not in SOURCE_SUFFIXES:
                    continue
                path = os.path.relpath(os.path.join(directory, file_name), root).replace(os.sep, "/")
                if rule_for(path)[0] != folder:
                    continue
                found += file_violations(root, path)
    return found


def file_violations(root, path):
    folder, allowed = rule_for(path)
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = resolve(root, path, match.group(1), match.group(2))
            if included is None or any(inside(included, wall) for wall in allowed):
                continue
            seen = ", ".join(wall if os.path.isfile(os.path.join(root, wall)) else f"{wall}/" for wall in allowed) or "the standard library"
            found.append(f"{path}:{number}: includes {included}, but {folder}{'' if os.path.isfile(os.path.join(root, folder)) else '/'} may include only {seen}")
    return found


def main(arguments):
    if len(arguments) != 2:
        print("usage: check_layering.py SOURCE_ROOT", file=sys.stderr)
        return 2
    found = violations(arguments[1])
    for violation in found:
        print(violation)
    if found:
        print(f"{len(found)} include(s) cross a folder's wall (see DESIGN.md, Folders)")
        return 1
    print("every include stays inside the folders its folder may see")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
