#!/usr/bin/python3
"""The verbs as whole processes: tessaline-sim's cover, lockscreen, music and
settings, each writing its picture of the built-in demo device, timed from
the process's start to its end, with the phases the simulator reports
(TESSALINE_SIM_PHASES, see sim/Phases.h): load, render, encode, and start
(the rest: the process's start and exit).

  bench/verbs.py [--runs N] SIM [BASELINE_SIM]

Prints "NAME SECONDS" lines, each the median of N runs (default 15):
verb_VERB for the whole process and verb_VERB_PHASE for its phases. With
BASELINE_SIM (another build's simulator, with its own demo root) its runs
alternate with SIM's, in turns, and its whole processes are printed as
baseline_verb_VERB.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

VERBS = ("cover", "lockscreen", "music", "settings")
PHASES = ("load", "render", "encode")


def run(sim, verb, out):
    """The seconds the process took and the phases it reported (none from a
    simulator without them)."""
    environment = dict(os.environ, TESSALINE_SIM_PHASES="1")
    start = time.perf_counter()
    finished = subprocess.run([sim, verb, "--out", out], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if finished.returncode != 0:
        raise SystemExit(f"verbs.py: {sim} {verb} failed ({finished.returncode}): {finished.stderr.strip()}")
    phases = {}
    for line in finished.stderr.splitlines():
        if line.startswith("phases:"):
            words = line.split()[1:]
            phases = {name: float(value) / 1e3 for name, value in zip(words[::2], words[1::2])}
    return seconds, phases


def main(arguments):
    runs = 15
    if arguments[:1] == ["--runs"] and len(arguments) > 1:
        runs = int(arguments[1])
        arguments = arguments[2:]
    if len(arguments) not in (1, 2) or runs < 1:
        print("usage: bench/verbs.py [--runs N] SIM [BASELINE_SIM]", file=sys.stderr)
        return 2
    sims = [("", arguments[0])] + ([("baseline_", arguments[1])] if len(arguments) == 2 else [])
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "picture.png")
        for verb in VERBS:
            wholes = {prefix: [] for prefix, _ in sims}
            phases = {name: [] for name in PHASES + ("start",)}
            for turn in range(runs):
                # Each in turn first, so that neither always runs on the
                # other's warm caches.
                for prefix, sim in sims if turn % 2 == 0 else sims[::-1]:
                    seconds, reported = run(sim, verb, out)
                    wholes[prefix].append(seconds)
                    if prefix == "" and reported:
                        for name in PHASES:
                            phases[name].append(reported.get(name, 0.0))
                        phases["start"].append(seconds - sum(reported.get(name, 0.0) for name in PHASES))
            for prefix, _ in sims:
                print(f"{prefix}verb_{verb} {statistics.median(wholes[prefix]):.9f}", flush=True)
            for name, values in phases.items():
                if values:
                    print(f"verb_{verb}_{name} {statistics.median(values):.9f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
