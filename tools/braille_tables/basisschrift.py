"""The tables of German Basisschrift (de-g0.utb) for the header lines of BRF, read from liblouis by
asking lou_translate: generate.py writes them into src/writer/basisschrift_tables.cpp.

liblouis translates a whole line, so a character's cells depend on its neighbours. The program
translates a header text as liblouis does for what header texts hold:
  - each character on its own: its cells when lou_translate translates it alone (the cell of "?"
    for a character liblouis does not know);
  - a digit: the number sign before the first digit of a number, the digit as the letters a to j;
  - a letter right behind a digit: as "1" + letter translates (a to j take dot 6 before them);
  - a punctuation mark or symbol: as it translates between a blank, a letter, a digit or
    nothing (the start or end of the text, or another mark) on each side (sixteen forms), which
    tells too whether the blank beside it stays and whether a digit behind it goes on the number
    without a new number sign;
  - two ASCII marks that liblouis translates together otherwise than one after the other ("(?"):
    the cells of the two together;
  - a word (bounded by blanks) that holds one of the table's "compbrl" patterns (a web address,
    "www.", "@", ".com", ...; any case): the begcomp sign and each character in computer Braille,
    as "www." + character translates; a letter right behind a digit as "www.1" + letter does.
"""

import os
import subprocess
import unicodedata

BASISSCHRIFT = "de-g0.utb"
UNICODE_DIS = "unicode.dis"
BRAILLE_BLANK = 0x2800
LETTER_OPCODES = ("lowercase", "uppercase", "letter")
# The neighbours of a punctuation mark, as the probes write them and as their cells begin or end.
# "edge": the start or end of the text, or a character that is none of the others.
SIDES = ("blank", "letter", "digit", "edge")
BEFORE = {"blank": "x ", "letter": "x", "digit": "1", "edge": ""}
AFTER = {"blank": " x", "letter": "x", "digit": "1", "edge": ""}
COMPUTER_PROBE = "www."


class TableError(Exception):
    pass


def table_tokens(tables, name, seen=None):
    """The tokens of each forward rule of a table and the tables it includes, in order."""
    seen = set() if seen is None else seen
    if name in seen:
        return
    seen.add(name)
    with open(os.path.join(tables, name), encoding="utf-8") as file:
        for line in file:
            tokens = line.split()
            if not tokens or tokens[0].startswith("#"):
                continue
            if tokens[0] == "nofor":
                continue
            if tokens[0] == "noback":
                tokens = tokens[1:]
            if tokens and tokens[0] == "include" and len(tokens) >= 2:
                yield from table_tokens(tables, tokens[1], seen)
            elif tokens:
                yield tokens


def parse_character(token):
    if token.startswith("\\x") and len(token) == 6:
        return chr(int(token[2:], 16))
    if len(token) == 1:
        return token
    return None


def parse_dots(token):
    cells = []
    for cell in token.split("-"):
        bits = 0
        for dot in cell if cell != "0" else "":
            bits |= 1 << (int(dot) - 1)
        cells.append(bits)
    return cells


def translate(tables, lines):
    """The cells of each line as lou_translate translates it with de-g0.utb, or None where the
    translation holds liblouis's escape of a character it does not know (dots 7 or 8)."""
    text = "".join(line.replace("\\", "\\\\") + "\n" for line in lines)
    environment = dict(os.environ, LOUIS_TABLEPATH=tables)
    try:
        result = subprocess.run(["lou_translate", "--forward", f"{UNICODE_DIS},{BASISSCHRIFT}"],
                                input=text.encode("utf-8"), capture_output=True, check=False,
                                env=environment)
    except OSError as error:
        raise TableError(f"lou_translate is needed (Debian: liblouis-bin): {error}")
    if result.returncode != 0:
        raise TableError(f"lou_translate with {BASISSCHRIFT} failed: "
                         f"{result.stderr.decode('utf-8', 'replace').strip()}")
    out = result.stdout.decode("utf-8").split("\n")
    if out and out[-1] == "":
        out.pop()
    if len(out) != len(lines):
        raise TableError(f"lou_translate gave {len(out)} lines for {len(lines)}")
    translated = []
    for line in out:
        cells = []
        for shown in line:
            if shown == " ":
                cells.append(0)
            elif BRAILLE_BLANK <= ord(shown) <= BRAILLE_BLANK + 0x3F:
                cells.append(ord(shown) - BRAILLE_BLANK)
            else:
                cells = None
                break
        translated.append(cells)
    return translated


def is_punctuation(c):
    return unicodedata.category(c)[0] in "PS"


class Pool:
    """Cell runs, each sequence stored once: offset << 4 | count."""

    def __init__(self):
        self.cells, self.offsets = [], {}

    def run(self, cells):
        key = tuple(cells)
        if len(key) > 15:
            raise TableError(f"a run of {len(key)} cells; at most 15 fit")
        if key not in self.offsets:
            self.offsets[key] = len(self.cells)
            self.cells.extend(key)
        return self.offsets[key] << 4 | len(key)


def strip(cells, prefix, where):
    if cells[:len(prefix)] != prefix:
        raise TableError(f"{where}: {cells} does not begin with {prefix}")
    return cells[len(prefix):]


def build(tables, candidates):
    """The tables of basisschrift_tables.cpp, as a dict of named values."""
    letters, compbrl, begcomp = set(), set(), None
    for tokens in table_tokens(tables, BASISSCHRIFT):
        if tokens[0] in LETTER_OPCODES and len(tokens) >= 2:
            letters.add(parse_character(tokens[1]))
        elif tokens[0] == "base" and len(tokens) >= 3 and tokens[1] == "uppercase":
            letters.add(parse_character(tokens[2]))
        elif tokens[0] == "compbrl" and len(tokens) >= 2:
            compbrl.add(tokens[1].lower())
        elif tokens[0] == "begcomp" and len(tokens) >= 2 and begcomp is None:
            begcomp = parse_dots(tokens[1])
    if begcomp is None or not compbrl:
        raise TableError(f"{BASISSCHRIFT} has no begcomp sign or no compbrl patterns")

    alone = dict(zip(candidates, translate(tables, candidates)))
    question_mark = alone["?"]
    known = {c for c, cells in alone.items() if cells is not None}
    letters = sorted(c for c in letters if c and c in known and not is_punctuation(c)
                     and ord(c) <= 0xFFFF)
    number_sign, digit_cells = None, []
    for digit in "0123456789":
        cells = alone[digit]
        if cells is None or len(cells) != 2 or number_sign not in (None, cells[0]):
            raise TableError(f"the digit {digit} is not the number sign and one cell: {cells}")
        number_sign = cells[0]
        digit_cells.append(cells[1])
    x = alone["x"]
    one = [number_sign, digit_cells[1]]

    pool = Pool()
    runs = {c: pool.run(alone[c] if c in known else question_mark) for c in candidates}
    unknown = pool.run(question_mark)

    after_digit = []
    for c, cells in zip(letters, translate(tables, ["1" + c for c in letters])):
        form = strip(cells, one, f"1{c}")
        if form != alone[c]:
            after_digit.append((ord(c), pool.run(form)))

    # Single-character compbrl patterns ("@") make the probe a computer word.
    marks = [c for c in candidates if c in known and is_punctuation(c) and c not in compbrl
             and (ord(c) <= 0xFF or 0x2010 <= ord(c) <= 0x205E or 0x20A0 <= ord(c) <= 0x20CF)]
    probes = [BEFORE[b] + c + AFTER[a] for c in marks for b in SIDES for a in SIDES]
    forms = []
    translated = iter(translate(tables, probes))
    for c in marks:
        row = []
        for before in SIDES:
            for after in SIDES:
                probe = BEFORE[before] + c + AFTER[after]
                cells = next(translated)
                if cells is None:
                    raise TableError(f"{probe!r}: no translation")
                prefix = {"blank": x, "letter": x, "digit": one, "edge": []}[before]
                cells = strip(cells, prefix, probe)
                keep_before = keep_after = goes_on = False
                if before == "blank" and cells[:1] == [0]:
                    keep_before, cells = True, cells[1:]
                if after == "digit":
                    if cells[-2:] == one:
                        cells = cells[:-2]
                    elif cells[-1:] == one[1:]:
                        goes_on, cells = True, cells[:-1]
                    else:
                        raise TableError(f"{probe!r}: {cells} does not end with the digit")
                elif after != "edge":
                    if cells[-1:] != x:
                        raise TableError(f"{probe!r}: {cells} does not end with x")
                    cells = cells[:-1]
                    if after == "blank" and cells[-1:] == [0]:
                        keep_after, cells = True, cells[:-1]
                row.append(pool.run(cells) | keep_before << 16 | keep_after << 17 | goes_on << 18)
        forms.append((ord(c), row))

    # Two marks that a rule of their own joins ("(?" as one): translated together, otherwise than
    # one after the other.
    edge = {c: row[15] for c, row in zip(marks, (row for _, row in forms))}
    ascii_marks = [c for c in marks if ord(c) < 0x80]
    pairs = [(a, b) for a in ascii_marks for b in ascii_marks]
    joined = []
    for (a, b), cells in zip(pairs, translate(tables, [a + b for a, b in pairs])):
        apart = []
        for c in (a, b):
            run = edge[c] & 0xFFFF
            apart += pool.cells[(run >> 4):(run >> 4) + (run & 0xF)]
        if cells is not None and cells != apart:
            joined.append((ord(a) << 16 | ord(b), pool.run(cells)))

    prefix = translate(tables, [COMPUTER_PROBE])[0]
    computer_cells = {}
    probed = [c for c in candidates if c in known and c != " "]
    for c, cells in zip(probed, translate(tables, [COMPUTER_PROBE + c for c in probed])):
        if cells is not None and cells[:len(prefix)] == prefix and len(cells) > len(prefix):
            computer_cells[c] = cells[len(prefix):]
    computer = {c: pool.run(cells) for c, cells in computer_cells.items()}
    if prefix[:len(begcomp)] != begcomp:
        raise TableError(f"{COMPUTER_PROBE!r} does not begin with the begcomp sign: {prefix}")
    computer_one = translate(tables, [COMPUTER_PROBE + "1"])[0]
    computer_after_digit = []
    probes = [COMPUTER_PROBE + "1" + c for c in letters]
    for c, cells in zip(letters, translate(tables, probes)):
        form = strip(cells, computer_one, probes[0])
        if form != computer_cells.get(c):
            computer_after_digit.append((ord(c), pool.run(form)))

    latin1 = [runs.get(chr(code), unknown) for code in range(0x100)]
    others = sorted((ord(c), run) for c, run in runs.items() if ord(c) > 0xFF and run != unknown)
    computer_latin1 = [computer.get(chr(code), unknown) for code in range(0x100)]
    computer_others = sorted((ord(c), run) for c, run in computer.items() if ord(c) > 0xFF)
    return {
        "number_sign": number_sign, "digits": digit_cells, "begcomp": begcomp,
        "latin1": latin1, "others": others, "letters": [ord(c) for c in letters],
        "after_digit": after_digit, "forms": forms, "computer_latin1": computer_latin1,
        "computer_others": computer_others, "computer_after_digit": computer_after_digit,
        "compbrl": sorted(compbrl), "joined": joined, "pool": pool.cells,
    }


def cpp_u16(text):
    return 'u"' + "".join(c if " " <= c <= "~" and c not in '"\\' else f"\\u{ord(c):04X}"
                          for c in text) + '"'


def render(tables, version):
    out = []
    add = out.append
    add("// Generated by tools/braille_tables/generate.py; do not edit.")
    add("//")
    add(f"// Source: the liblouis tables of {version}: lou_translate with {BASISSCHRIFT}")
    add("// (German Basisschrift), as tools/braille_tables/basisschrift.py says. A run is")
    add("// offset << 4 | count in kCellPool; the pairs hold code point << 32 | run, ascending. A form")
    add("// holds a run | keeps the blank before << 16 | keeps the blank after << 17 | a digit behind")
    add("// goes on the number << 18; sixteen per mark: before a blank, letter, digit or nothing, times")
    add("// behind the same.")
    add("")
    add('#include "writer/basisschrift_tables.h"')
    add("")
    add("#include <cstddef>")
    add("#include <cstdint>")
    add("#include <iterator>")
    add("")
    add("namespace pgn2dots::writer::basisschrift_tables {")
    add("")
    add("// clang-format off")
    add(f"const BrailleCell kNumberSign = 0x{tables['number_sign']:02X};")
    add("const BrailleCell kDigits[10] = {"
        + ", ".join(f"0x{cell:02X}" for cell in tables["digits"]) + "};")
    add("const BrailleCell kComputerSign[] = {"
        + ", ".join(f"0x{cell:02X}" for cell in tables["begcomp"]) + "};")
    for name, latin1 in (("kLatin1Runs", tables["latin1"]),
                         ("kComputerLatin1Runs", tables["computer_latin1"])):
        add("")
        add(f"const std::uint16_t {name}[256] = {{")
        for row in range(0, 0x100, 8):
            values = ", ".join(f"0x{run:04X}" for run in latin1[row:row + 8])
            add(f"    {values},  // U+{row:04X}")
        add("};")
    for name, pairs in (("kOtherRuns", tables["others"]),
                        ("kComputerOtherRuns", tables["computer_others"]),
                        ("kAfterDigitRuns", tables["after_digit"]),
                        ("kComputerAfterDigitRuns", tables["computer_after_digit"]),
                        ("kJoinedMarkRuns", tables["joined"])):
        add("")
        add(f"const std::uint64_t {name}[] = {{")
        for row in range(0, len(pairs), 4):
            values = ", ".join(f"0x{code:04X}'{run:08X}" for code, run in pairs[row:row + 4])
            add(f"    {values},")
        add("};")
    add("")
    add("const char16_t kLetters[] = {")
    letters = tables["letters"]
    for row in range(0, len(letters), 10):
        add("    " + ", ".join(f"0x{code:04X}" for code in letters[row:row + 10]) + ",")
    add("};")
    add("")
    add("const char16_t kMarks[] = {")
    marks = [code for code, _ in tables["forms"]]
    for row in range(0, len(marks), 10):
        add("    " + ", ".join(f"0x{code:04X}" for code in marks[row:row + 10]) + ",")
    add("};")
    add("")
    add("const std::uint32_t kMarkForms[][16] = {")
    for code, row in tables["forms"]:
        add("    {" + ", ".join(f"0x{form:05X}" for form in row) + f"}},  // U+{code:04X}")
    add("};")
    add("")
    add("const std::u16string_view kComputerPatterns[] = {")
    for pattern in tables["compbrl"]:
        add(f"    {cpp_u16(pattern)},")
    add("};")
    add("")
    add("const BrailleCell kCellPool[] = {")
    pool = tables["pool"]
    for row in range(0, len(pool), 12):
        add("    " + ", ".join(f"0x{cell:02X}" for cell in pool[row:row + 12]) + ",")
    add("};")
    add("// clang-format on")
    add("")
    for name in ("kComputerSign", "kOtherRuns", "kComputerOtherRuns", "kAfterDigitRuns",
                 "kComputerAfterDigitRuns", "kJoinedMarkRuns",
                 "kLetters", "kMarks", "kComputerPatterns"):
        add(f"const std::size_t {name}Count = std::size({name});")
    add("")
    add("}  // namespace pgn2dots::writer::basisschrift_tables")
    return "\n".join(out) + "\n"
