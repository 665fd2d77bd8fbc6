#!/usr/bin/env python3
"""Peak memory of pgn2dots on adversarial files, at several thread counts.

The corpora are the shapes that hold the most text at once:

  giant_games       48 games of 10 MB of moves each: every batch under way is a whole giant game
  giant_game        one game of 200 MB of moves, which the output pass holds whole
  unclosed_comment  a "{" that is never closed, 100 MB behind it: the rest of the text is kept
  deciding_pass     giant_game with an output in a folder that is not there: the run ends after
                    the deciding pass, so its peak is the deciding pass alone
  write_error       giant_games written to /dev/full: the first write fails, and the reading must
                    stop within its block rather than read on to the end of a giant game

Each corpus is written once into --corpus (default bench/corpus) and reused. Each run takes its
peak resident memory and its wall time from GNU time ("%M", "%e"): the peak of one run.

    bench/memory_peaks.py --program build/pgn2dots
    bench/memory_peaks.py --program build/pgn2dots --scale 0.25 --threads 1,8
    bench/memory_peaks.py --program new/pgn2dots --before old/pgn2dots   # two columns

The table is Markdown, ready for docs/architecture.md.
"""

import argparse
import os
import subprocess
import sys
import tempfile
from typing import Dict

MB = 1 << 20
HEADER = b'[Event "E"]\n[White "W"]\n[Black "B"]\n\n'
PAIR = b"Nf3 Nf6 "


def write_games(path: str, games: int, game_bytes: int) -> None:
    """Games of `game_bytes` bytes of move pairs each, written in blocks of a few MB."""
    block = PAIR * (4 * MB // len(PAIR))
    with open(path, "wb") as out:
        for _ in range(games):
            out.write(HEADER + b"1. e4 e5 ")
            left = game_bytes
            while left > 0:
                piece = block[:min(left, len(block))]
                out.write(piece)
                left -= len(piece)
            out.write(b"1-0\n\n")


def write_unclosed_comment(path: str, size: int) -> None:
    """A game whose movetext opens a comment that is never closed, `size` bytes behind it."""
    block = PAIR * (4 * MB // len(PAIR))
    with open(path, "wb") as out:
        out.write(HEADER + b"1. e4 e5 { ")
        left = size
        while left > 0:
            piece = block[:min(left, len(block))]
            out.write(piece)
            left -= len(piece)
        out.write(b"\n")


def corpora(folder: str, scale: float) -> Dict[str, str]:
    """Writes the corpora that are not there yet; returns their paths by name."""
    os.makedirs(folder, exist_ok=True)
    suffix = "" if scale == 1 else f"_x{scale:g}"
    paths = {
        "giant_games": os.path.join(folder, f"giant_games{suffix}.pgn"),
        "giant_game": os.path.join(folder, f"giant_game{suffix}.pgn"),
        "unclosed_comment": os.path.join(folder, f"unclosed_comment{suffix}.pgn"),
    }
    makers = {
        "giant_games": lambda p: write_games(p, 48, int(10 * MB * scale)),
        "giant_game": lambda p: write_games(p, 1, int(200 * MB * scale)),
        "unclosed_comment": lambda p: write_unclosed_comment(p, int(100 * MB * scale)),
    }
    for name, path in paths.items():
        if not os.path.exists(path):
            print(f"writing {path}", file=sys.stderr)
            makers[name](path + ".part")
            os.replace(path + ".part", path)
    paths["deciding_pass"] = paths["giant_game"]
    paths["write_error"] = paths["giant_games"]
    return paths


def measure(program: str, corpus: str, path: str, threads: str, scratch: str) -> str:
    """The peak resident memory and the wall time of one run; "failed" when it ended otherwise
    than the corpus wants."""
    output = {"deciding_pass": os.path.join(scratch, "fehlt", "aus.txt"),
              "write_error": "/dev/full"}.get(corpus, os.path.join(scratch, "aus.txt"))
    env = dict(os.environ, PGN2DOTS_THREADS=threads, LC_ALL="C")
    result = subprocess.run(["/usr/bin/time", "-f", "%M %e", program, path, output], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if output.startswith(scratch) and os.path.exists(output):
        os.remove(output)
    # No folder to save into, or a full device: the run fails, as it must.
    expected = 1 if corpus in ("deciding_pass", "write_error") else 0
    if result.returncode != expected:
        print(f"{program} on {corpus} at {threads} threads: exit {result.returncode}",
              file=sys.stderr)
        return "failed"
    kib, seconds = result.stderr.strip().splitlines()[-1].split()
    return f"{int(kib) / 1024:.0f} MB, {float(seconds):.1f} s"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--before", default="", help="an earlier program, for a second column")
    parser.add_argument("--corpus", default=os.path.join(os.path.dirname(__file__), "corpus"))
    parser.add_argument("--scale", type=float, default=1.0, help="sizes times this")
    parser.add_argument("--threads", default="1,2,8,16")
    parser.add_argument("--only", default="", help="corpora to run, comma separated")
    options = parser.parse_args()

    paths = corpora(options.corpus, options.scale)
    names = options.only.split(",") if options.only else list(paths)
    programs = ([("before", options.before)] if options.before else []) + [
        ("after" if options.before else "peak", options.program)]
    print("| corpus | threads | " + " | ".join(label for label, _ in programs) + " |")
    print("|---|---|" + "---|" * len(programs))
    with tempfile.TemporaryDirectory(prefix="pgn2dots-peaks-") as scratch:
        for name in names:
            for threads in options.threads.split(","):
                cells = [measure(program, name, paths[name], threads, scratch)
                         for _, program in programs]
                print(f"| {name} | {threads} | " + " | ".join(cells) + " |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
