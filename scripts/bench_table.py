#!/usr/bin/python3
"""The table scripts/bench prints: each measurement of tessaline-bench beside
its peer, the ratio and the target, with PASS or MISS.

  scripts/bench_table.py [--strict] BENCH_JSON... PEERS_TXT

With --strict (the smoke run of scripts/bench) a benchmark that failed, or a
BENCH_JSON without any benchmark, makes the exit code 1 after the table;
without it a failure shows only as a target missed. Each BENCH_JSON is a tessaline-bench --benchmark_format=json output (one per
process it ran in); PEERS_TXT holds the peers' lines, "NAME SECONDS". Times
are wall-clock times per iteration.
"""
import json
import sys

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


COUNTERS = ("records_lost", "versions_broken", "temporaries_left", "file_bytes", "peak_bytes", "rss_growth", "fds_after_100", "fds_after_last")


def load_benchmarks(path, failed):
    """The iterations' figures by name; the names of those that failed, with
    their messages, are added to `failed`."""
    with open(path) as file:
        report = json.load(file)
    found = {}
    runs = report.get("benchmarks", [])
    if not runs:
        failed.append(f"{path}: no benchmark ran")
    for run in runs:
        if run.get("error_occurred"):
            failed.append(f"{run['name']}: {run.get('error_message', 'failed')}")
            continue
        if run.get("run_type", "iteration") != "iteration":
            continue
        found[run["name"]] = {
            "seconds": run["real_time"] * UNIT_SECONDS[run.get("time_unit", "ns")],
            "items_per_second": run.get("items_per_second"),
            "label": run.get("label", ""),
        }
        found[run["name"]].update({name: run[name] for name in COUNTERS if name in run})
    return found


def load_peers(path):
    peers = {}
    with open(path) as file:
        for line in file:
            parts = line.split()
            if len(parts) == 2:
                peers[parts[0]] = float(parts[1])
    return peers


def seconds_text(seconds):
    if seconds is None:
        return "n/a"
    if seconds < 1e-3:
        return f"{seconds * 1e6:.2f} us"
    return f"{seconds * 1e3:.3f} ms"


def main(arguments):
    strict = arguments[:1] == ["--strict"]
    if strict:
        arguments = arguments[1:]
    if len(arguments) < 2:
        print("usage: scripts/bench_table.py [--strict] BENCH_JSON... PEERS_TXT", file=sys.stderr)
        return 2
    ours = {}
    failed = []
    for path in arguments[:-1]:
        ours.update(load_benchmarks(path, failed))
    peers = load_peers(arguments[-1])
    # A track change's miss also writes the cache: its peer adds libplist's
    # XML write of the 1,000-record file to the pixel work.
    for miss in ("opencv_track_change_miss", "opencv_music_track_change_miss"):
        if miss in peers and "BM_PeerLibplistWrite/1000" in ours:
            peers[miss + "+libplist_write_1000"] = peers[miss] + ours["BM_PeerLibplistWrite/1000"]["seconds"]

    def time_of(name):
        run = ours.get(name)
        return run["seconds"] if run else None

    rows = []

    # Time ratios: ours / peer, at most the target.
    def time_row(what, name, peer, target):
        mine, theirs = time_of(name), peers.get(peer, time_of(peer))
        ratio = mine / theirs if mine and theirs else None
        rows.append((what, seconds_text(mine), peer, seconds_text(theirs), None if ratio is None else f"{ratio:.3g}", f"<= {target}", ratio is not None and ratio <= target))

    # Speed ratios: peer / ours, at least the target.
    def speed_row(what, name, peer, target):
        mine, theirs = time_of(name), peers.get(peer)
        ratio = theirs / mine if mine and theirs else None
        rows.append((what, seconds_text(mine), peer, seconds_text(theirs), None if ratio is None else f"{ratio:.3g}x", f">= {target}x", ratio is not None and ratio >= target))

    time_row("blur kernel (3 box passes + matrix, 640^2)", "BM_BlurKernel", "opencv_blur_640", 0.5)
    time_row("applyLightEffect (320 pt at scale 2)", "BM_LightEffect", "opencv_blur_640", 1.0)
    count = ours.get("BM_ColourCount")
    rate = count and count["items_per_second"]
    rate_text = f"{rate / 1e9:.3f} Gpx/s" if rate else None
    rows.append(("colour counting throughput (1024^2)", rate_text, "", "", rate_text, ">= 1.3 Gpx/s", bool(rate) and rate >= 1.3e9))
    speed_row("colour counting vs calcHist", "BM_ColourCount", "opencv_calchist_1024", 1.5)
    speed_row("colour counting vs numpy", "BM_ColourCount", "numpy_count_1024", 10)
    time_row("colour map tiles (300 x 200 pt at scale 2, background queue)", "BM_ColourMapTiles", "numpy_colour_map_300x200", 0.2)
    time_row("cache hit, 10,000 records", "BM_CacheResolveHit/10000", "BM_PeerLibplistParse/10000", 0.1)
    time_row("cache miss, 10,000 records", "BM_CacheResolveMiss/10000", "BM_PeerLibplistWrite/10000", 1.5)
    time_row("lock screen render (phone, scale 2) vs its PNG encode", "BM_LockScreenRender", "BM_LockScreenPNGEncode/small:0", 1.0)
    time_row("PNG encode of the lock screen (640 x 1136), preview", "BM_LockScreenPNGEncode/small:0", "opencv_png_encode_level1", 1.0)
    time_row("lock-screen track change, cache miss", "LockTrackChange/miss", "opencv_track_change_miss+libplist_write_1000", 0.75)
    time_row("lock-screen track change, cache hit", "LockTrackChange/hit", "opencv_track_change_hit", 0.6)
    time_row("the same artwork sent again vs a track change", "LockTrackChange/sameArtwork", "LockTrackChange/hit", 0.05)
    time_row("Music track change, cache miss", "MusicTrackChange/miss", "opencv_music_track_change_miss+libplist_write_1000", 0.8)
    time_row("Music track change, cache hit", "MusicTrackChange/hit", "opencv_music_track_change_hit", 0.6)

    # The verbs as whole processes (bench/verbs.py) beside those of the
    # build before the work on their speed.
    for verb in ("cover", "lockscreen", "music", "settings"):
        if f"verb_{verb}" in peers:
            ours[f"verb_{verb}"] = {"seconds": peers[f"verb_{verb}"]}
        time_row(f"{verb} as a whole process vs the earlier build", f"verb_{verb}", f"baseline_verb_{verb}", 0.6)

    # Two processes storing 1,000 tracks each at once, over several runs.
    processes = next((run for name, run in ours.items() if name.startswith("BM_TwoProcessesStoreAtOnce/1000")), None)
    if processes:
        lost = int(processes.get("records_lost", -1))
        broken = int(processes.get("versions_broken", -1))
        left = int(processes.get("temporaries_left", -1))
        rows.append(("two writers x 1,000 tracks: lost, broken, left", f"{lost}, {broken}, {left}", "", "", "", "0, 0, 0", (lost, broken, left) == (0, 0, 0)))

    # The studio: from an edit to its pictures rendered again.
    for what, name in (("studio: another artwork to all six pictures", "StudioArtworkToSixPictures/iterations:10/real_time"),
                       ("studio: a phone metric to its four pictures", "StudioMetricToPhonePictures/iterations:10/real_time")):
        seconds = time_of(name)
        rows.append((what, seconds_text(seconds), "", "", "", "< 1 s", seconds is not None and seconds < 1.0))

    # Hostile property lists: every one answers nil, fast and within memory.
    hostile = [run for name, run in ours.items() if name.startswith("BM_HostileFile/")]
    if hostile:
        slowest = max(hostile, key=lambda run: run["seconds"])
        rows.append(("hostile plists: slowest quiet default", seconds_text(slowest["seconds"]), "", "", "", "<= 100 ms", slowest["seconds"] <= 0.1))
        over = [run for run in hostile if run.get("peak_bytes", 0) > 4 * run.get("file_bytes", 0) + (4 << 20)]
        rows.append(("hostile plists: peak > 4 x file + 4 MiB", f"{len(over)} of {len(hostile)}", "", "", "", "0", not over))

    # Images at the limits of their uses: a cover and a track change each
    # within a second and 300 MB, and the files refused from their headers
    # allocating nothing.
    cover = ours.get("BM_CoverAtTheImageLimits/iterations:3")
    if cover:
        rows.append(("cover from a theme at the image limits", seconds_text(cover["seconds"]), "", "", "", "<= 1 s", cover["seconds"] <= 1.0))
    changes = [run for name, run in ours.items() if name.startswith("BM_TrackChangeAtTheImageLimits/")]
    if changes:
        slowest = max(changes, key=lambda run: run["seconds"])
        rows.append((f"track change to artwork at the limit: slowest ({slowest['label']})", seconds_text(slowest["seconds"]), "", "", "", "<= 1 s", slowest["seconds"] <= 1.0))
        largest = max(run.get("peak_bytes", 0) for run in changes + ([cover] if cover else []))
        rows.append(("cover and track change at the image limits: peak", f"{largest / 1e6:.0f} MB", "", "", "", "<= 300 MB", largest <= 300e6))
    refused = [run for name, run in ours.items() if name.startswith("BM_RefusedBeforeAllocating/")]
    if refused:
        largest = max(run.get("peak_bytes", 0) for run in refused)
        rows.append(("images refused from their headers: largest peak", f"{largest / 1e6:.2f} MB", "", "", "", "<= 2 MB", largest <= 2e6))

    # A host that runs all day: 10,000 track changes, resident memory and
    # descriptors between the 100th and the last.
    for host in ("lockscreen", "music"):
        soak = ours.get(f"HostSoak/{host}/iterations:1")
        if not soak:
            # A broken bound fails the case, which then has no figures.
            rows.append((f"{host} host, 10,000 track changes", "failed or not run", "", "", "", "< 2 MiB, 0 added", False))
        else:
            growth = soak.get("rss_growth", float("inf"))
            rows.append((f"{host} host, 10,000 track changes: memory growth", f"{growth / (1 << 20):.2f} MiB", "", "", "", "< 2 MiB", growth < 2 << 20))
            added = soak.get("fds_after_last", 0) - soak.get("fds_after_100", 0)
            rows.append((f"{host} host, 10,000 track changes: descriptors added", f"{added:.0f}", "", "", "", "0", added <= 0))

    headings = ("measurement", "ours", "peer", "peer time", "ratio", "target", "")
    table = [headings] + [(what, mine or "n/a", peer, theirs, ratio or "n/a", target, "PASS" if met else "MISS") for what, mine, peer, theirs, ratio, target, met in rows]
    widths = [max(len(str(row[i])) for row in table) for i in range(len(headings))]
    for row in table:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())

    print()
    print("for orientation (no target):")
    for name in sorted(ours):
        if name.startswith(("BM_ColorArt", "BM_CacheResolve", "BM_LockScreenPNGEncode", "BM_Jpeg", "LockTrackChangePart", "MusicTrackChangePart", "verb_")):
            print(f"  {name:<32} {seconds_text(ours[name]['seconds'])}")
    for name in sorted(peers):
        print(f"  {name:<32} {seconds_text(peers[name])}")
    hit = time_of("BM_CacheResolveHit/10000")
    if hit and "plistlib_parse_10000" in peers:
        print(f"  cache hit / plistlib parse       {hit / peers['plistlib_parse_10000']:.6f}")

    met = sum(1 for row in rows if row[-1])
    print()
    print(f"{met} of {len(rows)} targets met")
    for failure in failed:
        print(f"failed: {failure}")
    return 1 if strict and failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
