#!/usr/bin/env python3
"""Writes src/writer/braille_tables.cpp: the Braille cell of each character, the BRF cells of each
character and the BRF character of each cell, read from the liblouis tables; and
src/writer/composition_tables.cpp: the pairs that compose into one character, from the Unicode
data; and src/writer/basisschrift_tables.cpp: German Basisschrift for the header lines of BRF
(basisschrift.py).

    tools/braille_tables/generate.py [--tables DIR] [--version VERSION] [--output FILE]
                                     [--unicode DIR] [--composition-output FILE]
                                     [--basisschrift-output FILE]

The cell of a character:
  1. a character of the German Eurobraille 6-dot display table (de-eurobrl6.dis) gets that cell;
  2. any other character its cell in the German 8-dot computer Braille table (de-de-comp8.ctb and
     the files it includes);
  3. a character neither table knows the cell of "?" (the lookup code applies this rule).
The BRF character of a cell's dots 1-6 comes from the North American ASCII Braille display table
(en-us-brf.dis).

BRF is read on paper, where dots 7 and 8 are gone, so its cells follow their own rule:
  1. a character of de-eurobrl6.dis gets that cell, as above;
  2. any other character the cells that lou_translate gives for it on its own with the German
     Basisschrift table (de-g0.utb): Ö as ö, the accent sign before an accented letter, three dot-3
     cells for "…"; a character can take several cells, or none (a zero-width space). A blank that
     liblouis writes as a space is a blank cell. A translation holding dots 7 or 8 is liblouis's
     escape of a character it does not know;
  3. else the cell of "?".

The composition pairs: each character whose canonical decomposition is two characters and which is
no composition exclusion (UnicodeData.txt, DerivedNormalizationProps.txt), within the BMP, and
the canonical combining class of each character of the BMP that has one.

Where a table defines a character twice, its first definition counts, as in liblouis's
translation. tests/braille_cells/check_against_liblouis.py compares the result with liblouis.
"""

import argparse
import os
import re
import subprocess
import sys

import basisschrift

EUROBRAILLE_6 = "de-eurobrl6.dis"
COMPUTER_8 = "de-de-comp8.ctb"
BRF = "en-us-brf.dis"
BASISSCHRIFT = "de-g0.utb"
UNICODE_DIS = "unicode.dis"
BRAILLE_BLANK = 0x2800
# Fits kBrfRuns: offset << 4 | count.
MAX_POOL = 1 << 12
MAX_RUN = 15

ESCAPES = {"s": " ", "t": "\t", "n": "\n", "r": "\r", "f": "\f", "v": "\v", "e": "\x1b", "\\": "\\"}
HEX_ESCAPES = {"x": 4, "y": 5, "z": 8}


class TableError(Exception):
    pass


def parse_character(token, where):
    """The character a liblouis character operand stands for ("a", "\\s", "\\x00e4")."""
    if not token.startswith("\\") or len(token) == 1:
        if len(token) != 1:
            raise TableError(f"{where}: not a single character: {token!r}")
        return token
    kind = token[1]
    if kind in ESCAPES and len(token) == 2:
        return ESCAPES[kind]
    if kind in HEX_ESCAPES and len(token) == 2 + HEX_ESCAPES[kind]:
        return chr(int(token[2:], 16))
    raise TableError(f"{where}: unknown escape {token!r}")


def parse_cells(token, where):
    """The cells of a dots operand ("0", "1245", "12-34"): a list of bit sets, bit 0 = dot 1."""
    cells = []
    for cell in token.split("-"):
        bits = 0
        if cell != "0":
            for dot in cell:
                if dot not in "12345678":
                    raise TableError(f"{where}: dot {dot!r} is not one of the dots 1 to 8")
                bits |= 1 << (int(dot) - 1)
        cells.append(bits)
    return cells


def table_lines(path):
    """(where, tokens) of each line of a table that is neither empty nor a comment."""
    if "chess" in os.path.basename(path).lower():
        raise TableError(f"{path}: a chess table is no source of these cells")
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            tokens = line.split()
            if tokens and not tokens[0].startswith("#"):
                yield f"{os.path.basename(path)}:{number}", tokens


def read_display_table(path):
    """The character -> cell and cell -> character pairs of a display table, first ones first."""
    to_cell, to_character = {}, {}
    for where, tokens in table_lines(path):
        if tokens[0] != "display" or len(tokens) < 3:
            raise TableError(f"{where}: expected 'display CHARACTER DOTS'")
        character = parse_character(tokens[1], where)
        try:
            cells = parse_cells(tokens[2], where)
        except TableError:
            # A virtual dot (9 to f): a cell no 8-dot output holds, like the no-break space of
            # "display \s a". Harmless when the character was defined before, since its first
            # definition counts.
            if character not in to_cell:
                raise
            continue
        if len(cells) != 1:
            raise TableError(f"{where}: a display entry of several cells")
        to_cell.setdefault(character, cells[0])
        to_character.setdefault(cells[0], character)
    return to_cell, to_character


def read_translation_table(path, cells, files):
    """Adds the character -> cells pairs of a translation table and its includes to cells."""
    files.append(os.path.basename(path))
    for where, tokens in table_lines(path):
        opcode = tokens[0]
        if opcode == "include" and len(tokens) >= 2:
            read_translation_table(os.path.join(os.path.dirname(path), tokens[1]), cells, files)
            continue
        if opcode == "nofor":
            continue  # back-translation only
        if opcode == "noback":
            tokens = tokens[1:]  # forward translation only: counts here
            opcode = tokens[0] if tokens else ""
        if opcode != "sign" or len(tokens) < 3:
            raise TableError(f"{where}: opcode {opcode!r} is not handled here")
        character = parse_character(tokens[1], where)
        cells.setdefault(character, parse_cells(tokens[2], where))


def liblouis_version(tables):
    try:
        status = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "liblouis-data"],
                                capture_output=True, text=True, check=True)
        return "liblouis-data " + status.stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        raise TableError(f"cannot tell the liblouis version of {tables}; give --version")


def ask_basisschrift(tables, characters):
    """{character: its cells in de-g0.utb, or None when liblouis does not know it}, each
    character translated on its own by lou_translate."""
    return dict(zip(characters, basisschrift.translate(tables, characters)))


def bmp_characters():
    """The characters of the BMP that text can hold: no controls, surrogates or non-characters."""
    return [chr(code) for code in range(0x20, 0x10000)
            if not 0x7F <= code <= 0x9F and not 0xD800 <= code <= 0xDFFF
            and code not in (0xFFFE, 0xFFFF)]


def brf_runs(tables, six_dots):
    """(Latin-1 runs, sorted (code point, run) pairs above U+00FF, cell pool): the BRF cells of
    each character as a run offset << 4 | count in the pool."""
    if any(cell > 0x3F for cell in six_dots.values()):
        raise TableError(f"{EUROBRAILLE_6} holds a cell with dots 7 or 8")
    candidates = [c for c in bmp_characters() if c not in six_dots]
    cells = {c: [cell] for c, cell in six_dots.items() if ord(c) <= 0xFFFF}
    cells.update((c, found) for c, found in ask_basisschrift(tables, candidates).items()
                 if found is not None)
    pool, runs = [], {}
    for c in sorted(cells):
        run = cells[c]
        if len(run) > MAX_RUN:
            raise TableError(f"U+{ord(c):04X} takes {len(run)} cells; at most {MAX_RUN} fit")
        runs[c] = len(pool) << 4 | len(run)
        pool.extend(run)
    if len(pool) > MAX_POOL:
        raise TableError(f"{len(pool)} BRF cells in all; at most {MAX_POOL} fit")
    unknown = runs["?"]
    latin1 = [runs.get(chr(code), unknown) for code in range(0x100)]
    others = sorted((ord(c), run) for c, run in runs.items() if ord(c) > 0xFF)
    return latin1, others, pool


def build(tables):
    """(Latin-1 cells, sorted (code point, cell) pairs above U+00FF, BRF characters, notes)."""
    six_dots, _ = read_display_table(os.path.join(tables, EUROBRAILLE_6))
    eight_dots, comp8_files = {}, []
    read_translation_table(os.path.join(tables, COMPUTER_8), eight_dots, comp8_files)

    several = sorted(c for c, cells in eight_dots.items() if len(cells) > 1)
    if several:
        listed = ", ".join(f"U+{ord(c):04X}" for c in several)
        raise TableError(f"{COMPUTER_8} gives several cells to {listed}; one cell each is needed")

    cells = {c: cell[0] for c, cell in eight_dots.items()}
    cells.update(six_dots)
    wide = sorted(c for c in cells if ord(c) > 0xFFFF)
    if wide:
        raise TableError(f"characters outside the BMP: {wide}; the output holds them as unknown")
    if "?" not in six_dots:
        raise TableError(f"{EUROBRAILLE_6} has no '?', the cell of unknown characters")
    unknown = six_dots["?"]
    latin1 = [cells.get(chr(code), unknown) for code in range(0x100)]
    others = sorted((ord(c), cell) for c, cell in cells.items() if ord(c) > 0xFF)

    _, brf = read_display_table(os.path.join(tables, BRF))
    missing = [dots for dots in range(64) if dots not in brf]
    if missing:
        raise TableError(f"{BRF} shows no character for the cells {missing}")
    brf_chars = "".join(brf[dots] for dots in range(64))
    if any(not " " <= c <= "~" for c in brf_chars):
        raise TableError(f"{BRF} shows a cell as a character that is not printable ASCII")
    return latin1, others, brf_chars, comp8_files, brf_runs(tables, six_dots)


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def render(latin1, others, brf_chars, comp8_files, brf, version):
    out = []
    add = out.append
    add("// Generated by tools/braille_tables/generate.py; do not edit.")
    add("//")
    add(f"// Source: the liblouis tables of {version}.")
    add(f"//   6-dot cells: {EUROBRAILLE_6} (German Eurobraille display table).")
    add(f"//   8-dot cells of the other characters: {', '.join(comp8_files)}")
    add("//   (German 8-dot computer Braille).")
    add(f"//   BRF characters: {BRF} (North American ASCII Braille).")
    add(f"//   BRF cells of the characters {EUROBRAILLE_6} lacks: lou_translate with {BASISSCHRIFT}")
    add("//   (German Basisschrift), each character on its own.")
    add("// A cell is a bit set: bit 0 is dot 1, ..., bit 7 is dot 8. kOtherCells holds")
    add("// code point << 8 | cell, ascending. A BRF run is offset << 4 | count in kBrfCellPool;")
    add("// kBrfOtherRuns holds code point << 16 | run, ascending.")
    add("")
    add('#include "writer/braille_tables.h"')
    add("")
    add("#include <cstddef>")
    add("#include <cstdint>")
    add("#include <iterator>")
    add("")
    add("namespace pgn2dots::writer::braille_tables {")
    add("")
    add("// clang-format off")
    add("const BrailleCell kLatin1Cells[256] = {")
    for row in range(0, 0x100, 8):
        values = ", ".join(f"0x{cell:02X}" for cell in latin1[row:row + 8])
        add(f"    {values},  // U+{row:04X}")
    add("};")
    add("")
    add("const std::uint32_t kOtherCells[] = {")
    for row in range(0, len(others), 8):
        values = ", ".join(f"0x{code:04X}'{cell:02X}" for code, cell in others[row:row + 8])
        add(f"    {values},")
    add("};")
    brf_latin1, brf_others, pool = brf
    add("")
    add("const std::uint16_t kBrfLatin1Runs[256] = {")
    for row in range(0, 0x100, 8):
        values = ", ".join(f"0x{run:04X}" for run in brf_latin1[row:row + 8])
        add(f"    {values},  // U+{row:04X}")
    add("};")
    add("")
    add("const std::uint32_t kBrfOtherRuns[] = {")
    for row in range(0, len(brf_others), 6):
        values = ", ".join(f"0x{code:04X}'{run:04X}" for code, run in brf_others[row:row + 6])
        add(f"    {values},")
    add("};")
    add("")
    add("const BrailleCell kBrfCellPool[] = {")
    for row in range(0, len(pool), 12):
        add("    " + ", ".join(f"0x{cell:02X}" for cell in pool[row:row + 12]) + ",")
    add("};")
    add("// clang-format on")
    add("")
    add("const std::size_t kOtherCellCount = std::size(kOtherCells);")
    add("const std::size_t kBrfOtherRunCount = std::size(kBrfOtherRuns);")
    add("")
    add(f"const char kBrfChars[] = {cpp_string(brf_chars)};")
    add("")
    add("}  // namespace pgn2dots::writer::braille_tables")
    return "\n".join(out) + "\n"


def unicode_ranges(path, property_name):
    """The code points that a property file of the Unicode data gives the property."""
    codes = set()
    with open(path, encoding="utf-8") as file:
        for line in file:
            fields = [field.strip() for field in line.split("#")[0].split(";")]
            if len(fields) >= 2 and fields[1] == property_name:
                first, _, last = fields[0].partition("..")
                codes.update(range(int(first, 16), int(last or first, 16) + 1))
    return codes


def read_composition(unicode_dir):
    """(Unicode version, sorted (first, second, composite) triples, sorted (code point, class)
    pairs), within the BMP."""
    properties = os.path.join(unicode_dir, "DerivedNormalizationProps.txt")
    with open(properties, encoding="utf-8") as file:
        version = re.match(r"# DerivedNormalizationProps-(\S+)\.txt", file.readline())
    if not version:
        raise TableError(f"{properties}: no version in its first line")
    excluded = unicode_ranges(properties, "Full_Composition_Exclusion")
    pairs, classes = [], []
    with open(os.path.join(unicode_dir, "UnicodeData.txt"), encoding="utf-8") as file:
        for line in file:
            fields = line.split(";")
            code = int(fields[0], 16)
            if code > 0xFFFF:
                continue
            if fields[3] != "0":
                classes.append((code, int(fields[3])))
            decomposition = fields[5]
            if decomposition and not decomposition.startswith("<") and code not in excluded:
                parts = [int(part, 16) for part in decomposition.split()]
                if len(parts) == 2 and max(parts) <= 0xFFFF:
                    pairs.append((parts[0], parts[1], code))
    if not pairs or not classes:
        raise TableError(f"{unicode_dir}: no composition pairs or combining classes found")
    return version.group(1), sorted(pairs), sorted(classes)


def render_composition(version, pairs, classes):
    out = []
    add = out.append
    add("// Generated by tools/braille_tables/generate.py; do not edit.")
    add("//")
    add(f"// Source: the Unicode data {version} (UnicodeData.txt, DerivedNormalizationProps.txt).")
    add("// kCompositions holds first << 32 | second << 16 | composite for each pair that composes")
    add("// canonically (no composition exclusion), ascending; kCombiningClasses holds")
    add("// code point << 8 | canonical combining class for each character with a class other than")
    add("// 0, ascending. Both within the BMP.")
    add("")
    add('#include "writer/composition_tables.h"')
    add("")
    add("#include <cstddef>")
    add("#include <cstdint>")
    add("#include <iterator>")
    add("")
    add("namespace pgn2dots::writer::composition_tables {")
    add("")
    add("// clang-format off")
    add("const std::uint64_t kCompositions[] = {")
    for row in range(0, len(pairs), 4):
        values = ", ".join(f"0x{first:04X}'{second:04X}'{composite:04X}"
                           for first, second, composite in pairs[row:row + 4])
        add(f"    {values},")
    add("};")
    add("")
    add("const std::uint32_t kCombiningClasses[] = {")
    for row in range(0, len(classes), 8):
        values = ", ".join(f"0x{code:04X}'{value:02X}" for code, value in classes[row:row + 8])
        add(f"    {values},")
    add("};")
    add("// clang-format on")
    add("")
    add("const std::size_t kCompositionCount = std::size(kCompositions);")
    add("const std::size_t kCombiningClassCount = std::size(kCombiningClasses);")
    add("")
    add("}  // namespace pgn2dots::writer::composition_tables")
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tables", default="/usr/share/liblouis/tables",
                        help="the liblouis table directory")
    parser.add_argument("--version", help="the liblouis version named in the output "
                        "(default: the installed liblouis-data package)")
    parser.add_argument("--output",
                        default=os.path.join(here, "..", "..", "src", "writer",
                                             "braille_tables.cpp"))
    parser.add_argument("--unicode", default="/usr/share/unicode",
                        help="the folder of UnicodeData.txt (Debian: unicode-data)")
    parser.add_argument("--composition-output",
                        default=os.path.join(here, "..", "..", "src", "writer",
                                             "composition_tables.cpp"))
    parser.add_argument("--basisschrift-output",
                        default=os.path.join(here, "..", "..", "src", "writer",
                                             "basisschrift_tables.cpp"))
    args = parser.parse_args()
    try:
        version = args.version or liblouis_version(args.tables)
        text = render(*build(args.tables), version)
        composition = render_composition(*read_composition(args.unicode))
        header = basisschrift.render(basisschrift.build(args.tables, bmp_characters()), version)
    except (OSError, TableError, basisschrift.TableError) as error:
        print(f"generate.py: {error}", file=sys.stderr)
        return 1
    for name, content in ((args.output, text), (args.composition_output, composition),
                          (args.basisschrift_output, header)):
        with open(name, "w", encoding="utf-8", newline="\n") as file:
            file.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
