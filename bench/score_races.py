#!/usr/bin/env python3
"""Copies of the game saving one table at once, through the real save (scripted host).

Runs build/bench/zephalox_score_races in COPIES processes, SAVES saves each, in a fresh
folder, and reports failed saves, rows lost (a copy's row gone from the table while it
still ranked, or a reported row missing from the final table though it ranks), temporary
files left and the time taken. Then 100 kills: four copies saving without end, one killed
at a random moment and started again, 100 times; after each kill the table must be whole
and hold every row reported saved that still ranks.

With --before, the same runs against the save of before saves waited for each other,
built from git (commit BEFORE_COMMIT), side by side.

Usage: bench/score_races.py BUILD_DIR [--before] [--quick] [--kills-only]
"""
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

BEFORE_COMMIT = "54eeb14"
TABLE = "classic_score_file.dat"


def name_for(score):
    name = []
    for _ in range(8):
        name.append(chr(ord("A") + score % 26))
        score //= 26
    return "".join(reversed(name))


def read_table(folder):
    """The table's 10 (name, score) rows, or None when it is not a whole table."""
    try:
        with open(os.path.join(folder, TABLE), "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return []
    lines = data.split(b"\r\n")
    if len(lines) != 21 or lines[20] != b"":
        return None
    names, scores = lines[:10], lines[10:20]
    if not all(re.fullmatch(rb"[A-Z]{0,8}", n) for n in names):
        return None
    if not all(re.fullmatch(rb"-?[0-9]+", s) for s in scores):
        return None
    return [(n.decode(), int(s)) for n, s in zip(names, scores)]


def missing_reported(rows, reported):
    """Reported scores that rank in the table but are not in it."""
    if rows is None:
        return []
    present = {(n, s) for n, s in rows}
    lowest = min(s for _, s in rows) if len(rows) == 10 else -1
    return [s for s in reported if s > lowest and (name_for(s), s) not in present]


def temps(folder):
    return [f for f in os.listdir(folder) if f != TABLE]


def concurrent(program, copies, saves):
    folder = tempfile.mkdtemp(prefix="zephalox-races-")
    start = time.monotonic()
    procs = [
        subprocess.Popen(
            [program, folder, str(i), str(copies), str(saves), "0"],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        )
        for i in range(copies)
    ]
    failed = lost = 0
    reported = []
    for p in procs:
        out, _ = p.communicate()
        for line in out.decode().splitlines():
            if line.startswith("S "):
                reported.append(int(line[2:]))
            elif line.startswith("done "):
                f, l = line.split()[1:]
                failed += int(f)
                lost += int(l)
    took = time.monotonic() - start
    rows = read_table(folder)
    lost_final = len(missing_reported(rows, reported))
    left = temps(folder)
    for f in os.listdir(folder):
        os.unlink(os.path.join(folder, f))
    os.rmdir(folder)
    return {
        "failed": failed,
        "lost": lost + lost_final,
        "temps": len(left),
        "torn": rows is None,
        "seconds": took,
        "saves": copies * saves,
    }


def kills(program, count, copies=4):
    folder = tempfile.mkdtemp(prefix="zephalox-kills-")
    rng = random.Random(24)
    t0 = time.time_ns() // 1000
    epoch = 0
    reported = []
    logs = []

    def start(i):
        nonlocal epoch
        epoch += 1
        log = open(os.path.join(tempfile.gettempdir(), f"zephalox-kill-{os.getpid()}-{epoch}.log"), "w+b")
        logs.append(log)
        # Scores by the clock: every copy, however late it started, saves rows that rank.
        return subprocess.Popen(
            [program, folder, str(i), str(copies), "1000000000", f"t{t0}"], stdout=log, stderr=subprocess.DEVNULL
        )

    def gather():
        reported.clear()
        for log in logs:
            log.flush()
            with open(log.name, "rb") as f:
                for line in f.read().decode(errors="replace").splitlines():
                    if line.startswith("S ") and line[2:].isdigit():
                        reported.append(int(line[2:]))

    procs = [start(i) for i in range(copies)]
    torn = 0
    lost = set()  # each row counted once, however many checks miss it
    for _ in range(count):
        time.sleep(rng.uniform(0.005, 0.05))
        victim = rng.randrange(copies)
        procs[victim].send_signal(signal.SIGKILL)
        procs[victim].wait()
        # The reports are read before the table: a row reported saved is on disk by then.
        gather()
        rows = read_table(folder)
        if rows is None:
            torn += 1
        lost.update(missing_reported(rows, reported))
        procs[victim] = start(victim)
    for p in procs:
        p.send_signal(signal.SIGKILL)
        p.wait()
    gather()
    rows = read_table(folder)
    lost.update(missing_reported(rows, reported))
    left = len(temps(folder))
    for log in logs:
        log.close()
        os.unlink(log.name)
    for f in os.listdir(folder):
        os.unlink(os.path.join(folder, f))
    os.rmdir(folder)
    return {"kills": count, "torn": torn, "lost": len(lost), "reported": len(reported), "temps_by_kills": left}


def build_before(build):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    work = tempfile.mkdtemp(prefix="zephalox-before-")
    old = subprocess.run(
        ["git", "-C", root, "show", f"{BEFORE_COMMIT}:frontend/score_file.cpp"], check=True, capture_output=True
    ).stdout.decode()
    old = old.replace("  g.host.fileSaved();\n", "")  # the seam of before; nothing to tell here
    src = os.path.join(work, "score_file_before.cpp")
    with open(src, "w") as f:
        f.write(old)
    exe = os.path.join(work, "score_races_before")
    subprocess.run(
        [
            "c++",
            "-O2",
            "-std=c++17",
            "-I",
            root,
            "-DZX_BEFORE",
            os.path.join(here, "score_races.cpp"),
            src,
            os.path.join(build, "libzephalox_scripted_host.a"),
            os.path.join(build, "libzephalox_game.a"),
            "-o",
            exe,
        ],
        check=True,
    )
    return exe


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    build = os.path.abspath(args[0])
    quick = "--quick" in args
    programs = [("now", os.path.join(build, "bench", "zephalox_score_races"))]
    if "--before" in args:
        programs.append(("before", build_before(build)))
    runs = [(2, 10_000), (4, 5_000)] if not quick else [(2, 1_000), (4, 500)]
    if "--kills-only" in args:
        runs = []
    print("| save | copies x saves | failed saves | rows lost | temporary files left | torn | time | saves/s |")
    print("|---|---|---|---|---|---|---|---|")
    for label, program in programs:
        for copies, saves in runs:
            r = concurrent(program, copies, saves)
            print(
                f"| {label} | {copies} x {saves:,} | {r['failed']} | {r['lost']} | {r['temps']} | "
                f"{'yes' if r['torn'] else 'no'} | {r['seconds']:.1f} s | {r['saves'] / r['seconds']:,.0f} |",
                flush=True,
            )
    print()
    print(
        "| save | kills during 4 copies' saves | torn tables | reported rows lost | saves reported | "
        "temporary files the kills left |"
    )
    print("|---|---|---|---|---|---|")
    for label, program in programs:
        r = kills(program, 100 if not quick else 20)
        print(
            f"| {label} | {r['kills']} | {r['torn']} | {r['lost']} | {r['reported']:,} | {r['temps_by_kills']} |",
            flush=True,
        )
    return 0


if __name__ == "__main__":
    sys.exit(main())
