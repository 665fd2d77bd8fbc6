#!/usr/bin/env python3
"""Checks that the folders of src/ include one another only downward, and that only the app
includes the console.

Each folder is a layer and may include only the layers listed for it below (and itself). Run it
with the source folder as the argument; it prints every include that runs another way and exits
with 1 when there is one.
"""

import pathlib
import re
import sys

# Each layer and the layers below it that it builds on.
ALLOWED = {
    "base": set(),
    "platform": {"base"},
    "support": {"base", "platform"},
    "game": {"base"},
    "braille": {"base", "support", "game"},
    "reader": {"base", "platform", "support", "game", "braille"},
    "writer": {"base", "platform", "support", "game"},
    "pipeline": {"base", "platform", "game", "braille", "reader", "writer"},
    "app": {"base", "platform", "support", "reader", "writer", "pipeline"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.MULTILINE)

# The console is the app's: the stages below it return what happened, and only the app writes
# the messages. Besides the app, only the console's own source includes it.
CONSOLE = "support/console.h"
CONSOLE_INCLUDE = re.compile(r'^\s*#\s*include\s+"support/console\.h"', re.MULTILINE)
CONSOLE_ALLOWED = {"app", "support/console.cpp"}


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in ALLOWED:
            problems.append(f"{path}: folder {layer} is no known layer")
            continue
        text = path.read_text(encoding="utf-8")
        relative = path.relative_to(src).as_posix()
        if (CONSOLE_INCLUDE.search(text) and layer not in CONSOLE_ALLOWED
                and relative not in CONSOLE_ALLOWED):
            problems.append(f"{path}: {layer} includes {CONSOLE}, which only the app may")
        for target in INCLUDE.findall(text):
            if target != layer and target not in ALLOWED[layer]:
                problems.append(f"{path}: {layer} includes {target}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
