#!/usr/bin/env python3
"""Compares the program's Braille cells and BRF characters with liblouis.

    check_against_liblouis.py --helper PATH/TO/braille_cells_dump [--header-texts FILE]
                              [--pgn FILE ...]
    check_against_liblouis.py --generator tools/braille_tables/generate.py [--tables DIR]
                              [--unicode DIR]

The helper (cell_dump.cpp) prints what CellOf and BrfChar give. For every character the output
can hold (the printable Windows-1252 characters and the letters of Latin Extended-A, Greek and
Cyrillic, which occur in names) liblouis tells the expected cell:
  1. the 6-dot cell of the German Eurobraille display table: lou_translate --backward with
     de-eurobrl6.dis reads the character as a cell; the character belongs to the table when
     liblouis shows that cell as the same character again;
  2. else the forward translation with de-de-comp8.ctb (unicode.dis in front gives the dots);
  3. else (the translation is liblouis's escape '\\xhhhh') the cell of "?".
The BRF character of each cell's dots 1-6 comes from en-us-brf.dis. The BRF cells of each character
(for paper): its 6-dot cell as above, else what the forward translation with de-g0.utb (German
Basisschrift) gives for it on its own, else (the translation is liblouis's escape '\\xhhhh') the
cell of "?". Each header text (of the file and the tag values of the PGN files) is written as
lou_translate --forward en-us-brf.dis,de-g0.utb writes it. With --generator, the check is another:
the committed table sources must be what the generator writes from the installed tables and
Unicode data.

Exit status: 0 when everything matches, 1 with a list of differences, 77 (skip) when an input is
missing (lou_translate, a liblouis table, for the generator the Unicode data), naming each.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
BLANK = 0x2800
EUROBRAILLE_6 = "de-eurobrl6.dis,unicode-braille.utb"
COMPUTER_8 = "unicode.dis,de-de-comp8.ctb"
BRF = "en-us-brf.dis,unicode-braille.utb"
BASISSCHRIFT = "unicode.dis,de-g0.utb"
# Characters of names and places beyond those of characters_to_check, for the BRF cells.
PUNCTUATION = "\u00a0\u2013\u2014\u2018\u2019\u201a\u201c\u201d\u201e\u2026\u20ac\u200b\ufeff"


def characters_to_check():
    chars = []
    for byte in list(range(0x20, 0x7F)) + list(range(0x80, 0x100)):
        try:
            chars.append(bytes([byte]).decode("cp1252"))
        except UnicodeDecodeError:
            pass  # 0x81, 0x8D, 0x8F, 0x90 and 0x9D: no character
    chars += [chr(c) for c in range(0x0100, 0x0180)]  # Latin Extended-A: ł, ő, č, ğ, ...
    chars += [chr(c) for c in range(0x0386, 0x03CF) if chr(c).isalpha()]  # Greek
    chars += [chr(c) for c in range(0x0400, 0x0460)]  # Cyrillic
    return list(dict.fromkeys(chars))


class Louis:
    def __init__(self, program):
        self.program = program

    def run(self, direction, tables, lines):
        """One output line per input line. lou_translate translates line by line and reads a
        backslash as the start of an escape: a backslash is written twice."""
        text = "".join(line.replace("\\", "\\\\") + "\n" for line in lines)
        result = subprocess.run([self.program, direction, tables], input=text.encode("utf-8"),
                                capture_output=True, check=False)
        if result.returncode != 0:
            raise RuntimeError(f"lou_translate {direction} {tables} failed: "
                               f"{result.stderr.decode('utf-8', 'replace').strip()}")
        out = result.stdout.decode("utf-8").split("\n")
        if out and out[-1] == "":
            out.pop()
        if len(out) != len(lines):
            raise RuntimeError(f"lou_translate {direction} {tables}: {len(out)} lines for "
                               f"{len(lines)}")
        return out


def cells_of(patterns):
    """The cells of a line of Unicode Braille patterns, or None if something else is in it."""
    if any(not BLANK <= ord(p) <= BLANK + 0xFF for p in patterns):
        return None
    return [ord(p) - BLANK for p in patterns]


def dots(cell):
    return "".join(str(dot + 1) for dot in range(8) if cell >> dot & 1) or "0"


def expected_cells(louis, chars):
    """{character: (cell, rule)} as liblouis translates each character on its own."""
    six = louis.run("--backward", EUROBRAILLE_6, chars)
    shown = louis.run("--forward", EUROBRAILLE_6, six)
    eight = louis.run("--forward", COMPUTER_8, chars)
    # Several cells: liblouis's escape of a character it does not know, read back as text.
    several_cells = [line for line in eight if len(line) > 1]
    eight_back = dict(zip(several_cells, louis.run("--backward", COMPUTER_8, several_cells)))
    question_mark = cells_of(six[chars.index("?")])
    if question_mark is None or len(question_mark) != 1:
        raise RuntimeError(f"{EUROBRAILLE_6} reads '?' as {six[chars.index('?')]!r}")
    expected, problems = {}, []
    for c, six_cells, again, eight_cells in zip(chars, six, shown, eight):
        cells = cells_of(six_cells)
        if again == c and cells is not None and len(cells) == 1:
            expected[c] = (cells[0], "de-eurobrl6.dis")
            continue
        cells = cells_of(eight_cells)
        if cells is not None and len(cells) == 1:
            expected[c] = (cells[0], "de-de-comp8.ctb")
        elif re.fullmatch(rf"'\\x{ord(c):04x}'", eight_back.get(eight_cells, "")):
            expected[c] = (question_mark[0], "unknown")
        else:
            problems.append(f"U+{ord(c):04X} {c}: de-de-comp8.ctb gives {eight_cells!r}")
    return expected, problems


def expected_paper_cells(louis, chars, expected):
    """{character: [cells]} of BRF, by the rule for paper."""
    question_mark = expected["?"][0]
    others = [c for c in chars if expected.get(c, (0, ""))[1] != "de-eurobrl6.dis"]
    translated = louis.run("--forward", BASISSCHRIFT, others)
    paper = {c: [expected[c][0]] for c in chars if c not in others}
    for c, line in zip(others, translated):
        # liblouis writes a character it does not know as the text '\xhhhh', whose backslash
        # takes dots 7 and 8, which no cell of the 6-dot Basisschrift has.
        if any(ord(p) > BLANK + 0x3F for p in line):
            paper[c] = [question_mark]
        else:
            # liblouis writes a blank it translates as a space.
            paper[c] = [0 if p == " " else ord(p) - BLANK for p in line]
    return paper


def read_helper(helper):
    result = subprocess.run([helper], capture_output=True, text=True, check=True)
    cells, brf, paper = {}, {}, {}
    for line in result.stdout.splitlines():
        kind, key, *values = line.split()
        if kind == "paper":
            paper[int(key, 16)] = [int(value, 16) for value in values]
        else:
            (cells if kind == "cell" else brf)[int(key, 16)] = int(values[0], 16)
    return cells, brf, paper


HEADER_BRF = "en-us-brf.dis,de-g0.utb"
TAG = re.compile(r'^\[(\w+)\s+"(.*)"\]\s*$')


def header_texts(fixture, pgn_files):
    """The header texts of the fixture, and the tag values of the PGN files with a players line
    and an event line made of them."""
    texts = []
    with open(fixture, encoding="utf-8") as file:
        texts += [line.rstrip("\n") for line in file if not line.startswith("#") and line.strip()]
    for name in pgn_files:
        with open(name, "rb") as file:
            data = file.read()
        try:
            text = data.decode("utf-8-sig")
        except UnicodeDecodeError:
            text = data.decode("cp1252", "replace")
        tags = {}
        for line in text.splitlines():
            match = TAG.match(line.strip())
            if match:
                tags[match.group(1)] = match.group(2)
                texts.append(match.group(2))
            elif tags:
                texts.append(f"{tags.get('White', 'Kein')} ({tags.get('WhiteElo', '')}) - "
                             f"{tags.get('Black', 'Kein')} ({tags.get('BlackElo', '')})")
                texts.append(f"{tags.get('Event', 'Kein')}, {tags.get('Site', '')} "
                             f"({tags.get('Round', '')}), {tags.get('Date', '')}")
                tags = {}
    return [t for t in dict.fromkeys(texts) if t and "\\" not in t]


def check_header_texts(louis, helper, texts):
    """Differences between the program's Basisschrift and lou_translate's for each whole text.
    A text with a character liblouis does not know is left out: liblouis writes its escape, which
    BRF cannot show (the program writes the cell of "?")."""
    try:
        expected = louis.run("--forward", HEADER_BRF, texts)
    except RuntimeError:
        expected = []
        for text in texts:
            try:
                expected += louis.run("--forward", HEADER_BRF, [text])
            except RuntimeError:
                expected.append(None)
    hex_lines = "".join(" ".join(f"{ord(c):X}" for c in text) + "\n" for text in texts)
    result = subprocess.run([helper, "--header"], input=hex_lines, capture_output=True, text=True,
                            check=True)
    got = result.stdout.split("\n")
    problems, checked = [], 0
    for text, want, have in zip(texts, expected, got):
        if want is None:
            continue
        checked += 1
        if have != want:
            problems.append(f"{text!r}: the program writes {have!r}, liblouis {want!r}")
    return problems, checked


def check_generated(generator, louis_tables, unicode_dir):
    """Differences between the committed table source and a fresh run of the generator."""
    sources = os.path.join(os.path.dirname(os.path.abspath(generator)), "..", "..", "src",
                           "writer")
    names = ["braille_tables.cpp", "composition_tables.cpp", "basisschrift_tables.cpp"]
    committed = {}
    for name in names:
        with open(os.path.join(sources, name), encoding="utf-8") as file:
            committed[name] = file.read()
    version = re.search(r"^// Source: the liblouis tables of (.*)\.$", committed[names[0]], re.M)
    if not version:
        return [f"{names[0]}: no line naming the liblouis version"]
    problems = []
    with tempfile.TemporaryDirectory() as directory:
        arguments = [sys.executable, generator, "--version", version.group(1),
                     "--output", os.path.join(directory, names[0]),
                     "--composition-output", os.path.join(directory, names[1]),
                     "--basisschrift-output", os.path.join(directory, names[2]),
                     "--unicode", unicode_dir]
        if louis_tables:
            arguments += ["--tables", louis_tables]
        result = subprocess.run(arguments, capture_output=True, text=True, check=False)
        if result.returncode != 0:
            return [f"generate.py failed: {result.stderr.strip()}"]
        for name in names:
            with open(os.path.join(directory, name), encoding="utf-8") as file:
                if file.read() != committed[name]:
                    problems.append(f"{name} is not what generate.py writes from the installed "
                                    "tables and Unicode data")
    return problems


def missing_inputs(args):
    """What the check needs and does not find, each with the Debian package that brings it."""
    if not args.lou_translate:
        return ["lou_translate (Debian: liblouis-bin)"]
    missing = []
    if args.generator:
        tables = args.tables or "/usr/share/liblouis/tables"
        for name in ("de-eurobrl6.dis", "de-de-comp8.ctb", "en-us-brf.dis", "de-g0.utb",
                     "unicode.dis"):
            if not os.path.isfile(os.path.join(tables, name)):
                missing.append(f"{os.path.join(tables, name)} (Debian: liblouis-data)")
        for name in ("UnicodeData.txt", "DerivedNormalizationProps.txt"):
            if not os.path.isfile(os.path.join(args.unicode, name)):
                missing.append(f"{os.path.join(args.unicode, name)} (Debian: unicode-data)")
        return missing
    for tables in (EUROBRAILLE_6, COMPUTER_8, BRF, BASISSCHRIFT, HEADER_BRF):
        result = subprocess.run([args.lou_translate, "--forward", tables], input=b"a\n",
                                capture_output=True, check=False)
        # lou_translate ends with 0 also where it cannot find a table: it then writes nothing.
        if result.returncode != 0 or not result.stdout.strip():
            missing.append(f"the liblouis tables {tables} (Debian: liblouis-data)")
    return missing


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--helper", help="the built cell_dump.cpp")
    parser.add_argument("--generator", help="tools/braille_tables/generate.py: compare the "
                        "committed table sources with what it writes, and nothing else")
    parser.add_argument("--tables", help="the liblouis table directory, for the generator")
    parser.add_argument("--unicode", default="/usr/share/unicode",
                        help="the folder of the Unicode data, for the generator")
    parser.add_argument("--lou-translate", default=shutil.which("lou_translate"))
    parser.add_argument("--header-texts", help="a file of header texts, one a line")
    parser.add_argument("--pgn", nargs="*", default=[], help="PGN files whose tag values are "
                        "header texts too")
    args = parser.parse_args()
    missing = missing_inputs(args)
    if missing:
        print("skipped; missing: " + "; ".join(missing))
        return SKIP

    if args.generator:
        problems = check_generated(args.generator, args.tables, args.unicode)
        for problem in problems:
            print(problem)
        if not problems:
            print("the committed table sources are what generate.py writes")
        return 1 if problems else 0
    if not args.helper:
        parser.error("--helper is needed")

    louis = Louis(args.lou_translate)
    chars = characters_to_check()
    expected, problems = expected_cells(louis, chars)
    cells, brf, paper = read_helper(args.helper)

    for c, (cell, rule) in expected.items():
        if cells.get(ord(c)) != cell:
            got = cells.get(ord(c))
            problems.append(f"U+{ord(c):04X} {c}: CellOf gives dots "
                            f"{dots(got) if got is not None else 'nothing'}, liblouis dots "
                            f"{dots(cell)} ({rule})")
    question_mark = expected["?"][0]
    if cells.get(0x10000) != question_mark:
        problems.append("U+10000: a character outside the BMP does not get the cell of '?'")

    paper_chars = chars + [c for c in PUNCTUATION if c not in chars]
    for c, want in expected_paper_cells(louis, paper_chars, expected).items():
        if paper.get(ord(c)) != want:
            problems.append(f"U+{ord(c):04X} {c}: BrfCellsOf gives "
                            f"{[dots(cell) for cell in paper.get(ord(c), [])]}, liblouis "
                            f"{[dots(cell) for cell in want]}")

    brf_expected = louis.run("--forward", BRF, [chr(BLANK + (cell & 0x3F)) for cell in range(256)])
    for cell, want in enumerate(brf_expected):
        got = chr(brf[cell]) if cell in brf else None
        if len(want) != 1 or got != want:
            problems.append(f"BRF of dots {dots(cell)}: BrfChar gives {got!r}, en-us-brf.dis "
                            f"{want!r}")

    header_checked = 0
    if args.header_texts:
        header_problems, header_checked = check_header_texts(
            louis, args.helper, header_texts(args.header_texts, args.pgn))
        problems += header_problems

    if problems:
        print(f"{len(problems)} differences from liblouis:")
        for problem in problems:
            print("  " + problem)
        return 1
    rules = [rule for _, rule in expected.values()]
    print(f"{len(expected)} characters match liblouis ({rules.count('de-eurobrl6.dis')} 6-dot, "
          f"{rules.count('de-de-comp8.ctb')} 8-dot, {rules.count('unknown')} unknown); "
          f"the BRF characters of all 256 cells match en-us-brf.dis; {header_checked} header "
          f"texts match {HEADER_BRF}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
