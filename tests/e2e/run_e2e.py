#!/usr/bin/env python3
"""End-to-end cases of pgn2dots, run as a user runs the program.

Every case runs the program once as a real process in a fresh temporary folder (its current
directory), with the files the case creates there, standard input from /dev/null and standard
output captured. The output must match exactly, after a banner that is matched loosely; beeps
show up in it as BEL characters at their exact place (the build the tests run, pgn2dots_traced,
writes each beep so: tests/e2e/beep_trace.cpp); the exit code
must be 0; files named by the case must hold exactly the expected bytes, or must not exist.
Every run has a time limit (--timeout), so that a program that hangs fails its case.

`--threads 1,2,3,8` runs the whole table once per thread count, with PGN2DOTS_THREADS set to it
("default" leaves it unset: the machine's hardware threads); a case's own `env` still applies on
top. The output must be the same for every count, and a failure names the count.

The same table serves every build: `--platform posix` for the native POSIX build and
`--platform windows` for the Windows build under Wine (for example
`--program "wine build-win/Pgn2DotsTraced.exe"`; tests/e2e/run_wine.sh does this in a fresh Wine
prefix, with the helper hold_open.exe). A field that differs by platform holds a
`Differs(posix=..., windows=...)`; a case that exists on one platform only says so in
`platforms`.

Adding a conversion case is one entry in CASES, for example:

    Case("zwei Partien", ["partie.pgn", "partie.txt"],
         show_file_names("partie.pgn", "partie.txt") + lines(...),  # the rest of the run's output
         files={"partie.pgn": Data("zwei_partien.pgn")},         # or the PGN text inline
         expect_files={"partie.txt": Golden("zwei_partien")}),   # or the expected text inline
"""

import argparse
import codecs
import dataclasses
import os
import re
import select
import shlex
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
if os.name == "posix":
    import fcntl
    import pty
    import resource
    import struct
    import termios
    import tty
from typing import Any, Callable, Dict, List, Optional, Union

CRLF = "\r\n"
BEEP = "\a"
PLATFORMS = ("posix", "windows")
NOBODY = 65534  # user and group id of "nobody"


def lines(*texts: str) -> str:
    """Console lines as the program writes them: each text followed by CR LF."""
    return "".join(text + CRLF for text in texts)


def raw_name(data: bytes) -> str:
    """A POSIX file name or argument of exactly these bytes, valid in any encoding or not, in the
    form that Python's file and process calls turn back into the bytes (os.fsdecode)."""
    return os.fsdecode(data) if os.name == "posix" else data.decode("latin-1")


@dataclasses.dataclass(frozen=True)
class Differs:
    """A field of a case whose value differs by platform."""

    posix: Any
    windows: Any


@dataclasses.dataclass(frozen=True)
class Data:
    """The bytes of a file in the test data folder (--data)."""

    name: str


@dataclasses.dataclass(frozen=True)
class Golden:
    """The bytes of an expected output in the golden folder (--golden): <name>.txt."""

    name: str


@dataclasses.dataclass(frozen=True)
class Fifo:
    """A named pipe (POSIX) into which another process writes these contents once the program
    opens it for reading."""

    content: Any


@dataclasses.dataclass(frozen=True)
class Link:
    """A hard or symbolic link to another file of the case."""

    target: str
    symbolic: bool = False


class _Marker:
    def __init__(self, name: str) -> None:
        self.name = name

    def __repr__(self) -> str:
        return self.name


DIRECTORY = _Marker("DIRECTORY")  # in `files`: create an empty directory
# in `files`: a character device node like /dev/null (POSIX; only root may make one, so the case
# is skipped for anyone else)
NULL_DEVICE = _Marker("NULL_DEVICE")
ABSENT = _Marker("ABSENT")  # in `expect_files`: the file must not exist

Content = Union[str, bytes, Data, Golden, Link, _Marker]


@dataclasses.dataclass
class Case:
    """One run of the program and what it must show.

    args:         the program's arguments. "{cwd}" stands for the run's folder as the platform
                  writes it ("/tmp/x" on POSIX, "Z:\\tmp\\x" under Wine), "{sep}" for its path
                  separator, "{drive}" for its drive ("Z:"; Windows only), "{unc}" for its UNC
                  name without the leading "\\\\" (Windows only; under Wine on the share
                  "localhost\\root", which run_wine.sh maps to "/"; on Windows on the
                  administrative share of its drive).
    stdout:       the exact standard output after the banner, lines ended by CR LF, beeps as
                  BEL ("\\a"); "{prog}" stands for the program's own file name, "{cwd}" as above.
    files:        files to create first, in order: name -> text (encoded like the console
                  output of the case's locale), bytes, Data(...), Link(...), Fifo(...) or
                  DIRECTORY.
    expect_files: name -> text, bytes, Golden(...) that the file must hold afterwards, or ABSENT.
    platforms:    "both", "posix" or "windows".
    stdout_prefix: only the start of the output is given.
    locale:       LC_ALL of the run. On POSIX "C" makes the program write Windows-1252 and a UTF-8
                  locale UTF-8; under Wine the output stays Windows-1252, and a UTF-8 locale only
                  lets Wine read non-ASCII arguments and file names, except that a Japanese or
                  Chinese one (ja_JP.UTF-8, zh_CN.UTF-8) makes Wine's ANSI code page 932 or 936.
    modes:        name -> permission bits set after the files are created. Under Wine a file
                  without write bits has the read-only attribute.
    attributes:   name -> file attributes set after the files are created, as the Windows command
                  attrib takes them ("+R +H +S"; Windows only).
    expect_attributes: name -> which of the attributes read-only, hidden and system the file must
                  have afterwards, as attrib shows them ("" for none, "R", "HS", ...); checked on
                  Windows only.
    held_open:    name -> "read" or "write": another process holds the file open for that while
                  the program runs, sharing reading, writing and deleting (Windows only; needs
                  the helper hold_open.exe, given with --hold-open).
    unprivileged: run as the user "nobody" when the tests run as root, so that permissions count
                  (POSIX; under Wine the prefix belongs to the user who runs the suite, and Wine
                  checks the read-only attribute itself, also for root).
    stdout_closed: standard output is a pipe whose reading end is already closed; the program
                  must end with exit code 1 and a report on standard error, or, where `stdout`
                  is given, with exactly that on standard error.
    stdout_head:  standard output is a pipe whose reader takes this many bytes and then closes
                  it, as `| head -c N` does; `stdout` is then what standard error must show.
    console_rows: run on a terminal of this many rows and 80 columns (a console window under
                  Wine) instead of with redirected output: standard input, output and error are
                  the terminal, and a key of `keys` is typed at each prompt "Taste drücken zum
                  Fortsetzen...". The output is read as UTF-8 (give a UTF-8 locale) without the
                  terminal's control sequences and without beeps, which a console sounds
                  instead of showing them.
    env:          more environment variables of the run.
    file_size_limit: the largest file in bytes the program may write (POSIX): a longer write
                  fails, and the program must say so itself (the signal SIGXFSZ is left as it is).
    memory_limit: the address space in bytes the program may take (POSIX; not in a sanitizer
                  build, --sanitized, whose shadow memory needs far more).
    process_limit: the processes and threads its user may have (POSIX, RLIMIT_NPROC; not in a
                  sanitizer build); with `unprivileged` the user "nobody", who has no other.
    expect_modes: name -> permission bits (as os.stat shows them, links followed) that the file or
                  directory must have afterwards; checked where the suite itself runs on POSIX.
    only_listed_files: the folder must hold nothing but the names of `files` and `expect_files`
                  afterwards (no temporary file left behind).
    stdin:        what standard input holds (text, bytes, or a function giving bytes); none: the
                  null device. On POSIX every case also runs with its own temporary folder
                  (TMPDIR), which must be empty again afterwards.
    stdout_bytes: standard output is the converted text ("-" as the output): the bytes it must
                  carry (text, bytes or Golden(...)); `stdout` is then what standard error shows.
    stdin_file:   standard input is this file of the case, as "< name" opens it.
    stdout_file:  standard output is this file of the case, opened as `stdout_mode` says:
                  "append" as ">> name" opens it, "readwrite" as "1<> name" (at its start);
                  `stdout` is then what standard error shows.
    interrupt:    (POSIX) a signal (signal.SIGINT, ...) sent at `interrupt_at`: "spool" once the
                  program has started to read standard input, which is left open; "save" once it
                  has the new output file open. The program must end by the signal and leave no
                  file behind, neither in its folder nor in the temporary folder.
    Contents given as a function (no arguments, returning bytes) are made when the case runs,
    so that large inputs and outputs take no memory before.
    """

    name: str
    args: Any
    stdout: Any
    files: Dict[str, Any] = dataclasses.field(default_factory=dict)
    expect_files: Dict[str, Any] = dataclasses.field(default_factory=dict)
    platforms: str = "both"
    stdout_prefix: bool = False
    locale: str = "C"
    exit_code: Any = 0
    modes: Dict[str, int] = dataclasses.field(default_factory=dict)
    attributes: Dict[str, str] = dataclasses.field(default_factory=dict)
    expect_attributes: Dict[str, str] = dataclasses.field(default_factory=dict)
    held_open: Dict[str, str] = dataclasses.field(default_factory=dict)
    unprivileged: bool = False
    stdout_closed: bool = False
    stdout_head: int = 0
    console_rows: int = 0
    keys: str = ""
    env: Dict[str, str] = dataclasses.field(default_factory=dict)
    file_size_limit: int = 0
    memory_limit: int = 0
    process_limit: int = 0
    expect_modes: Dict[str, int] = dataclasses.field(default_factory=dict)
    only_listed_files: bool = False
    stdin: Any = None
    stdout_bytes: Any = None
    interrupt: int = 0
    interrupt_at: str = "spool"
    stdin_file: str = ""
    stdout_file: str = ""
    stdout_mode: str = "append"


# ---------------------------------------------------------------------------------------------
# The program's texts

def help_screen(beep: bool = False) -> str:
    """The help screen as written to redirected output (no paging), with its beep if any. Each
    switch shows as the platform writes it ("{switch:U}": "/U" on Windows, "-u" on POSIX)."""
    return (BEEP if beep else "") + lines(
        "Es wird eine Schachdatei (.PGN) in Braille-Schachschrift umgewandelt.",
        "",
        "Syntax: {prog} <Indatei> [<Outdatei>] [{switch:U}|{switch:B}] [{switch:?}|{switch:H}]",
        "",
        "Indatei     =  Einzulesende Schachdatei (.PGN).",
        "Outdatei    =  Zu erstellender Dateiname (ohne Angabe: Indatei mit .txt).",
        "Mehrere Indateien, Ordner oder *.pgn: jede wird neben sich umgewandelt.",
        "{switch:?} oder {switch:H}  =  Zeigt diese Hilfe.",
        "{switch:U}          =  Braille-Zellen als Unicode-Braille (UTF-8).",
        "{switch:B}          =  BRF für Prägedrucker: 40 Zellen, 25 Zeilen (.brf).",
        "{switch:W}          =  BRF-Zeilenbreite: {switch:W}{switch_value}32 (20 bis 200 Zellen).",
        "{switch:L}          =  BRF-Seitenlänge: {switch:L}{switch_value}27 (10 bis 200, 0 = ohne Seiten).",
        "",
        "Beispiel: {prog} Test.pgn Test.txt",
        "",
    )


PROMPT = "Taste drücken zum Fortsetzen..."
# The last line in a console window that belongs to the program alone, which Wine gives it.
END_PROMPT = "Taste drücken zum Beenden..."


def help_paged(prompts_before: List[int]) -> str:
    """The help screen on a console, with the key prompt before the given help lines (from 1)."""
    help_lines = help_screen().splitlines(keepends=True)
    return "".join((lines(PROMPT) if number in prompts_before else "") + line
                   for number, line in enumerate(help_lines, start=1))


def unknown_switch(switch: str) -> str:
    return help_screen(beep=True) + lines(f'Der Parameter "{switch}" existiert nicht!')


def refused(message: Any) -> Any:
    """The help screen with its beep, then a refusal's message (a text, or one per platform)."""
    if isinstance(message, Differs):
        return Differs(posix=refused(message.posix), windows=refused(message.windows))
    return help_screen(beep=True) + lines(message)


NO_NAME = help_screen(beep=True) + lines("Es muss mindestens eine Indatei angegeben werden!")
SAME_NAME = BEEP + lines("In- und Outdatei dürfen nicht denselben Namen haben!")


def missing(input_name: str) -> str:
    return BEEP + lines(f'Die Indatei "{input_name}" existiert nicht!')


def empty(input_name: str) -> str:
    return BEEP + lines(f'Die Indatei "{input_name}" ist leer!')


def empty_stream(input_name: str, output_name: str) -> str:
    """Standard input, a device or a pipe that gave no byte: known once it is loaded."""
    return (show_file_names(input_name, output_name) + f'Lade "{input_name}"...' + BEEP
            + lines("Fehler!", f'Die Indatei "{input_name}" ist leer!'))


def show_file_names(input_name: str, output_name: str) -> str:
    return lines(f'Indatei: "{input_name}"', f'Outdatei: "{output_name}"', "")


BANNER = re.compile(
    r"\r\n"
    r"(?P<prog>[^\r\n]+) V1\.01 \(Build \d{8}\)\r\n"
    r"\(c\) Pgn2Dots-Projekt 2019\r\n"
    r"    E-Mail: pgn2dots@example\.org, Internet: https://pgn2dots\.example\.org\r\n"
    r"\r\n"
)

# A small file that passes every check (the check does not read it); it holds no game, since its
# header has no move.
PGN = '[Event "Test"]\n\n1-0\n'


def counted(games: int, skipped: int = 0) -> str:
    """The line that closes a conversion: how many games were written and left out."""
    text = f"{games:,}".replace(",", ".") + (" Partie" if games == 1 else " Partien") + " umgewandelt"
    if skipped:
        text += ", " + f"{skipped:,}".replace(",", ".") + " ohne Züge übersprungen"
    return text + "."


def converted(input_name: str, output_name: str, games: int = 1, skipped: int = 0) -> str:
    """The whole output of a run that converts at least one game."""
    return show_file_names(input_name, output_name) + lines(
        f'Lade "{input_name}"...OK.',
        "Daten bearbeiten...OK.",
        f'Speichere "{output_name}"...OK.',
        f'Die Outdatei "{output_name}" wurde erfolgreich gespeichert!',
        counted(games, skipped))


def batch(*blocks: str, converted: int, files: int) -> str:
    """The output of the batch form: the messages of each file (or missing name) in turn, an empty
    line between them, and the closing count."""
    return CRLF.join(blocks) + lines("", f"{converted} von {files} Dateien umgewandelt.")


def refused_pgn_output(output_name: str) -> str:
    return BEEP + lines(f'Die Outdatei "{output_name}" wäre eine Schachdatei (.pgn): sie wird nicht '
                        "geschrieben!")


DASH_IN_BATCH = BEEP + lines('"-" (Standardein- oder -ausgabe) geht nicht mit mehreren Dateien!')


def no_data(input_name: str, output_name: str) -> str:
    """The whole output of a run whose input holds no complete game."""
    return (show_file_names(input_name, output_name)
            + lines(f'Lade "{input_name}"...OK.', "Daten bearbeiten...Keine Daten!")
            + BEEP + lines("Es wurden keine Daten zum Auswerten gefunden!"))


def load_failed(input_name: str, output_name: str, reason: Any) -> Any:
    if isinstance(reason, Differs):
        return Differs(posix=load_failed(input_name, output_name, reason.posix),
                       windows=load_failed(input_name, output_name, reason.windows))
    return (show_file_names(input_name, output_name) + f'Lade "{input_name}"...' + BEEP
            + lines("Fehler!", f'Die Indatei "{input_name}" konnte nicht geladen werden!',
                    f"Grund: {reason}"))


def save_failed(input_name: str, output_name: str, reason: Any) -> Any:
    if isinstance(reason, Differs):
        return Differs(posix=save_failed(input_name, output_name, reason.posix),
                       windows=save_failed(input_name, output_name, reason.windows))
    return (show_file_names(input_name, output_name)
            + lines(f'Lade "{input_name}"...OK.', "Daten bearbeiten...OK.")
            + f'Speichere "{output_name}"...' + BEEP
            + lines("Fehler!", f'Die Outdatei "{output_name}" konnte nicht gespeichert werden!',
                    f"Grund: {reason}"))


def save_broken_off(input_name: str, output_name: str) -> str:
    """The whole output of a run whose standard output, the output, lost its reader: the
    progress line only ended, no beep, no message."""
    return (show_file_names(input_name, output_name)
            + lines(f'Lade "{input_name}"...OK.', "Daten bearbeiten...OK.", f'Speichere "{output_name}"...'))


def reason(posix: str, windows: str) -> "Differs":
    """The system's words for a failure: the C library's under the C locale, Wine's."""
    return Differs(posix=posix, windows=windows)


CHANGED = "Die Indatei wurde während des Lesens verändert."
INVALID_UTF8_AT_45 = ("Die Datei ist als UTF-8 gekennzeichnet, enthält aber an Byte 45 ungültige "
                      "Zeichen.")
ONE_BYTE_AFTER_UTF16_MARK = ("Die Datei ist als UTF-16 gekennzeichnet, enthält danach aber nur "
                             "ein Byte.")


# One game with umlauts, in every encoding the loader reads, and what it gives.
UMLAUT_PGN = ('[Event "Königsgambit"]\r\n[Site "Lübeck"]\r\n[White "Jörg Weiß"]\r\n'
              '[Black "Łukasz Ćwik"]\r\n[Result "0-1"]\r\n\r\n1. e4 e5 2. f4 Qh4+ 0-1\r\n')
UMLAUT_TXT = ("Jörg Weiß (0) - Łukasz Ćwik (0)\r\nKönigsgambit, Lübeck\r\n"
              "{$, e/ e? ; f/ n>h/_} 0-1\r\n")
UMLAUT_TXT_1252 = UMLAUT_TXT.replace("Ł", "L").replace("Ć", "C").encode("cp1252")
UMLAUT_TXT_UTF8 = b"\xef\xbb\xbf" + UMLAUT_TXT.encode("utf-8")

TAGS = '[Event "E"]\n[White "W"]\n[Black "B"]\n'


def one_game_output(moves: str, result: str = "") -> bytes:
    return f"W (0) - B (0)\r\nE\r\n{{$, e/ {moves}_}} {result}\r\n".encode("cp1252")


def million_games() -> bytes:
    return (TAGS + "1. e4\n").encode() * 1_000_000


def million_games_output() -> bytes:
    return b"\r\n".join([b"W (0) - B (0)\r\nE\r\n{$, e/_} \r\n"] * 1_000_000)


# Games of 20 moves: 30 000 of them, 8 MB, give 7 MB of output; the converting threads take the
# games a few hundred at a time.
LONG_GAME = (TAGS + "\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 "
             "8. c3 O-O 9. h3 Nb8 10. d4 Nbd7\n11. c4 c6 12. cxb5 axb5 13. Nc3 Bb7 14. Bg5 b4 "
             "15. Nb1 h6 16. Bh4 c5 17. dxe5 Nxe4 18. Bxe7 Qxe7 19. exd6 Qf6 20. Nbd2 Nxd6 "
             "1-0\n\n")


def long_games() -> bytes:
    return LONG_GAME.encode() * 30_000


def giant_game() -> bytes:
    """One game of 16 MB of moves, which the output pass holds whole until it ends."""
    return (TAGS + "\n1. e4 ").encode() + b"Nf3 Nf6 " * 2_000_000 + b"1-0\n"


def random_bytes() -> bytes:
    # Deterministic noise without "[", so that no line can be a tag line; no mark at the start.
    state, out = 12345, bytearray()
    for _ in range(1 << 20):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((state >> 16) & 0xFF)
    return b"x" + bytes(out).replace(b"[", b"]")


READ_BLOCK = 1 << 16  # the program reads its input in blocks of this many bytes

# Players and events in the double-byte ANSI code pages of Japanese and Chinese Windows.
JAPANESE = {"Event": "王座戦", "White": "羽生善治", "Black": "谷川浩司"}
CHINESE = {"Event": "全国国际象棋锦标赛", "White": "丁立人", "Black": "王皓"}


def double_byte_game_count(names: Dict[str, str], encoding: str) -> int:
    """How many games double_byte_games writes."""
    game = (f'[Event "{names["Event"]}"]\r\n[White "{names["White"]}"]\r\n'
            f'[Black "{names["Black"]}"]\r\n[Result "1-0"]\r\n\r\n1. e4 e5 1-0\r\n\r\n')
    return READ_BLOCK // len(game.encode(encoding)) + 2


def double_byte_games(names: Dict[str, str], encoding: str) -> List[bytes]:
    """Games in a code page with double-byte characters, behind a comment as long as it takes to
    make the lead byte of a White name's first character the last byte of the first read block;
    and the output they give in that code page."""
    game = (f'[Event "{names["Event"]}"]\r\n[White "{names["White"]}"]\r\n'
            f'[Black "{names["Black"]}"]\r\n[Result "1-0"]\r\n\r\n1. e4 e5 1-0\r\n\r\n')
    data = game.encode(encoding)
    white = data.index(names["White"].encode(encoding))
    comment = b"{" + b"x" * ((READ_BLOCK - 1 - len(b"{}\r\n") - white) % len(data)) + b"}\r\n"
    count = READ_BLOCK // len(data) + 2
    text = data * count
    assert (comment + text)[READ_BLOCK - 1:READ_BLOCK + 1] == names["White"].encode(encoding)[:2]
    output = (f'{names["White"]} (0) - {names["Black"]} (0)\r\n{names["Event"]}\r\n'
              "{$, e/ e?_} 1-0\r\n")
    return [comment + text, CRLF.join([output] * count).encode(encoding)]

# ---------------------------------------------------------------------------------------------
# The cases

CASES: List[Case] = [
    # --- The command-line check, in the order of its checks -----------------------------------
    # 1. help switches: the help screen without a beep, nothing else, nothing converted.
    Case("help /?", ["/?"], help_screen()),
    Case("help /h", ["/h"], help_screen()),
    Case("help /H", ["/H"], help_screen()),
    # On Windows "-" starts no switch: such a word is the one file name, and "-?" a pattern that
    # matches no file.
    Case("help -?", ["-?"], Differs(posix=help_screen(),
                                    windows=batch(missing("-?"), converted=0, files=1)),
         exit_code=Differs(posix=0, windows=1)),
    Case("help -h", ["-h"], Differs(posix=help_screen(), windows=missing("-h.pgn")),
         exit_code=Differs(posix=0, windows=1)),
    Case("help --help", ["--help"], Differs(posix=help_screen(), windows=missing("--help.pgn")),
         exit_code=Differs(posix=0, windows=1)),
    # On a console window the help screen is paged to the window's visible rows.
    Case("console: help in 22 rows, no prompt", ["/?"], help_paged([]), console_rows=22,
         locale="C.UTF-8"),
    Case("console: help in 16 rows, one prompt", ["/?"], help_paged([10]), console_rows=16,
         keys="\r", locale="C.UTF-8"),
    Case("console: help in 8 rows, three prompts", ["/h"], help_paged([2, 7, 12]), console_rows=8,
         keys=" xy", locale="C.UTF-8"),
    Case("help with two valid files", ["x.pgn", "y.txt", "/?"], help_screen(),
         files={"x.pgn": PGN}, expect_files={"y.txt": ABSENT}),
    Case("help /h before two valid files", ["/h", "x.pgn", "y.txt"], help_screen(),
         files={"x.pgn": PGN}, expect_files={"y.txt": ABSENT}),
    Case("only the first switch counts: help", Differs(posix=["-h", "-x"], windows=["/h", "/x"]),
         help_screen()),
    Case("only the first switch counts: unknown", Differs(posix=["-x", "-h"], windows=["/x", "/h"]),
         Differs(posix=unknown_switch("-X"), windows=unknown_switch("/X")), exit_code=1),
    # 2. any other switch: the help screen with a beep, then the switch named.
    Case("unknown switch -x", ["-x"], Differs(posix=unknown_switch("-X"), windows=missing("-x.pgn")),
         exit_code=1),
    Case("unknown switch /x", ["/x"], Differs(posix=missing("/x.pgn"), windows=unknown_switch("/X")),
         exit_code=1),
    Case("unknown switch /hilfe", ["/hilfe"], unknown_switch("/Hilfe"), platforms="windows",
         exit_code=1),
    Case("unknown switch -hilfe", ["-hilfe"], unknown_switch("-Hilfe"), platforms="posix",
         exit_code=1),
    Case("unknown switch --foo", ["--foo"], unknown_switch("--foo"), platforms="posix",
         exit_code=1),
    Case("unknown switch after two valid files", Differs(posix=["x.pgn", "y.txt", "-x"],
                                                         windows=["x.pgn", "y.txt", "/x"]),
         Differs(posix=unknown_switch("-X"), windows=unknown_switch("/X")),
         files={"x.pgn": PGN}, expect_files={"y.txt": ABSENT}, exit_code=1),
    Case("forward slashes make switches on windows", ["C:/Daten/x.pgn", "out.txt"],
         unknown_switch("/Daten"), platforms="windows", exit_code=1),
    Case("a switch glued to a file name on windows", ["x.pgn/x", "y.txt"], unknown_switch("/X"),
         files={"x.pgn": PGN}, platforms="windows", exit_code=1),
    # 3. no file name: the help screen with a beep, then the reason. (Three names and more are
    # the batch form: see "Many files at once" below.)
    Case("no arguments", [], NO_NAME, exit_code=1),
    # On POSIX a blank argument is a name like any other (see "a blank name" below).
    Case("blank arguments do not count", Differs(posix=["x.pgn", ""], windows=["x.pgn", " ", ""]),
         no_data("x.pgn", "x.txt"), files={"x.pgn": PGN}, expect_files={"x.txt": ABSENT},
         exit_code=1),
    # One name, as when a file is dropped on the program: the output goes beside the input, with
    # ".txt" for its extension, and every check runs as with two names.
    Case("one name with its extension", ["v.pgn"], converted("v.pgn", "v.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn")},
         expect_files={"v.txt": Golden("vereinsturnier")}, only_listed_files=True),
    Case("one name without an extension", ["v"], converted("v.pgn", "v.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn")},
         expect_files={"v.txt": Golden("vereinsturnier")}, only_listed_files=True),
    Case("one name of another extension", ["v.alt"], converted("v.alt", "v.txt"),
         files={"v.alt": Data("vereinsturnier.pgn")},
         expect_files={"v.txt": Golden("vereinsturnier")}, only_listed_files=True),
    Case("one name ending in .txt is refused as the output's own", ["n.txt"], SAME_NAME,
         files={"n.txt": Data("vereinsturnier.pgn")},
         expect_files={"n.txt": Data("vereinsturnier.pgn")}, only_listed_files=True, exit_code=1),
    # "-" is standard input or standard output. Standard input goes into a temporary file first,
    # which is gone afterwards however the run ends; with the output on standard output, every
    # message goes to standard error. With "-" the exit status says whether the output came.
    Case("standard input", ["-", "aus.txt"], converted("-", "aus.txt"),
         stdin=Data("vereinsturnier.pgn"), expect_files={"aus.txt": Golden("vereinsturnier")},
         only_listed_files=True),
    Case("standard output", ["v.pgn", "-"], converted("v.pgn", "-"),
         files={"v.pgn": Data("vereinsturnier.pgn")}, stdout_bytes=Golden("vereinsturnier"),
         only_listed_files=True),
    Case("standard input to standard output", ["-", "-"], converted("-", "-", games=2),
         stdin=Data("zwei_partien.pgn"), stdout_bytes=Golden("zwei_partien"),
         only_listed_files=True),
    Case("one name -: from standard input to standard output", ["-"], converted("-", "-", games=2),
         stdin=Data("zwei_partien.pgn"), stdout_bytes=Golden("zwei_partien")),
    Case("standard input empty", ["-", "aus.txt"], empty_stream("-", "aus.txt"), stdin=b"",
         exit_code=1, expect_files={"aus.txt": ABSENT}),
    # Standard input is read into its temporary file as it is loaded; a copy that cannot be made
    # is a load failure like any other.
    Case("standard input that cannot be copied", ["-", "aus.txt"],
         load_failed("-", "aus.txt", "No such file or directory"), stdin=PGN,
         env={"TMPDIR": "/nonexistent-pgn2dots-folder"}, exit_code=1,
         expect_files={"aus.txt": ABSENT}, platforms="posix"),
    Case("no game on standard input: standard output stays empty", ["-", "-"], no_data("-", "-"),
         stdin=PGN, stdout_bytes=b"", exit_code=1),
    Case("a failure with standard input", Differs(posix=["-", "fehlt/aus.txt"],
                                                  windows=["-", "fehlt\\aus.txt"]),
         Differs(posix=save_failed("-", "fehlt/aus.txt", "No such file or directory"),
                 windows=save_failed("-", "fehlt\\aus.txt", "Path not found.")),
         stdin=Data("vereinsturnier.pgn"), exit_code=1),
    # A reader of standard output that has gone (a pager quit early) ends the run quietly: no
    # beep, no message, only exit status 1.
    Case("standard output a closed pipe", ["v.pgn", "-"], save_broken_off("v.pgn", "-"),
         stdout_closed=True, exit_code=1, files={"v.pgn": Data("vereinsturnier.pgn")},
         only_listed_files=True),
    Case("standard output read by head -c 100", ["l.pgn", "-"], save_broken_off("l.pgn", "-"),
         stdout_head=100, exit_code=1, files={"l.pgn": long_games}, only_listed_files=True),
    # A signal that ends the run leaves no file behind: neither standard input's temporary file
    # nor the new output, which has no name until it is complete; an old output stays.
    Case("SIGINT while standard input is read", ["-", "aus.txt"], "", stdin=PGN,
         interrupt=signal.SIGINT, exit_code=-2, expect_files={"aus.txt": ABSENT},
         only_listed_files=True, platforms="posix"),
    Case("SIGTERM while standard input is read", ["-", "aus.txt"], "", stdin=PGN,
         interrupt=signal.SIGTERM, exit_code=-15, expect_files={"aus.txt": ABSENT},
         only_listed_files=True, platforms="posix"),
    Case("SIGINT while the output is saved", ["l.pgn", "aus.txt"], "",
         files={"l.pgn": long_games, "aus.txt": "alt"}, interrupt=signal.SIGINT,
         interrupt_at="save", exit_code=-2, expect_files={"aus.txt": "alt"},
         only_listed_files=True, platforms="posix"),
    Case("SIGTERM while the output is saved", ["l.pgn", "aus.txt"], "",
         files={"l.pgn": long_games, "aus.txt": "alt"}, interrupt=signal.SIGTERM,
         interrupt_at="save", exit_code=-15, expect_files={"aus.txt": "alt"},
         only_listed_files=True, platforms="posix"),
    Case("SIGTERM while standard input's output is saved", ["-", "aus.txt"], "",
         stdin=long_games, interrupt=signal.SIGTERM, interrupt_at="save", exit_code=-15,
         expect_files={"aus.txt": ABSENT}, only_listed_files=True, platforms="posix"),
    # Standard input's copy has no name: not even SIGKILL, which no program can see, leaves it.
    Case("SIGKILL while standard input is read", ["-", "aus.txt"], "", stdin=PGN,
         interrupt=signal.SIGKILL, exit_code=-9, expect_files={"aus.txt": ABSENT},
         only_listed_files=True, platforms="posix"),
    # Every signal whose default ends the process leaves nothing behind, not only the usual four.
    *[Case(f"{signal.Signals(number).name} while {moment}", ["-", "aus.txt"], "",
           stdin=long_games if at == "save" else PGN, interrupt=number, interrupt_at=at,
           exit_code=-number, expect_files={"aus.txt": ABSENT}, only_listed_files=True,
           platforms="posix")
      for number in (signal.SIGUSR1, signal.SIGALRM, signal.SIGXCPU, signal.SIGPROF)
      for at, moment in (("spool", "standard input is read"), ("save", "the output is saved"))],
    # Names of the system for standard input and output, devices and pipes are taken as they
    # are: no extension is added, and a pipe is read like standard input.
    Case("/dev/stdin as the input is standard input", ["/dev/stdin", "aus.txt"],
         converted("/dev/stdin", "aus.txt"), stdin=Data("vereinsturnier.pgn"),
         expect_files={"aus.txt": Golden("vereinsturnier")}, only_listed_files=True,
         platforms="posix"),
    Case("/dev/stdout as the output is standard output", ["v.pgn", "/dev/stdout"],
         converted("v.pgn", "/dev/stdout"), files={"v.pgn": Data("vereinsturnier.pgn")},
         stdout_bytes=Golden("vereinsturnier"), only_listed_files=True, platforms="posix"),
    Case("/dev/null as the output", ["v.pgn", "/dev/null"], converted("v.pgn", "/dev/null"),
         files={"v.pgn": Data("vereinsturnier.pgn")}, only_listed_files=True, platforms="posix"),
    Case("a named pipe as the input", ["partien", "aus.txt"], converted("partien", "aus.txt"),
         files={"partien": Fifo(Data("vereinsturnier.pgn"))},
         expect_files={"aus.txt": Golden("vereinsturnier")}, only_listed_files=True,
         platforms="posix"),
    # 4. the input file must exist (a directory does not count).
    Case("missing input", ["fehlt.pgn", "aus.txt"], missing("fehlt.pgn"),
         expect_files={"aus.txt": ABSENT}, exit_code=1),
    Case("missing input gets .pgn", ["fehlt", "aus"], missing("fehlt.pgn"), exit_code=1),
    Case("input is a directory", ["ordner.pgn", "aus.txt"], missing("ordner.pgn"),
         files={"ordner.pgn": DIRECTORY}, exit_code=1),
    Case("input ending in a full stop keeps its name", ["partie.", "aus.txt"], missing("partie."),
         files={"partie.pgn": PGN}, exit_code=1),
    # Two names that both end with ".pgn" are the batch form (see "Many files at once"), so the
    # cases of the two-name form name inputs of another extension.
    Case("same names, input missing: existence first", ["x.txt", "x.txt"], missing("x.txt"),
         exit_code=1),
    # 5. input and output must not be the same file.
    Case("same name", ["x.txt", "x.txt"], SAME_NAME, files={"x.txt": PGN},
         expect_files={"x.txt": PGN}, exit_code=1),
    # Case counts in POSIX names: there x.txt and X.TXT are two files.
    Case("same name in other case", ["x.txt", "X.TXT"],
         Differs(posix=converted("x.txt", "X.TXT"), windows=SAME_NAME),
         files={"x.txt": Data("vereinsturnier.pgn")},
         expect_files={"x.txt": Data("vereinsturnier.pgn"),
                       "X.TXT": Differs(posix=Golden("vereinsturnier"), windows=ABSENT)},
                       exit_code=Differs(posix=0, windows=1)),
    Case("same name through the current folder", Differs(posix=["x.txt", "./x.txt"],
                                                         windows=["x.txt", ".\\x.txt"]),
         SAME_NAME, files={"x.txt": PGN}, expect_files={"x.txt": PGN}, exit_code=1),
    Case("same name with a .. step", Differs(posix=["x.txt", "sub/../x.txt"],
                                             windows=["x.txt", "sub\\..\\x.txt"]),
         SAME_NAME, files={"x.txt": PGN, "sub": DIRECTORY}, expect_files={"x.txt": PGN},
         exit_code=1),
    Case("same name relative and absolute", ["x.txt", "{cwd}{sep}x.txt"], SAME_NAME,
         files={"x.txt": PGN}, expect_files={"x.txt": PGN}, exit_code=1),
    Case("same name without extensions is no clash", ["x", "x"],
         show_file_names("x.pgn", "x.txt"), files={"x.pgn": PGN}, stdout_prefix=True, exit_code=1),
    Case("hard link to the input", ["x.pgn", "y.txt"], SAME_NAME,
         files={"x.pgn": PGN, "y.txt": Link("x.pgn")}, expect_files={"x.pgn": PGN}, exit_code=1),
    Case("symbolic link to the input", ["x.txt", "y.txt"], SAME_NAME,
         files={"x.txt": PGN, "y.txt": Link("x.txt", symbolic=True)},
         expect_files={"x.txt": PGN}, exit_code=1),
    Case("link to the input's folder", Differs(posix=["x.txt", "l/x.txt"],
                                               windows=["x.txt", "l\\x.txt"]),
         SAME_NAME, files={"x.txt": PGN, "l": Link(".", symbolic=True)},
         expect_files={"x.txt": PGN}, exit_code=1),
    # "l/../x.txt" is "x.txt" when read lexically, but a/b/../x.txt, the input, on the disk.
    Case(".. detour through a link", ["a/x.txt", "l/../x.txt"], SAME_NAME,
         files={"a": DIRECTORY, "a/b": DIRECTORY, "a/x.txt": PGN, "l": Link("a/b", symbolic=True)},
         expect_files={"a/x.txt": PGN, "x.txt": ABSENT}, platforms="posix", exit_code=1),
    # 6. the input file must not be empty.
    Case("empty input", ["leer.pgn", "aus.txt"], empty("leer.pgn"), files={"leer.pgn": b""},
         expect_files={"aus.txt": ABSENT}, exit_code=1),
    Case("empty input without extension", ["leer", "aus"], empty("leer.pgn"),
         files={"leer.pgn": b""}, expect_files={"aus.txt": ABSENT}, exit_code=1),
    Case("a one-byte input passes", ["x.pgn", "aus.txt"], show_file_names("x.pgn", "aus.txt"),
         files={"x.pgn": b"\n"}, stdout_prefix=True, exit_code=1),

    # --- A passing check: the names as typed, with the default extensions ----------------------
    Case("passing check", ["partie.pgn", "liste.txt"], show_file_names("partie.pgn", "liste.txt"),
         files={"partie.pgn": PGN}, stdout_prefix=True, exit_code=1),
    Case("extensions completed", ["partie", "liste"], show_file_names("partie.pgn", "liste.txt"),
         files={"partie.pgn": PGN}, stdout_prefix=True, exit_code=1),
    Case("other extensions kept", ["partie.dat", "liste.brl"],
         show_file_names("partie.dat", "liste.brl"), files={"partie.dat": PGN}, stdout_prefix=True,
         exit_code=1),
    Case("a full stop in a folder name is no extension",
         Differs(posix=["daten.alt/partie", "daten.alt/liste"],
                 windows=["daten.alt\\partie", "daten.alt\\liste"]),
         Differs(posix=show_file_names("daten.alt/partie.pgn", "daten.alt/liste.txt"),
                 windows=show_file_names("daten.alt\\partie.pgn", "daten.alt\\liste.txt")),
         files={"daten.alt": DIRECTORY, "daten.alt/partie.pgn": PGN}, stdout_prefix=True,
         exit_code=1),
    Case("input name ending in a full stop", ["partie.", "liste"],
         show_file_names("partie.", "liste.txt"), files={"partie.": PGN}, stdout_prefix=True,
         platforms="posix", exit_code=1),
    Case("a dash inside a file name", ["my-games.pgn", "my-games"],
         show_file_names("my-games.pgn", "my-games.txt"), files={"my-games.pgn": PGN},
         stdout_prefix=True, exit_code=1),
    Case("absolute input name", ["{cwd}{sep}partie.pgn", "liste"],
         show_file_names("{cwd}{sep}partie.pgn", "liste.txt"), files={"partie.pgn": PGN},
         stdout_prefix=True, exit_code=1),
    Case("a space inside a file name", ["mein spiel.pgn", "liste"],
         show_file_names("mein spiel.pgn", "liste.txt"), files={"mein spiel.pgn": PGN},
         stdout_prefix=True, exit_code=1),
    Case("umlauts in a file name", ["Schäfer.pgn", "Übersicht"],
         show_file_names("Schäfer.pgn", "Übersicht.txt"), files={"Schäfer.pgn": PGN},
         stdout_prefix=True, locale="C.UTF-8", exit_code=1),
    # A console gets the console's code page, a redirected output the ANSI code page.
    # (Under Wine the program has a console window of its own, where two names are two inputs.)
    Case("console: a message with an umlaut",
         Differs(posix=["x.txt", "./x.txt"], windows=["x.txt"]), SAME_NAME,
         files={"x.txt": PGN}, console_rows=25, locale="C.UTF-8", exit_code=1),
    # How the arguments arrive: on Windows the command line is one text, split by the program.
    Case("names with spaces, converted", ["mein spiel.pgn", "meine liste.txt"],
         converted("mein spiel.pgn", "meine liste.txt"),
         files={"mein spiel.pgn": Data("vereinsturnier.pgn")},
         expect_files={"meine liste.txt": Golden("vereinsturnier")}),
    # On POSIX each argument is one name as the shell gave it (see "POSIX names" below).
    Case("a | inside one argument makes two names", ["v.pgn|aus.txt"],
         Differs(posix=missing("v.pgn|aus.txt"), windows=converted("v.pgn", "aus.txt")),
         files={"v.pgn": Data("vereinsturnier.pgn")},
         expect_files={"aus.txt": Differs(posix=ABSENT, windows=Golden("vereinsturnier"))},
         exit_code=Differs(posix=1, windows=0)),
    Case("empty arguments around the names give nothing", ["", "v.pgn", "", "aus.txt", ""],
         converted("v.pgn", "aus.txt"), files={"v.pgn": Data("vereinsturnier.pgn")},
         expect_files={"aus.txt": Golden("vereinsturnier")}),
    Case("a switch inside a quoted name with a space", ["mein spiel.pgn /x", "aus.txt"],
         unknown_switch("/X"), files={"mein spiel.pgn": PGN}, expect_files={"aus.txt": ABSENT},
         platforms="windows", exit_code=1),
    # Path forms.
    Case("absolute names for both files", ["{cwd}{sep}v.pgn", "{cwd}{sep}aus.txt"],
         converted("{cwd}{sep}v.pgn", "{cwd}{sep}aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn")},
         expect_files={"aus.txt": Golden("vereinsturnier")}),
    Case("both files in a subfolder", Differs(posix=["daten/v.pgn", "daten/aus.txt"],
                                              windows=["daten\\v.pgn", "daten\\aus.txt"]),
         Differs(posix=converted("daten/v.pgn", "daten/aus.txt"),
                 windows=converted("daten\\v.pgn", "daten\\aus.txt")),
         files={"daten": DIRECTORY, "daten/v.pgn": Data("vereinsturnier.pgn")},
         expect_files={"daten/aus.txt": Golden("vereinsturnier")}),
    Case("same name with the drive and no folder", ["x.txt", "{drive}x.txt"], SAME_NAME,
         files={"x.txt": PGN}, expect_files={"x.txt": PGN}, platforms="windows", exit_code=1),
    # Windows drops a trailing full stop from a name; on POSIX it is part of another name.
    Case("same name with a trailing full stop", ["x.pgn", "x.pgn."],
         Differs(posix=converted("x.pgn", "x.pgn."), windows=SAME_NAME),
         files={"x.pgn": Data("vereinsturnier.pgn")},
         expect_files={"x.pgn": Data("vereinsturnier.pgn"),
                       "x.pgn.": Differs(posix=Golden("vereinsturnier"), windows=ABSENT)},
                       exit_code=Differs(posix=0, windows=1)),
    Case("same name in other case with umlauts", ["Schäfer.txt", "SCHÄFER.TXT"],
         Differs(posix=converted("Schäfer.txt", "SCHÄFER.TXT"), windows=SAME_NAME),
         files={"Schäfer.txt": UMLAUT_PGN.encode("utf-8")},
         expect_files={"Schäfer.txt": UMLAUT_PGN.encode("utf-8"),
                       "SCHÄFER.TXT": Differs(posix=UMLAUT_TXT_UTF8, windows=ABSENT)},
         locale="C.UTF-8", exit_code=Differs(posix=0, windows=1)),
    # --- POSIX names as the shell gives them: every byte, "|" and blank kept ------------------
    # A name from an old Windows archive is not valid UTF-8: the file is found and written under
    # its own bytes, and the console shows U+FFFD for each byte it cannot show.
    Case("UTF-8 locale: names that are not valid UTF-8", [raw_name(b"m\xfcller")] * 2,
         converted("m\ufffdller.pgn", "m\ufffdller.txt"),
         files={raw_name(b"m\xfcller.pgn"): UMLAUT_PGN.encode("utf-8")},
         expect_files={raw_name(b"m\xfcller.txt"): UMLAUT_TXT_UTF8},
         only_listed_files=True, locale="C.UTF-8", platforms="posix"),
    Case("UTF-8 locale: an output name that is not valid UTF-8",
         ["v.pgn", raw_name(b"aus\xe4\xfc.txt")], converted("v.pgn", "aus\ufffd\ufffd.txt"),
         files={"v.pgn": UMLAUT_PGN.encode("utf-8")},
         expect_files={raw_name(b"aus\xe4\xfc.txt"): UMLAUT_TXT_UTF8},
         only_listed_files=True, locale="C.UTF-8", platforms="posix"),
    Case("C locale: the same name reads as Windows-1252", [raw_name(b"m\xfcller"), "aus"],
         converted("müller.pgn", "aus.txt"),
         files={raw_name(b"m\xfcller.pgn"): Data("vereinsturnier.pgn")},
         expect_files={"aus.txt": Golden("vereinsturnier")}, only_listed_files=True,
         platforms="posix"),
    Case("a | inside a name", ["a|b.pgn", "a|b.txt"], converted("a|b.pgn", "a|b.txt"),
         files={"a|b.pgn": UMLAUT_PGN.encode("utf-8")},
         expect_files={"a|b.txt": UMLAUT_TXT_UTF8}, only_listed_files=True, locale="C.UTF-8",
         platforms="posix"),
    Case("names beginning and ending with a space", [" x.pgn", "y "],
         converted(" x.pgn", "y .txt"), files={" x.pgn": UMLAUT_PGN.encode("utf-8")},
         expect_files={"y .txt": UMLAUT_TXT_UTF8}, only_listed_files=True, locale="C.UTF-8",
         platforms="posix"),
    Case("a blank name", ["x.pgn", " "], converted("x.pgn", " .txt"),
         files={"x.pgn": Data("vereinsturnier.pgn")},
         expect_files={" .txt": Golden("vereinsturnier")}, only_listed_files=True,
         platforms="posix"),
    Case("names in other case, both existing", ["g.txt", "G.TXT"], converted("g.txt", "G.TXT"),
         files={"g.txt": UMLAUT_PGN.encode("utf-8"), "G.TXT": "alt"},
         expect_files={"g.txt": UMLAUT_PGN.encode("utf-8"), "G.TXT": UMLAUT_TXT_UTF8},
         only_listed_files=True, locale="C.UTF-8", platforms="posix"),
    # One file under two names is refused whatever the names look like.
    Case("the input under a name in other case (a hard link)", ["g.txt", "G.TXT"], SAME_NAME,
         files={"g.txt": PGN, "G.TXT": Link("g.txt")}, expect_files={"g.txt": PGN},
         locale="C.UTF-8", platforms="posix", exit_code=1),
    Case("the input under a name in other case (a symbolic link)", ["g.txt", "G.TXT"],
         SAME_NAME, files={"g.txt": PGN, "G.TXT": Link("g.txt", symbolic=True)},
         expect_files={"g.txt": PGN}, locale="C.UTF-8", platforms="posix", exit_code=1),
    Case("output to the NUL device", ["v.pgn", "NUL"], converted("v.pgn", "NUL"),
         files={"v.pgn": Data("vereinsturnier.pgn")},
         expect_files={"NUL": ABSENT, "NUL.txt": ABSENT}, platforms="windows"),
    Case("both files as UNC names", [r"\\{unc}\v.pgn", r"\\{unc}\aus.txt"],
         converted(r"\\{unc}\v.pgn", r"\\{unc}\aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn")},
         expect_files={"aus.txt": Golden("vereinsturnier")}, platforms="windows"),
    Case("same name as a UNC name", ["x.txt", r"\\{unc}\x.txt"], SAME_NAME,
         files={"x.txt": PGN}, expect_files={"x.txt": PGN}, platforms="windows", exit_code=1),
    Case(r"same name as a \\?\UNC\ name", ["x.txt", r"\\?\UNC\{unc}\x.txt"], SAME_NAME,
         files={"x.txt": PGN}, expect_files={"x.txt": PGN}, platforms="windows", exit_code=1),
    Case(r"same name as a \\?\ path", ["x.txt", r"\\?\{cwd}\x.txt"], SAME_NAME,
         files={"x.txt": PGN}, expect_files={"x.txt": PGN}, platforms="windows", exit_code=1),
    Case(r"both files as \\?\ paths", [r"\\?\{cwd}\v.pgn", r"\\?\{cwd}\aus.txt"],
         converted(r"\\?\{cwd}\v.pgn", r"\\?\{cwd}\aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn")},
         expect_files={"aus.txt": Golden("vereinsturnier")}, platforms="windows"),
    Case(r"both files as \\.\ paths", [r"\\.\{cwd}\v.pgn", r"\\.\{cwd}\aus.txt"],
         converted(r"\\.\{cwd}\v.pgn", r"\\.\{cwd}\aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn")},
         expect_files={"aus.txt": Golden("vereinsturnier")}, platforms="windows"),

    # --- Many files at once: the batch form ----------------------------------------------------
    # All names are inputs when there are three or more, when both of two end with ".pgn" (any
    # case), when the only name is a folder, or (Windows) when a name holds "*" or "?". Each input
    # goes into its own output beside it, as with one name; a file that fails does not stop the
    # others; the run ends with the count, and its exit status is 0 only when every file was
    # converted. No output ending with ".pgn" is ever written, in any form.
    # Dropping two files on the program (or "Senden an" with both selected) runs it with their
    # full paths: both are converted, neither is changed.
    Case("batch: two .pgn files dropped", ["{cwd}{sep}a.pgn", "{cwd}{sep}b.pgn"],
         batch(converted("{cwd}{sep}a.pgn", "{cwd}{sep}a.txt"),
               converted("{cwd}{sep}b.pgn", "{cwd}{sep}b.txt", games=2), converted=2, files=2),
         files={"a.pgn": Data("vereinsturnier.pgn"), "b.pgn": Data("zwei_partien.pgn")},
         expect_files={"a.pgn": Data("vereinsturnier.pgn"), "b.pgn": Data("zwei_partien.pgn"),
                       "a.txt": Golden("vereinsturnier"), "b.txt": Golden("zwei_partien")},
         only_listed_files=True),
    Case("batch: two .pgn names in other case", ["a.PGN", "b.Pgn"],
         batch(converted("a.PGN", "a.txt"), converted("b.Pgn", "b.txt", games=2), converted=2, files=2),
         files={"a.PGN": Data("vereinsturnier.pgn"), "b.Pgn": Data("zwei_partien.pgn")},
         expect_files={"a.PGN": Data("vereinsturnier.pgn"), "b.Pgn": Data("zwei_partien.pgn"),
                       "a.txt": Golden("vereinsturnier"), "b.txt": Golden("zwei_partien")},
         only_listed_files=True),
    # Names are completed as with one name: "b" is b.pgn, "c.alt" keeps its extension.
    Case("batch: three names", ["a.pgn", "b", "c.alt"],
         batch(converted("a.pgn", "a.txt"), converted("b.pgn", "b.txt", games=2),
               converted("c.alt", "c.txt"), converted=3, files=3),
         files={"a.pgn": Data("vereinsturnier.pgn"), "b.pgn": Data("zwei_partien.pgn"),
                "c.alt": Data("vereinsturnier.pgn")},
         expect_files={"a.txt": Golden("vereinsturnier"), "b.txt": Golden("zwei_partien"),
                       "c.txt": Golden("vereinsturnier")}, only_listed_files=True),
    # A folder stands for the files directly in it whose names end with ".pgn" in any case, in
    # name order; another file and a subfolder with its own .pgn file stay as they are.
    Case("batch: a folder", ["daten"],
         batch(converted("daten{sep}A.PGN", "daten{sep}A.txt"),
               converted("daten{sep}b.pgn", "daten{sep}b.txt", games=2), converted=2, files=2),
         files={"daten": DIRECTORY, "daten/b.pgn": Data("zwei_partien.pgn"),
                "daten/A.PGN": Data("vereinsturnier.pgn"), "daten/c.dat": Data("zwei_partien.pgn"),
                "daten/d": DIRECTORY, "daten/d/e.pgn": PGN},
         expect_files={"daten/A.txt": Golden("vereinsturnier"), "daten/b.txt": Golden("zwei_partien"),
                       "daten/A.PGN": Data("vereinsturnier.pgn"),
                       "daten/b.pgn": Data("zwei_partien.pgn"),
                       "daten/c.dat": Data("zwei_partien.pgn"), "daten/d/e.pgn": PGN},
         only_listed_files=True),
    Case("batch: a folder given with its separator, with the BRF switch",
         Differs(posix=["-b", "daten/"], windows=["/B", "daten\\"]),
         batch(converted("daten{sep}p.pgn", "daten{sep}p.brf", games=3), converted=1, files=1),
         files={"daten": DIRECTORY, "daten/p.pgn": Data("../../examples/partien.pgn")},
         expect_files={"daten/p.brf": Golden("partien_brf")}, only_listed_files=True),
    Case("batch: a folder without a .pgn file", ["leer"],
         BEEP + lines('Der Ordner "leer" enthält keine Schachdatei (.pgn)!')
         + lines("", "0 von 0 Dateien umgewandelt."),
         files={"leer": DIRECTORY, "leer/notiz.txt": "Notiz"}, exit_code=1,
         expect_files={"leer/notiz.txt": "Notiz"}, only_listed_files=True),
    Case("batch: the current folder", ["."],
         batch(converted(".{sep}a.pgn", ".{sep}a.txt"), converted=1, files=1),
         files={"a.pgn": Data("vereinsturnier.pgn"), "x.alt": Data("zwei_partien.pgn")},
         expect_files={"a.txt": Golden("vereinsturnier"), "x.txt": ABSENT},
         only_listed_files=True),
    # A missing name or a file that fails is reported, and the others are converted all the
    # same; the exit status says that not every file was.
    Case("batch: a missing file among three", ["a.pgn", "fehlt.pgn", "b.pgn"],
         batch(converted("a.pgn", "a.txt"), missing("fehlt.pgn"), converted("b.pgn", "b.txt", games=2),
               converted=2, files=3),
         files={"a.pgn": Data("vereinsturnier.pgn"), "b.pgn": Data("zwei_partien.pgn")},
         expect_files={"a.txt": Golden("vereinsturnier"), "b.txt": Golden("zwei_partien"),
                       "fehlt.txt": ABSENT}, exit_code=1, only_listed_files=True),
    Case("batch: a file without a game among others", ["k.pgn", "a.pgn", "leer.pgn"],
         batch(no_data("k.pgn", "k.txt"), converted("a.pgn", "a.txt"),
               show_file_names("leer.pgn", "leer.txt") + empty("leer.pgn"), converted=1, files=3),
         files={"k.pgn": "1. e4 e5\n", "a.pgn": Data("vereinsturnier.pgn"), "leer.pgn": b""},
         expect_files={"a.txt": Golden("vereinsturnier"), "k.txt": ABSENT, "leer.txt": ABSENT},
         exit_code=1, only_listed_files=True),
    # A second name ending with ".pgn" is never an output: a missing one is a missing input.
    Case("batch: a .pgn name that does not exist is never created", ["a.pgn", "neu.PGN"],
         batch(converted("a.pgn", "a.txt"), missing("neu.PGN"), converted=1, files=2),
         files={"a.pgn": Data("vereinsturnier.pgn")},
         expect_files={"a.txt": Golden("vereinsturnier"), "neu.PGN": ABSENT}, exit_code=1,
         only_listed_files=True),
    Case("batch: a name without extension and a .pgn name", ["a", "b.pgn"],
         batch(converted("a.pgn", "a.txt"), converted("b.pgn", "b.txt", games=2), converted=2, files=2),
         files={"a.pgn": Data("vereinsturnier.pgn"), "b.pgn": Data("zwei_partien.pgn")},
         expect_files={"a.txt": Golden("vereinsturnier"), "b.txt": Golden("zwei_partien"),
                       "b.pgn": Data("zwei_partien.pgn")}, only_listed_files=True),
    # The two-name form stays as it was: a .pgn file and any other name.
    Case("batch: not for an input and an output", ["a.pgn", "b.txt"],
         converted("a.pgn", "b.txt"), files={"a.pgn": Data("vereinsturnier.pgn")},
         expect_files={"b.txt": Golden("vereinsturnier")}, only_listed_files=True),
    Case("batch: the BRF switch", Differs(posix=["-b", "p.pgn", "q.pgn"],
                                          windows=["/B", "p.pgn", "q.pgn"]),
         batch(converted("p.pgn", "p.brf", games=3), converted("q.pgn", "q.brf", games=3), converted=2, files=2),
         files={"p.pgn": Data("../../examples/partien.pgn"),
                "q.pgn": Data("../../examples/partien.pgn")},
         expect_files={"p.brf": Golden("partien_brf"), "q.brf": Golden("partien_brf")},
         only_listed_files=True),
    Case("batch: the Unicode switch", Differs(posix=["--unicode", "p.pgn", "q.pgn"],
                                              windows=["/U", "p.pgn", "q.pgn"]),
         batch(converted("p.pgn", "p.txt", games=3), converted("q.pgn", "q.txt", games=3), converted=2, files=2),
         files={"p.pgn": Data("../../examples/partien.pgn"),
                "q.pgn": Data("../../examples/partien.pgn")},
         expect_files={"p.txt": Golden("partien_unicode"), "q.txt": Golden("partien_unicode")},
         only_listed_files=True),
    # A file named twice, also under another spelling or through a link, is converted once.
    Case("batch: the same file named twice", ["a.pgn", "a.pgn"],
         batch(converted("a.pgn", "a.txt"), converted=1, files=1),
         files={"a.pgn": Data("vereinsturnier.pgn")},
         expect_files={"a.txt": Golden("vereinsturnier")}, only_listed_files=True),
    Case("batch: the same file under other names",
         Differs(posix=["a.pgn", "./a.pgn", "l.pgn", "{cwd}/a.pgn"],
                 windows=["a.pgn", ".\\a.pgn", "A.PGN", "l.pgn", "{cwd}\\a.pgn"]),
         batch(converted("a.pgn", "a.txt"), converted=1, files=1),
         files={"a.pgn": Data("vereinsturnier.pgn"), "l.pgn": Link("a.pgn", symbolic=True)},
         expect_files={"a.txt": Golden("vereinsturnier"), "l.txt": ABSENT},
         only_listed_files=True),
    Case("batch: a missing file named twice", ["fehlt.pgn", "fehlt", "a.pgn"],
         batch(missing("fehlt.pgn"), converted("a.pgn", "a.txt"), converted=1, files=2),
         files={"a.pgn": Data("vereinsturnier.pgn")},
         expect_files={"a.txt": Golden("vereinsturnier")}, exit_code=1, only_listed_files=True),
    # An output is never a file that the run reads, nor one that another input wrote.
    Case("batch: an output that is another input", ["a.pgn", "a.txt", "b.pgn"],
         batch(show_file_names("a.pgn", "a.txt")
               + BEEP + lines('Die Outdatei "a.txt" ist eine der Indateien!'),
               show_file_names("a.txt", "a.txt") + SAME_NAME,
               converted("b.pgn", "b.txt", games=2), converted=1, files=3),
         files={"a.pgn": Data("vereinsturnier.pgn"), "a.txt": Data("zwei_partien.pgn"),
                "b.pgn": Data("zwei_partien.pgn")},
         expect_files={"a.txt": Data("zwei_partien.pgn"), "b.txt": Golden("zwei_partien")},
         exit_code=1, only_listed_files=True),
    Case("batch: two inputs that give one output", ["a.pgn", "a.alt", "b.pgn"],
         batch(converted("a.pgn", "a.txt"),
               show_file_names("a.alt", "a.txt")
               + BEEP + lines('Die Outdatei "a.txt" wurde schon aus einer anderen Indatei '
                              "geschrieben!"),
               converted("b.pgn", "b.txt", games=2), converted=2, files=3),
         files={"a.pgn": Data("vereinsturnier.pgn"), "a.alt": Data("zwei_partien.pgn"),
                "b.pgn": Data("zwei_partien.pgn")},
         expect_files={"a.txt": Golden("vereinsturnier"), "b.txt": Golden("zwei_partien")},
         exit_code=1, only_listed_files=True),
    Case("batch: no - among many names", ["a.pgn", "b.pgn", "-"], DASH_IN_BATCH,
         files={"a.pgn": PGN, "b.pgn": PGN}, exit_code=1, only_listed_files=True),
    # Wildcards: on Windows the program expands "*" and "?" in a name's last part itself, in name
    # order; on POSIX the shell has expanded them, and a name is taken as it is.
    Case("batch: *.pgn", ["*.pgn"],
         Differs(posix=missing("*.pgn"),
                 windows=batch(converted("a.pgn", "a.txt"), converted("B.PGN", "B.txt", games=2),
                               converted=2, files=2)),
         files={"a.pgn": Data("vereinsturnier.pgn"), "B.PGN": Data("zwei_partien.pgn"),
                "c.pgnx": PGN, "d.txt": "Notiz", "e": DIRECTORY, "e/f.pgn": PGN},
         expect_files={"a.txt": Differs(posix=ABSENT, windows=Golden("vereinsturnier")),
                       "B.txt": Differs(posix=ABSENT, windows=Golden("zwei_partien")),
                       "d.txt": "Notiz", "e/f.pgn": PGN},
         only_listed_files=True, exit_code=Differs(posix=1, windows=0)),
    Case("batch: ?.pgn", ["?.pgn"],
         batch(converted("a.pgn", "a.txt"), converted("b.pgn", "b.txt", games=2), converted=2, files=2),
         files={"b.pgn": Data("zwei_partien.pgn"), "a.pgn": Data("vereinsturnier.pgn"),
                "ab.pgn": PGN},
         expect_files={"a.txt": Golden("vereinsturnier"), "b.txt": Golden("zwei_partien")},
         only_listed_files=True, platforms="windows"),
    Case("batch: a pattern that matches nothing", ["*.xyz", "a.pgn"],
         batch(missing("*.xyz"), converted("a.pgn", "a.txt"), converted=1, files=2),
         files={"a.pgn": Data("vereinsturnier.pgn")},
         expect_files={"a.txt": Golden("vereinsturnier")}, exit_code=1, only_listed_files=True,
         platforms="windows"),
    Case("batch: a folder and a pattern", ["daten\\p*.pgn"],
         batch(converted("daten\\p1.pgn", "daten\\p1.txt"),
               converted("daten\\P2.pgn", "daten\\P2.txt", games=2), converted=2, files=2),
         files={"daten": DIRECTORY, "daten/p1.pgn": Data("vereinsturnier.pgn"),
                "daten/P2.pgn": Data("zwei_partien.pgn"), "daten/q.pgn": PGN},
         expect_files={"daten/p1.txt": Golden("vereinsturnier"),
                       "daten/P2.txt": Golden("zwei_partien")},
         only_listed_files=True, platforms="windows"),
    Case("batch: a full path with a pattern", ["{cwd}\\daten\\*.pgn"],
         batch(converted("{cwd}\\daten\\p.pgn", "{cwd}\\daten\\p.txt"), converted=1,
               files=1),
         files={"daten": DIRECTORY, "daten/p.pgn": Data("vereinsturnier.pgn")},
         expect_files={"daten/p.txt": Golden("vereinsturnier")}, only_listed_files=True,
         platforms="windows"),
    # A pattern that matches a folder stands for the folder's .pgn files, as a folder name does.
    Case("batch: a pattern that matches a folder", ["d*"],
         batch(converted("daten\\p.pgn", "daten\\p.txt"), converted=1, files=1),
         files={"daten": DIRECTORY, "daten/p.pgn": Data("vereinsturnier.pgn")},
         expect_files={"daten/p.txt": Golden("vereinsturnier")}, only_listed_files=True,
         platforms="windows"),
    # In a console window of its own (started from Explorer) the program waits once, at the end.
    Case("console: batch waits once at the end", ["a.pgn", "b.pgn"],
         batch(converted("a.pgn", "a.txt"), converted("b.pgn", "b.txt", games=2), converted=2, files=2),
         files={"a.pgn": Data("vereinsturnier.pgn"), "b.pgn": Data("zwei_partien.pgn")},
         console_rows=25, locale="C.UTF-8"),
    # No output ending with ".pgn" is written in the forms with one or two names either.
    Case("a .pgn output after another input is refused", ["a.alt", "b.pgn"],
         refused_pgn_output("b.pgn"), files={"a.alt": PGN, "b.pgn": "alt"},
         expect_files={"b.pgn": "alt"}, only_listed_files=True, exit_code=1),
    Case("a .pgn output after standard input is refused", ["-", "neu.pgn"],
         refused_pgn_output("neu.pgn"), stdin=PGN, exit_code=1,
         expect_files={"neu.pgn": ABSENT}),
    # Windows drops a full stop at a name's end: "b.pgn." would be b.pgn.
    Case("a .pgn output with a trailing full stop", ["a.pgn", "b.pgn."],
         Differs(posix=converted("a.pgn", "b.pgn."), windows=refused_pgn_output("b.pgn.")),
         files={"a.pgn": Data("vereinsturnier.pgn"), "b.pgn": "alt"},
         expect_files={"b.pgn": "alt",
                       "b.pgn.": Differs(posix=Golden("vereinsturnier"), windows=ABSENT)},
         only_listed_files=True, exit_code=Differs(posix=0, windows=1)),
    # On Windows "b.pgn:braille.txt" is a stream of b.pgn: written into the chess file.
    Case("a named stream of a .pgn file as the output", ["a.pgn", "b.pgn:braille.txt"],
         refused_pgn_output("b.pgn:braille.txt"),
         files={"a.pgn": Data("vereinsturnier.pgn"), "b.pgn": "alt"},
         expect_files={"b.pgn": "alt"}, only_listed_files=True, platforms="windows", exit_code=1),
    # On POSIX an output that is a symbolic link is written where it leads: never to a .pgn file.
    Case("an output that is a link to a .pgn file", ["a.pgn", "aus.txt"],
         refused_pgn_output("aus.txt"),
         files={"a.pgn": Data("vereinsturnier.pgn"), "b.pgn": "alt",
                "aus.txt": Link("b.pgn", symbolic=True)},
         expect_files={"b.pgn": "alt"}, only_listed_files=True, platforms="posix", exit_code=1),

    # --- Output hazards: nothing is written that the user did not name -------------------------
    # Standard output that is the input (or any input of a batch) takes nothing, neither the text
    # nor a message: the run is refused on standard error, told by the identity of the open file.
    Case("standard output appends to the input", ["app.pgn", "-"], SAME_NAME,
         files={"app.pgn": Data("vereinsturnier.pgn")}, stdout_file="app.pgn",
         expect_files={"app.pgn": Data("vereinsturnier.pgn")}, only_listed_files=True,
         exit_code=1),
    Case("standard output opened read-write on the input", ["rw.pgn", "-"], SAME_NAME,
         files={"rw.pgn": Data("vereinsturnier.pgn")}, stdout_file="rw.pgn",
         stdout_mode="readwrite", expect_files={"rw.pgn": Data("vereinsturnier.pgn")},
         only_listed_files=True, exit_code=1),
    Case("standard input and standard output are one file", ["-", "-"], SAME_NAME,
         files={"v.pgn": Data("vereinsturnier.pgn")}, stdin_file="v.pgn", stdout_file="v.pgn",
         expect_files={"v.pgn": Data("vereinsturnier.pgn")}, only_listed_files=True,
         exit_code=1),
    Case("the messages would append to the input", ["v.pgn", "aus.txt"], SAME_NAME,
         files={"v.pgn": Data("vereinsturnier.pgn")}, stdout_file="v.pgn",
         expect_files={"v.pgn": Data("vereinsturnier.pgn"), "aus.txt": ABSENT},
         only_listed_files=True, exit_code=1),
    Case("standard output appends to an input of a batch", ["a.pgn", "b.pgn"], SAME_NAME,
         files={"a.pgn": Data("vereinsturnier.pgn"), "b.pgn": Data("zwei_partien.pgn")},
         stdout_file="b.pgn", expect_files={"b.pgn": Data("zwei_partien.pgn")},
         only_listed_files=True, exit_code=1),
    Case("standard output appends to a file that is no input", ["v.pgn", "-"],
         converted("v.pgn", "-"), files={"v.pgn": Data("vereinsturnier.pgn"), "log.txt": ""},
         stdout_file="log.txt", expect_files={"log.txt": Golden("vereinsturnier")},
         only_listed_files=True),
    # An output the program names itself (one name, the batch form) is written only as a file of
    # its own: a link planted at that name, a device or a pipe is refused, and nothing waits.
    Case("a link at the name beside the input", ["d/a.pgn"],
         BEEP
         + lines('Die Outdatei "d/a.txt" ist ein symbolischer Link: sie wird nicht geschrieben!'),
         files={"d": DIRECTORY, "d/a.pgn": Data("vereinsturnier.pgn"), "victim.conf": "geheim",
                "d/a.txt": Link("../victim.conf", symbolic=True)},
         expect_files={"victim.conf": "geheim"}, only_listed_files=True, exit_code=1,
         platforms="posix"),
    Case("a link at a name the batch derives", ["d"],
         batch(show_file_names("d/a.pgn", "d/a.txt") + BEEP
               + lines('Die Outdatei "d/a.txt" ist ein symbolischer Link: sie wird nicht '
                       "geschrieben!"),
               converted("d/b.pgn", "d/b.txt"), converted=1, files=2),
         files={"d": DIRECTORY, "d/a.pgn": Data("vereinsturnier.pgn"),
                "d/b.pgn": Data("vereinsturnier.pgn"), "victim.conf": "geheim",
                "d/a.txt": Link("../victim.conf", symbolic=True)},
         expect_files={"victim.conf": "geheim", "d/b.txt": Golden("vereinsturnier")},
         only_listed_files=True, exit_code=1, platforms="posix"),
    Case("a named pipe at the name beside the input", ["d/a.pgn"],
         BEEP
         + lines('Die Outdatei "d/a.txt" ist ein Gerät oder eine Pipe: sie wird nicht '
                 "geschrieben!"),
         files={"d": DIRECTORY, "d/a.pgn": Data("vereinsturnier.pgn"), "d/a.txt": Fifo(b"")},
         only_listed_files=True, exit_code=1, platforms="posix"),
    Case("a device at the name beside the input", ["d/a.pgn"],
         BEEP + lines('Die Outdatei "d/a.txt" ist ein Gerät oder eine Pipe: sie wird nicht '
                      "geschrieben!"),
         files={"d": DIRECTORY, "d/a.pgn": Data("vereinsturnier.pgn"), "d/a.txt": NULL_DEVICE},
         expect_files={"d/a.txt": b""}, only_listed_files=True, exit_code=1, platforms="posix"),
    Case("a named pipe at a name the batch derives", ["d/a.pgn", "d/b.pgn"],
         batch(show_file_names("d/a.pgn", "d/a.txt") + BEEP
               + lines('Die Outdatei "d/a.txt" ist ein Gerät oder eine Pipe: sie wird nicht '
                       "geschrieben!"),
               converted("d/b.pgn", "d/b.txt"), converted=1, files=2),
         files={"d": DIRECTORY, "d/a.pgn": Data("vereinsturnier.pgn"), "d/a.txt": Fifo(b""),
                "d/b.pgn": Data("vereinsturnier.pgn")},
         expect_files={"d/b.txt": Golden("vereinsturnier")}, only_listed_files=True,
         exit_code=1, platforms="posix"),
    Case("a link the user names is followed", ["v.pgn", "l.txt"], converted("v.pgn", "l.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn"), "ziel.txt": "alt",
                "l.txt": Link("ziel.txt", symbolic=True)},
         expect_files={"ziel.txt": Golden("vereinsturnier")}, only_listed_files=True,
         platforms="posix"),
    # Duplicates of a batch are told by the file's identity alone: "x/../a.pgn" through a linked
    # folder is another file than "./a.pgn", though its text reads the same.
    Case("a batch takes a .. step through a linked folder as it leads", ["a.pgn", "x/../a.pgn"],
         batch(converted("a.pgn", "a.txt"), converted("x/../a.pgn", "x/../a.txt", games=2),
               converted=2, files=2),
         files={"a.pgn": Data("vereinsturnier.pgn"), "sub": DIRECTORY, "sub/tief": DIRECTORY,
                "sub/a.pgn": Data("zwei_partien.pgn"), "x": Link("sub/tief", symbolic=True)},
         expect_files={"a.txt": Golden("vereinsturnier"), "sub/a.txt": Golden("zwei_partien")},
         only_listed_files=True, platforms="posix"),
    Case("a folder that cannot be read says why", ["zu"],
         BEEP + lines('Der Ordner "zu" konnte nicht gelesen werden!', "Grund: Permission denied",
                      "", "0 von 0 Dateien umgewandelt."),
         files={"zu": DIRECTORY}, modes={"zu": 0}, unprivileged=True, exit_code=1,
         platforms="posix"),
    # Dropped onto the program in Explorer (a console window of its own), every name is an input:
    # the other file is read, never replaced.
    Case("a drop of a PGN file with another file", ["p.pgn", "Brief.docx"],
         batch(converted("p.pgn", "p.txt"), no_data("Brief.docx", "Brief.txt"), converted=1,
               files=2),
         files={"p.pgn": Data("vereinsturnier.pgn"), "Brief.docx": b"PK\x03\x04 Brief"},
         expect_files={"p.txt": Golden("vereinsturnier"), "Brief.docx": b"PK\x03\x04 Brief",
                       "Brief.txt": ABSENT},
         console_rows=200, locale="C.UTF-8", exit_code=1, platforms="windows"),
    Case("a drop of a PGN file with a folder", ["p.pgn", "ordner"],
         batch(converted("p.pgn", "p.txt"), converted("ordner\\q.pgn", "ordner\\q.txt"),
               converted=2, files=2),
         files={"p.pgn": Data("vereinsturnier.pgn"), "ordner": DIRECTORY,
                "ordner/q.pgn": Data("vereinsturnier.pgn")},
         expect_files={"p.txt": Golden("vereinsturnier"),
                       "ordner/q.txt": Golden("vereinsturnier")},
         console_rows=200, locale="C.UTF-8", platforms="windows"),
    Case("two names from a console stay input and output", ["p.pgn", "aus.dat"],
         converted("p.pgn", "aus.dat"), files={"p.pgn": Data("vereinsturnier.pgn")},
         expect_files={"aus.dat": Golden("vereinsturnier")}, only_listed_files=True),

    # --- Conversion -------------------------------------------------------------------------
    Case("worked example: comment, variation, two lines of movetext",
         ["vereinsturnier.pgn", "aus.txt"], converted("vereinsturnier.pgn", "aus.txt"),
         files={"vereinsturnier.pgn": Data("vereinsturnier.pgn")},
         expect_files={"aus.txt": Golden("vereinsturnier"), "vereinsturnier.pgn":
                       Data("vereinsturnier.pgn")}),
    Case("worked example: two games", ["zwei", "zwei"], converted("zwei.pgn", "zwei.txt", games=2),
         files={"zwei.pgn": Data("zwei_partien.pgn")},
         expect_files={"zwei.txt": Golden("zwei_partien")}),
    Case("shipped example", ["partien.pgn", "partien.txt"],
         converted("partien.pgn", "partien.txt", games=3),
         files={"partien.pgn": Data("../../examples/partien.pgn")},
         expect_files={"partien.txt": Golden("../../examples/partien")}),
    # A download that broke off inside the last character is still read as UTF-8.
    Case("UTF-8 without a mark, cut off inside its last character", ["u.pgn", "u.txt"],
         converted("u.pgn", "u.txt", games=1, skipped=1),
         files={"u.pgn": (UMLAUT_PGN + '[Event "M').encode("utf-8") + "ü".encode("utf-8")[:1]},
         expect_files={"u.txt": UMLAUT_TXT_1252}),
    Case("input with a UTF-8 mark", ["u.pgn", "u.txt"], converted("u.pgn", "u.txt"),
         files={"u.pgn": b"\xef\xbb\xbf" + UMLAUT_PGN.encode("utf-8")},
         expect_files={"u.txt": UMLAUT_TXT_1252}),
    Case("input in UTF-16 LE", ["u.pgn", "u.txt"], converted("u.pgn", "u.txt"),
         files={"u.pgn": b"\xff\xfe" + UMLAUT_PGN.encode("utf-16-le")},
         expect_files={"u.txt": UMLAUT_TXT_1252}),
    Case("input in UTF-16 BE", ["u.pgn", "u.txt"], converted("u.pgn", "u.txt"),
         files={"u.pgn": b"\xfe\xff" + UMLAUT_PGN.encode("utf-16-be")},
         expect_files={"u.txt": UMLAUT_TXT_1252}),
    # UTF-16 without a mark is told by the zero bytes of its first lines.
    Case("input in UTF-16 LE without a mark", ["u.pgn", "u.txt"], converted("u.pgn", "u.txt"),
         files={"u.pgn": UMLAUT_PGN.encode("utf-16-le")},
         expect_files={"u.txt": UMLAUT_TXT_1252}),
    Case("input in UTF-16 BE without a mark", ["u.pgn", "u.txt"], converted("u.pgn", "u.txt"),
         files={"u.pgn": UMLAUT_PGN.encode("utf-16-be")},
         expect_files={"u.txt": UMLAUT_TXT_1252}),
    Case("input in the ANSI code page 1252", ["u.pgn", "u.txt"], converted("u.pgn", "u.txt"),
         files={"u.pgn": UMLAUT_PGN.replace("Ł", "L").replace("Ć", "C").encode("cp1252")},
         expect_files={"u.txt": UMLAUT_TXT_1252}),
    Case("UTF-8 locale: input without a mark, output with one", ["u.pgn", "u.txt"],
         converted("u.pgn", "u.txt"), files={"u.pgn": UMLAUT_PGN.encode("utf-8")},
         expect_files={"u.txt": UMLAUT_TXT_UTF8}, locale="C.UTF-8", platforms="posix"),
    Case("UTF-8 locale: input in UTF-16", ["u.pgn", "u.txt"], converted("u.pgn", "u.txt"),
         files={"u.pgn": b"\xff\xfe" + UMLAUT_PGN.encode("utf-16-le")},
         expect_files={"u.txt": UMLAUT_TXT_UTF8}, locale="C.UTF-8", platforms="posix"),
    Case("lines ending in CR only", ["cr.pgn", "cr.txt"], converted("cr.pgn", "cr.txt"),
         files={"cr.pgn": b"\xff\xfe" + UMLAUT_PGN.replace("\r\n", "\r").encode("utf-16-le")},
         expect_files={"cr.txt": UMLAUT_TXT_1252}),
    Case("lines ending in LF only", ["lf.pgn", "lf.txt"], converted("lf.pgn", "lf.txt"),
         files={"lf.pgn": b"\xef\xbb\xbf" + UMLAUT_PGN.replace("\r\n", "\n").encode("utf-8")},
         expect_files={"lf.txt": UMLAUT_TXT_1252}),
    Case("an existing output file is replaced", ["v.pgn", "aus.txt"],
         converted("v.pgn", "aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn"), "aus.txt": "alter Inhalt " * 100},
         expect_files={"aus.txt": Golden("vereinsturnier")}),
    Case("a read-only output file is replaced", ["v.pgn", "aus.txt"],
         converted("v.pgn", "aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn"), "aus.txt": "alt"}, modes={"aus.txt": 0o444},
         expect_files={"aus.txt": Golden("vereinsturnier")}, expect_attributes={"aus.txt": ""},
         unprivileged=True),
    Case("a read-only, hidden system file as output is replaced", ["v.pgn", "aus.txt"],
         converted("v.pgn", "aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn"), "aus.txt": "alt"},
         attributes={"aus.txt": "+R +H +S"}, expect_files={"aus.txt": Golden("vereinsturnier")},
         expect_attributes={"aus.txt": ""}, platforms="windows"),
    Case("a file ending inside a tag value", ["t.pgn", "t.txt"], converted("t.pgn", "t.txt", games=1, skipped=1),
         files={"t.pgn": TAGS + "1. e4\n[Event \"unfertig"},
         expect_files={"t.txt": b"W (0) - B (0)\r\nE\r\n{$, e/_} \r\n"}),

    # --- PGN as users have it ------------------------------------------------------------------
    # A downloaded collection: Windows-1252, CR LF, move numbers glued to the moves, NAGs, a game
    # that begins with black's move, "4. ...Be7", a promotion without "=".
    Case("collection: Windows-1252, glued move numbers, NAGs", ["s.pgn", "s.txt"],
         converted("s.pgn", "s.txt", games=3), files={"s.pgn": Data("spielersammlung.pgn")},
         expect_files={"s.txt": Golden("spielersammlung")}),
    Case("UTF-8 locale: a Windows-1252 collection", ["s.pgn", "s.txt"],
         converted("s.pgn", "s.txt", games=3), files={"s.pgn": Data("spielersammlung.pgn")},
         expect_files={"s.txt": Golden("spielersammlung_utf8")}, locale="C.UTF-8",
         platforms="posix"),
    # Study and puzzle exports: no player tags, a position to start from, black's move first
    # ("20... Rc1+", "24...Bxg3"), comments with arrows at the start of the moves.
    Case("studies and puzzles: no players, black moves first", ["st.pgn", "st.txt"],
         converted("st.pgn", "st.txt", games=4), files={"st.pgn": Data("studien_export.pgn")},
         expect_files={"st.txt": Golden("studien_export")}),
    # A mate-in-N collection: positions with white or black to move, "#" on the last move, a
    # "#" and a "*" in tag values.
    Case("mate-in-N collection: positions and mates", ["m.pgn", "m.txt"],
         converted("m.pgn", "m.txt", games=3), files={"m.pgn": Data("matt_in_n.pgn")},
         expect_files={"m.txt": Golden("matt_in_n")}),
    # A study export: a chapter that is a position only, a chapter from black's 42nd move without
    # a move number, a Chess960 game; every header its own.
    Case("study chapters: positions without moves", ["k.pgn", "k.txt"],
         converted("k.pgn", "k.txt", games=4), files={"k.pgn": Data("studie_kapitel.pgn")},
         expect_files={"k.txt": Golden("studie_kapitel")}),
    # A book: prose between games, evaluation words, a ";" comment, a tab after a tag name.
    Case("book file: prose and evaluations take no move's place", ["b.pgn", "b.txt"],
         converted("b.pgn", "b.txt", games=3), files={"b.pgn": Data("buch_mit_prosa.pgn")},
         expect_files={"b.txt": Golden("buch_mit_prosa")}),
    # German piece letters, "0-0", "e.p.", figurines and a null move.
    Case("German notation and figurines", ["d.pgn", "d.txt"],
         converted("d.pgn", "d.txt", games=2), files={"d.pgn": Data("deutsch.pgn")},
         expect_files={"d.txt": Golden("deutsch")}),
    # A database export with each game on one line, tags and moves; no Result tag in one.
    Case("one-line export: tags and moves on one line", ["e.pgn", "e.txt"],
         converted("e.pgn", "e.txt", games=3), files={"e.pgn": Data("einzeilig.pgn")},
         expect_files={"e.txt": Golden("einzeilig")}),
    # A tournament archive with tag values cut off inside brackets, around annotated games.
    Case("tournament archive: brackets in tag values", ["ta.pgn", "ta.txt"],
         converted("ta.pgn", "ta.txt", games=4), files={"ta.pgn": Data("turnierarchiv.pgn")},
         expect_files={"ta.txt": Golden("turnierarchiv")}),
    # A 19th-century collection: "1/2" for a draw, "++" for a double check, no Result tags.
    Case("old collection: 1/2 and ++", ["as.pgn", "as.txt"], converted("as.pgn", "as.txt", games=3),
         files={"as.pgn": Data("alte_sammlung.pgn")},
         expect_files={"as.txt": Golden("alte_sammlung")}),
    # An opening book: ECO and Opening tags only.
    Case("opening book: ECO tags only", ["eb.pgn", "eb.txt"], converted("eb.pgn", "eb.txt", games=3),
         files={"eb.pgn": Data("eroeffnungen.pgn")},
         expect_files={"eb.txt": Golden("eroeffnungen")}),
    # An online server's export: UTF-8 without a mark, LF, clock comments, "?!" and "$2"; names
    # with letters outside Windows-1252 (ł, Cyrillic).
    Case("online export: UTF-8 without a mark", ["o.pgn", "o.txt"], converted("o.pgn", "o.txt", games=2),
         files={"o.pgn": Data("online_export.pgn")},
         expect_files={"o.txt": Golden("online_export")}),
    Case("UTF-8 locale: an online export", ["o.pgn", "o.txt"], converted("o.pgn", "o.txt", games=2),
         files={"o.pgn": Data("online_export.pgn")},
         expect_files={"o.txt": Golden("online_export_utf8")}, locale="C.UTF-8",
         platforms="posix"),
    # Typed by hand: castling with zeros, signs behind checks and a promotion, a movetext that
    # ends in a castling move and no result.
    Case("hand-typed: castling with zeros, signs behind moves", ["h.pgn", "h.txt"],
         converted("h.pgn", "h.txt", games=4), files={"h.pgn": Data("handschrift.pgn")},
         expect_files={"h.txt": Golden("handschrift")}),
    # Two files joined into one, the second beginning with a UTF-8 mark: all four games.
    Case("joined files: UTF-8 without a mark, then one with", ["j.pgn", "j.txt"],
         converted("j.pgn", "j.txt", games=4), files={"j.pgn": Data("verbunden_ohne_marke.pgn")},
         expect_files={"j.txt": Golden("verbunden")}),
    Case("joined files: both with a mark", ["j.pgn", "j.txt"], converted("j.pgn", "j.txt", games=4),
         files={"j.pgn": Data("verbunden_mit_marken.pgn")},
         expect_files={"j.txt": Golden("verbunden")}),
    Case("joined files: Windows-1252, then UTF-8 with a mark", ["j.pgn", "j.txt"],
         converted("j.pgn", "j.txt", games=4), files={"j.pgn": Data("verbunden_1252.pgn")},
         expect_files={"j.txt": Golden("verbunden")}),
    Case("UTF-8 locale: joined files, Windows-1252, then UTF-8 with a mark", ["j.pgn", "j.txt"],
         converted("j.pgn", "j.txt", games=4), files={"j.pgn": Data("verbunden_1252.pgn")},
         expect_files={"j.txt": Golden("verbunden_utf8")}, locale="C.UTF-8", platforms="posix"),
    # An online export in UTF-8 (LF) joined with an old Windows-1252 archive (CR LF), no marks:
    # the same player's name right in both parts.
    Case("joined files: a UTF-8 export, then a Windows-1252 archive", ["j.pgn", "j.txt"],
         converted("j.pgn", "j.txt", games=4), files={"j.pgn": Data("verbunden_utf8_1252.pgn")},
         expect_files={"j.txt": Golden("verbunden_utf8_1252")}),
    Case("UTF-8 locale: joined files, a UTF-8 export, then a Windows-1252 archive",
         ["j.pgn", "j.txt"], converted("j.pgn", "j.txt", games=4),
         files={"j.pgn": Data("verbunden_utf8_1252.pgn")},
         expect_files={"j.txt": Golden("verbunden_utf8_1252_utf8")}, locale="C.UTF-8",
         platforms="posix"),
    Case("shipped example: collection", ["sammlung.pgn", "sammlung.txt"],
         converted("sammlung.pgn", "sammlung.txt", games=2),
         files={"sammlung.pgn": Data("../../examples/sammlung.pgn")},
         expect_files={"sammlung.txt": Golden("../../examples/sammlung")}),
    # A Japanese or Chinese Windows reads a file without a mark in its double-byte code page, a
    # character split between two reads included, and writes the output in it.
    Case("Japanese code page 932: Shift-JIS, a character across the read block",
         ["j.pgn", "j.txt"],
         converted("j.pgn", "j.txt", games=double_byte_game_count(JAPANESE, "cp932")),
         files={"j.pgn": lambda: double_byte_games(JAPANESE, "cp932")[0]},
         expect_files={"j.txt": lambda: double_byte_games(JAPANESE, "cp932")[1]},
         locale="ja_JP.UTF-8", platforms="windows"),
    Case("Chinese code page 936: GBK, a character across the read block",
         ["c.pgn", "c.txt"],
         converted("c.pgn", "c.txt", games=double_byte_game_count(CHINESE, "gbk")),
         files={"c.pgn": lambda: double_byte_games(CHINESE, "gbk")[0]},
         expect_files={"c.txt": lambda: double_byte_games(CHINESE, "gbk")[1]},
         locale="zh_CN.UTF-8", platforms="windows"),

    # --- No game, and failing files: messages, and nothing written ---------------------------
    Case("no complete game: no output file", ["k.pgn", "k.txt"], no_data("k.pgn", "k.txt"),
         files={"k.pgn": '1. e4 e5\n[Event "E"]\n[White "W"]\n'},
         expect_files={"k.txt": ABSENT}, exit_code=1),
    Case("no complete game: an existing output file stays", ["k.pgn", "k.txt"],
         no_data("k.pgn", "k.txt"), files={"k.pgn": "1. e4 e5 2. Nf3\n", "k.txt": "alt"},
         expect_files={"k.txt": "alt"}, exit_code=1),
    Case("only white space", ["w.pgn", "w.txt"], no_data("w.pgn", "w.txt"),
         files={"w.pgn": " \t\r\n\n  \n"}, expect_files={"w.txt": ABSENT}, exit_code=1),
    Case("invalid UTF-8 after a UTF-8 mark", ["b.pgn", "b.txt"], load_failed("b.pgn", "b.txt", INVALID_UTF8_AT_45),
         files={"b.pgn": b"\xef\xbb\xbf" + TAGS.encode() + b"1. e4 \xc3(\n"},
         expect_files={"b.txt": ABSENT}, exit_code=1),
    Case("a UTF-16 mark and one byte", ["b.pgn", "b.txt"], load_failed("b.pgn", "b.txt", ONE_BYTE_AFTER_UTF16_MARK),
         files={"b.pgn": b"\xff\xfex"}, expect_files={"b.txt": ABSENT}, exit_code=1),
    Case("only a UTF-8 mark", ["b.pgn", "b.txt"], no_data("b.pgn", "b.txt"),
         files={"b.pgn": b"\xef\xbb\xbf"}, expect_files={"b.txt": ABSENT}, exit_code=1),
    Case("input not readable", ["r.pgn", "r.txt"], load_failed("r.pgn", "r.txt", "Permission denied"),
         files={"r.pgn": TAGS + "1. e4\n"}, modes={"r.pgn": 0}, unprivileged=True,
         expect_files={"r.txt": ABSENT}, platforms="posix", exit_code=1),
    Case("output in a missing folder", Differs(posix=["v.pgn", "fehlt/aus.txt"],
                                               windows=["v.pgn", "fehlt\\aus.txt"]),
         Differs(posix=save_failed("v.pgn", "fehlt/aus.txt", "No such file or directory"),
                 windows=save_failed("v.pgn", "fehlt\\aus.txt", "Path not found.")),
         files={"v.pgn": Data("vereinsturnier.pgn")}, exit_code=1),
    Case("output in a folder without write permission", ["v.pgn", "zu/aus.txt"],
         save_failed("v.pgn", "zu/aus.txt", "Permission denied"),
         files={"v.pgn": Data("vereinsturnier.pgn"), "zu": DIRECTORY}, modes={"zu": 0o555},
         expect_files={"zu/aus.txt": ABSENT}, unprivileged=True, platforms="posix", exit_code=1),
    Case("output on a full device", ["v.pgn", "voll.txt"], save_failed("v.pgn", "voll.txt",
                                                                    reason("No space left on device",
                                                                           "Disk full.")),
         files={"v.pgn": Data("vereinsturnier.pgn"), "voll.txt": Link("/dev/full", True)},
         only_listed_files=True, exit_code=1),
    # The output gets its new content in one step: a new file beside it, renamed over it once all
    # of it is written. A failure on the way leaves an existing output as it was, and no file.
    Case("a write that fails halfway leaves the old output", ["v.pgn", "aus.txt"],
         save_failed("v.pgn", "aus.txt", "File too large"),
         files={"v.pgn": Data("vereinsturnier.pgn"), "aus.txt": "alter Inhalt"},
         file_size_limit=100, expect_files={"aus.txt": "alter Inhalt"}, only_listed_files=True,
         platforms="posix", exit_code=1),
    # The disk fills after 2.5 MB of output, many batches in, while the reader and the converting
    # threads still have more than half of the games before them: every thread stops, the old
    # output stays.
    Case("the disk fills in the middle of a long output", ["l.pgn", "aus.txt"],
         save_failed("l.pgn", "aus.txt", "File too large"),
         files={"l.pgn": long_games, "aus.txt": "alter Inhalt"}, file_size_limit=5 << 19,
         expect_files={"aus.txt": "alter Inhalt"}, only_listed_files=True, platforms="posix",
         exit_code=1),
    # A file-size limit is a write error like others; with "-" the exit status is 1. Unicode
    # Braille takes more bytes than the input, so that the input fits and the output does not.
    Case("a file-size limit with standard input", ["-u", "-", "aus.txt"],
         save_failed("-", "aus.txt", "File too large"), stdin=Data("vereinsturnier.pgn"),
         file_size_limit=300, exit_code=1, expect_files={"aus.txt": ABSENT},
         only_listed_files=True, platforms="posix"),
    # Too little memory for a giant game, which the output pass holds whole: the save fails with
    # its reason, and the old output stays.
    Case("too little memory for a giant game", ["g.pgn", "aus.txt"],
         save_failed("g.pgn", "aus.txt", "Zu wenig Arbeitsspeicher."),
         files={"g.pgn": giant_game, "aus.txt": "alt"}, memory_limit=128 << 20,
         expect_files={"aus.txt": "alt"}, only_listed_files=True, platforms="posix", exit_code=1),
    # No thread can be started: the calling thread does the work, and the output is the same.
    Case("no thread can be started", ["v.pgn", "aus.txt"], converted("v.pgn", "aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn")}, process_limit=1, unprivileged=True,
         expect_files={"aus.txt": Golden("vereinsturnier")}, only_listed_files=True,
         platforms="posix"),
    # A folder as the output, or a name that ends with a separator, means the input's name with
    # the output's extension inside that folder: never a hidden "aus/.txt".
    Case("a folder as the output takes the input's name inside it", ["v.pgn", "aus.txt"],
         Differs(posix=converted("v.pgn", "aus.txt/v.txt"),
                 windows=converted("v.pgn", "aus.txt\\v.txt")),
         files={"v.pgn": Data("vereinsturnier.pgn"), "aus.txt": DIRECTORY},
         expect_files={"aus.txt/v.txt": Golden("vereinsturnier")}, only_listed_files=True),
    Case("a trailing separator names a folder", Differs(posix=["v.pgn", "aus/"],
                                                        windows=["v.pgn", "aus\\"]),
         Differs(posix=converted("v.pgn", "aus/v.txt"), windows=converted("v.pgn", "aus\\v.txt")),
         files={"v.pgn": Data("vereinsturnier.pgn"), "aus": DIRECTORY},
         expect_files={"aus/v.txt": Golden("vereinsturnier"), "aus/.txt": ABSENT},
         only_listed_files=True),
    Case("a trailing separator of a folder that is not there", Differs(posix=["v.pgn", "fehlt/"],
                                                                      windows=["v.pgn", "fehlt\\"]),
         Differs(posix=save_failed("v.pgn", "fehlt/v.txt", "No such file or directory"),
                 windows=save_failed("v.pgn", "fehlt\\v.txt", "Path not found.")),
         files={"v.pgn": Data("vereinsturnier.pgn")}, only_listed_files=True, exit_code=1),
    Case("a folder as the output with BRF", Differs(posix=["-b", "d/v.pgn", "aus"],
                                                    windows=["/B", "d\\v.pgn", "aus"]),
         Differs(posix=converted("d/v.pgn", "aus/v.brf"),
                 windows=converted("d\\v.pgn", "aus\\v.brf")),
         files={"d": DIRECTORY, "d/v.pgn": Data("vereinsturnier.pgn"), "aus": DIRECTORY},
         stdout_prefix=True),
    Case("a replaced output keeps its permissions", ["v.pgn", "aus.txt"],
         converted("v.pgn", "aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn"), "aus.txt": "alt"}, modes={"aus.txt": 0o600},
         expect_files={"aus.txt": Golden("vereinsturnier")}, expect_modes={"aus.txt": 0o600},
         only_listed_files=True, platforms="posix"),
    # An output name that is a symbolic link stays one, and its target gets the new content.
    Case("an output name that is a symbolic link", ["v.pgn", "aus.txt"],
         converted("v.pgn", "aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn"), "ziel": DIRECTORY, "ziel/aus.txt": "alt",
                "aus.txt": Link("ziel/aus.txt", symbolic=True)},
         expect_files={"aus.txt": Golden("vereinsturnier"),
                       "ziel/aus.txt": Golden("vereinsturnier")},
         only_listed_files=True, platforms="posix"),
    Case("an output name that is a symbolic link to no file yet", ["v.pgn", "aus.txt"],
         converted("v.pgn", "aus.txt"),
         files={"v.pgn": Data("vereinsturnier.pgn"), "aus.txt": Link("neu.txt", symbolic=True)},
         expect_files={"aus.txt": Golden("vereinsturnier"), "neu.txt": Golden("vereinsturnier")},
         only_listed_files=True, platforms="posix"),
    Case("standard output closed", ["v.pgn", "aus.txt"], "", stdout_closed=True, exit_code=1,
         files={"v.pgn": Data("vereinsturnier.pgn")}, expect_files={"aus.txt": ABSENT}),
    # Another program has the file open. The input is read with other writers shut out; an output
    # that anyone else has open is not replaced.
    Case("input held open for writing by another program", ["v.pgn", "aus.txt"],
         load_failed("v.pgn", "aus.txt", "Sharing violation."), files={"v.pgn": Data("vereinsturnier.pgn")},
         held_open={"v.pgn": "write"}, expect_files={"aus.txt": ABSENT}, platforms="windows",
         exit_code=1),
    Case("input held open for reading by another program", ["v.pgn", "aus.txt"],
         converted("v.pgn", "aus.txt"), files={"v.pgn": Data("vereinsturnier.pgn")},
         held_open={"v.pgn": "read"}, expect_files={"aus.txt": Golden("vereinsturnier")},
         platforms="windows"),
    Case("output held open for writing by another program", ["v.pgn", "aus.txt"],
         save_failed("v.pgn", "aus.txt", "Sharing violation."),
         files={"v.pgn": Data("vereinsturnier.pgn"), "aus.txt": "alt"},
         held_open={"aus.txt": "write"}, expect_files={"aus.txt": "alt"}, only_listed_files=True,
         platforms="windows", exit_code=1),
    Case("output held open for reading by another program", ["v.pgn", "aus.txt"],
         save_failed("v.pgn", "aus.txt", "Sharing violation."),
         files={"v.pgn": Data("vereinsturnier.pgn"), "aus.txt": "alt"},
         held_open={"aus.txt": "read"}, expect_files={"aus.txt": "alt"}, only_listed_files=True,
         platforms="windows", exit_code=1),

    # --- Braille as dots: Unicode Braille and BRF ----------------------------------------------
    Case("Unicode Braille", Differs(posix=["-u", "p.pgn", "aus.txt"], windows=["/U", "p.pgn", "aus.txt"]),
         converted("p.pgn", "aus.txt", games=3), files={"p.pgn": Data("../../examples/partien.pgn")},
         expect_files={"aus.txt": Golden("partien_unicode")}),
    # UTF-8 with a byte-order mark whatever the code page.
    Case("Unicode Braille under a UTF-8 locale", ["--unicode", "p.pgn", "aus.txt"],
         converted("p.pgn", "aus.txt", games=3), files={"p.pgn": Data("../../examples/partien.pgn")},
         expect_files={"aus.txt": Golden("partien_unicode")}, locale="C.UTF-8", platforms="posix"),
    Case("BRF beside the input", Differs(posix=["-b", "p.pgn"], windows=["/B", "p.pgn"]),
         converted("p.pgn", "p.brf", games=3), files={"p.pgn": Data("../../examples/partien.pgn")},
         expect_files={"p.brf": Golden("partien_brf")}, only_listed_files=True),
    Case("BRF pages of 25 lines", Differs(posix=["--brf", "s.pgn", "s"], windows=["/B", "s.pgn", "s"]),
         converted("s.pgn", "s.brf", games=3), files={"s.pgn": Data("spielersammlung.pgn")},
         expect_files={"s.brf": Golden("spielersammlung_brf")}),
    Case("BRF to standard output", Differs(posix=["-b", "p.pgn", "-"], windows=["/B", "p.pgn", "-"]),
         converted("p.pgn", "-", games=3), files={"p.pgn": Data("../../examples/partien.pgn")},
         stdout_bytes=Golden("partien_brf")),
    Case("BRF of 32 cells and 27 lines",
         Differs(posix=["-b", "-w", "32", "--lines", "27", "s.pgn", "s"],
                 windows=["/B", "/W:32", "/L:27", "s.pgn", "s"]),
         converted("s.pgn", "s.brf", games=3), files={"s.pgn": Data("spielersammlung.pgn")},
         expect_files={"s.brf": Golden("spielersammlung_brf_32x27")}),
    Case("BRF without pages", Differs(posix=["--brf", "s.pgn", "s", "-l", "0"],
                                      windows=["/B", "s.pgn", "s", "/L:0"]),
         converted("s.pgn", "s.brf", games=3), files={"s.pgn": Data("spielersammlung.pgn")},
         expect_files={"s.brf": Golden("spielersammlung_brf_ohne_seiten")}),
    *[Case(f"BRF size refused: {name}", arguments, refused(message),
           files={"p.pgn": Data("../../examples/partien.pgn")}, only_listed_files=True,
           exit_code=1)
      for name, arguments, message in [
          ("Unicode Braille and BRF together",
           Differs(posix=["-u", "p.pgn", "-b"], windows=["/U", "p.pgn", "/B"]),
           Differs(posix="Es darf nur eine der Braille-Ausgaben -u und -b angegeben werden.",
                   windows="Es darf nur eine der Braille-Ausgaben /U und /B angegeben werden.")),
          ("width without BRF", Differs(posix=["-w", "32", "p.pgn"], windows=["/W:32", "p.pgn"]),
           Differs(posix="Der Parameter -w gilt nur für BRF (-b).",
                   windows="Der Parameter /W gilt nur für BRF (/B).")),
          ("page length with Unicode Braille",
           Differs(posix=["-u", "--lines", "30", "p.pgn"], windows=["/U", "/L:30", "p.pgn"]),
           Differs(posix="Der Parameter -l gilt nur für BRF (-b).",
                   windows="Der Parameter /L gilt nur für BRF (/B).")),
          ("width 19", Differs(posix=["-b", "-w", "19", "p.pgn"], windows=["/B", "/W:19", "p.pgn"]),
           Differs(posix="Die Zeilenbreite -w 19 geht nicht: erlaubt sind 20 bis 200 Zellen.",
                   windows="Die Zeilenbreite /W:19 geht nicht: erlaubt sind 20 bis 200 Zellen.")),
          ("width not a number", Differs(posix=["-b", "p.pgn", "--width", "4O"],
                                         windows=["/B", "p.pgn", "/W:4O"]),
           Differs(posix="Die Zeilenbreite -w 4O geht nicht: erlaubt sind 20 bis 200 Zellen.",
                   windows="Die Zeilenbreite /W:4O geht nicht: erlaubt sind 20 bis 200 Zellen.")),
          ("page length 201", Differs(posix=["-b", "-l", "201", "p.pgn"],
                                      windows=["/B", "/L:201", "p.pgn"]),
           Differs(posix="Die Seitenlänge -l 201 geht nicht: erlaubt sind 10 bis 200 Zeilen, "
                         "0 für keine Seiten.",
                   windows="Die Seitenlänge /L:201 geht nicht: erlaubt sind 10 bis 200 Zeilen, "
                           "0 für keine Seiten.")),
          ("page length without a value", Differs(posix=["-b", "p.pgn", "-l"],
                                                  windows=["/B", "p.pgn", "/L"]),
           Differs(posix="Die Seitenlänge -l geht nicht: erlaubt sind 10 bis 200 Zeilen, "
                         "0 für keine Seiten.",
                   windows="Die Seitenlänge /L geht nicht: erlaubt sind 10 bis 200 Zeilen, "
                           "0 für keine Seiten.")),
      ]],

    # --- Hostile inputs: each ends with the program's own words ------------------------------
    Case("random binary bytes", ["z.pgn", "z.txt"], no_data("z.pgn", "z.txt"),
         files={"z.pgn": random_bytes}, expect_files={"z.txt": ABSENT}, exit_code=1),
    Case("only NUL bytes", ["n.pgn", "n.txt"], no_data("n.pgn", "n.txt"),
         files={"n.pgn": bytes(100000)}, expect_files={"n.txt": ABSENT}, exit_code=1),
    Case("a million nested (", ["p.pgn", "p.txt"], converted("p.pgn", "p.txt"),
         files={"p.pgn": lambda: (TAGS + "1. e4 ").encode() + b"(" * 1_000_000 + b"e5"},
         expect_files={"p.txt": lambda: one_game_output("(" * 1_000_000 + "e?")}),
    Case("a million { without }", ["b.pgn", "b.txt"], converted("b.pgn", "b.txt"),
         files={"b.pgn": lambda: (TAGS + "1. e4 ").encode() + b"{" * 1_000_000 + b"e5"},
         expect_files={"b.txt": lambda: one_game_output("{" * 1_000_000 + "e?")}),
    Case("ten million }", ["c.pgn", "c.txt"], converted("c.pgn", "c.txt"),
         files={"c.pgn": lambda: (TAGS + "1. e4 ").encode() + b"}" * 10_000_000 + b"e5"},
         expect_files={"c.txt": lambda: one_game_output("}" * 10_000_000 + "e?")}),
    Case("a movetext word of 10 MB", ["w.pgn", "w.txt"], converted("w.pgn", "w.txt"),
         files={"w.pgn": lambda: (TAGS + "1. e4 ").encode() + b"a" * 10_000_000 + b"1 1-0\n"},
         expect_files={"w.txt": lambda: one_game_output("a" * 10_000_000 + ",", "1-0")}),
    Case("a tag line of 10 MB", ["t.pgn", "t.txt"], converted("t.pgn", "t.txt"),
         files={"t.pgn": lambda: b'[Event "' + b"x" * 10_000_000 + b'"]\n' + TAGS[12:].encode()
                + b"1. e4\n"},
         expect_files={"t.txt": lambda: b"W (0) - B (0)\r\n" + b"x" * 10_000_000
                       + b"\r\n{$, e/_} \r\n"}),
    Case("a million games of one move each", ["m.pgn", "m.txt"], converted("m.pgn", "m.txt", games=1000000),
         files={"m.pgn": million_games}, expect_files={"m.txt": million_games_output}),
]


# ---------------------------------------------------------------------------------------------
# Running the cases

def _latin1_fallback(error: UnicodeDecodeError):
    # Windows-1252 leaves five bytes undefined; the program maps each to the same code point.
    return error.object[error.start:error.end].decode("latin-1"), error.end


codecs.register_error("pgn2dots-1252", _latin1_fallback)


def encoding_of(locale: str, platform: str) -> str:
    """The code page of redirected output and of text files: the ANSI code page."""
    if platform == "windows":
        # Wine's ANSI code page: 1252, but double-byte in a Japanese or Chinese locale.
        return {"ja": "cp932", "zh": "gbk"}.get(locale[:2], "cp1252")
    normalized = locale.lower().replace("-", "")
    return "utf-8" if "utf8" in normalized else "cp1252"


def decode(data: bytes, encoding: str) -> str:
    if encoding == "cp1252":
        return data.decode("cp1252", errors="pgn2dots-1252")
    # Invalid bytes show as \xNN, so that they never pass for a U+FFFD the program wrote.
    return data.decode(encoding, errors="backslashreplace")


def pick(value: Any, platform: str) -> Any:
    return getattr(value, platform) if isinstance(value, Differs) else value


class Runner:
    def __init__(self, program: List[str], platform: str, data_dir: str, golden_dir: str,
                 verbose: bool, hold_open: Optional[List[str]] = None,
                 timeout: float = 300, sanitized: bool = False) -> None:
        self.program = program
        self.sanitized = sanitized
        self.timeout = timeout
        self.hold_open_command = hold_open
        self.platform = platform
        self.data_dir = data_dir
        self.golden_dir = golden_dir
        self.verbose = verbose
        # The name the banner and the help screen show: the executable's file name.
        self.program_name = os.path.basename(program[-1])

    def cwd_form(self, folder: str) -> str:
        if self.platform == "windows" and os.name != "nt":
            return "Z:" + folder.replace("/", "\\")  # Wine's drive for the Unix root
        return folder

    def unc_form(self, folder: str) -> str:
        """The folder as a UNC name without its leading two backslashes."""
        if os.name == "nt":
            return "localhost\\" + folder[0] + "$" + folder[2:]
        return "localhost\\root" + folder.replace("/", "\\")

    def substitute(self, text: str, folder: str) -> str:
        sep = "\\" if self.platform == "windows" else "/"
        # A switch as the platform writes it: "/U" on Windows, "-u" on POSIX.
        text = re.sub(r"\{switch:(.)\}", lambda switch: "/" + switch.group(1)
                      if self.platform == "windows" else "-" + switch.group(1).lower(), text)
        text = text.replace("{switch_value}", ":" if self.platform == "windows" else " ")
        return (text.replace("{prog}", self.program_name)
                .replace("{cwd}", self.cwd_form(folder))
                .replace("{drive}", self.cwd_form(folder)[:2])
                .replace("{unc}", self.unc_form(folder))
                .replace("{sep}", sep))

    def native_name(self, name: str) -> str:
        """A name of the case's table as the platform writes it."""
        return name.replace("/", "\\") if self.platform == "windows" else name

    def run_windows_tool(self, command: List[str], folder: str) -> str:
        """Runs a Windows command in the case's folder, under Wine when the program runs so."""
        if self.platform != "windows":
            raise ValueError(f"{command[0]} is a Windows command")
        launcher = self.program[:-1]  # ["wine"] under Wine, nothing on Windows
        return subprocess.run(launcher + command, cwd=folder, check=True,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              timeout=60).stdout.decode("cp1252", errors="replace")

    def attributes_of(self, name: str, folder: str) -> str:
        """Which of read-only, hidden and system a file has, as sorted letters ("HRS" at most)."""
        # "A  SHR       C:\daten\x.txt": the flags stand in front of the full path.
        shown = self.run_windows_tool(["attrib", self.native_name(name)], folder)
        flags = re.match(r"(.*?)(?:[A-Za-z]:\\|\\\\)", shown)
        if not flags:
            raise RuntimeError(f"cannot read the attributes of {name}: {shown!r}")
        return "".join(sorted(set(flags.group(1)) & set("RHS")))

    def check_attributes(self, case: Case, folder: str) -> List[str]:
        if self.platform != "windows":
            return []
        problems = []
        for name, expected in case.expect_attributes.items():
            got = self.attributes_of(name, folder)
            if got != "".join(sorted(expected)):
                problems.append(f"{name}: attributes {got or 'none'} of R, H and S, expected "
                                f"{expected or 'none'}")
        return problems

    def content_bytes(self, content: Any, encoding: str) -> bytes:
        if callable(content):
            content = content()
        if isinstance(content, bytes):
            return content
        if isinstance(content, str):
            return content.encode(encoding)
        if isinstance(content, Data):
            with open(os.path.join(self.data_dir, content.name), "rb") as f:
                return f.read()
        if isinstance(content, Golden):
            with open(os.path.join(self.golden_dir, content.name + ".txt"), "rb") as f:
                return f.read()
        raise TypeError(f"no content: {content!r}")

    def create_files(self, case: Case, folder: str, encoding: str) -> List[str]:
        """Creates the case's files; returns the named pipes among them."""
        fifos = []
        for name, content in case.files.items():
            content = pick(content, self.platform)
            path = os.path.join(folder, name)
            if content is DIRECTORY:
                os.makedirs(path, exist_ok=True)
            elif content is NULL_DEVICE:
                os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, 3))
            elif isinstance(content, Fifo):
                os.mkfifo(path)
                fifos.append(path)
            elif isinstance(content, Link):
                if content.symbolic:
                    os.symlink(content.target, path)
                else:
                    os.link(os.path.join(folder, content.target), path)
            else:
                with open(path, "wb") as f:
                    f.write(self.content_bytes(content, encoding))
            if self.as_nobody(case):
                os.lchown(path, NOBODY, NOBODY)
        for name, mode in case.modes.items():
            os.chmod(os.path.join(folder, name), mode)
        self.set_attributes(case, folder)
        return fifos

    def start_fifo_writers(self, case: Case, folder: str, fifos: List[str],
                           encoding: str) -> List[threading.Thread]:
        """Writes the contents of each named pipe into it once the program opens it."""
        writers = []
        for path in fifos:
            content = self.content_bytes(case.files[os.path.relpath(path, folder)].content,
                                         encoding)

            def write(path: str = path, content: bytes = content) -> None:
                try:
                    with open(path, "wb") as pipe:
                        pipe.write(content)
                except OSError:  # the program closed it early, or never opened it
                    pass
            writer = threading.Thread(target=write, daemon=True)
            writer.start()
            writers.append(writer)
        return writers

    @staticmethod
    def stop_fifo_writers(fifos: List[str], writers: List[threading.Thread]) -> None:
        """Ends writers whose pipe the program never opened: a reader that comes and goes."""
        for path, writer in zip(fifos, writers):
            if writer.is_alive():
                try:
                    os.close(os.open(path, os.O_RDONLY | os.O_NONBLOCK))
                except OSError:
                    pass
            writer.join(timeout=10)

    def on_interrupt_moment(self, case: Case, process: subprocess.Popen, folder: str,
                            temporary: str) -> bool:
        """Whether the program has come to the moment to be interrupted: to an open file in the
        temporary folder, which may have no name ("spool"), or to an open file in its folder other
        than the case's own ("save")."""
        own = {os.path.join(folder, name) for name in case.files}
        try:
            descriptors = os.listdir(f"/proc/{process.pid}/fd")
        except OSError:
            return False
        for descriptor in descriptors:
            try:
                target = os.readlink(f"/proc/{process.pid}/fd/{descriptor}")
            except OSError:
                continue
            if case.interrupt_at == "spool":
                if target.startswith(temporary + os.sep):
                    return True
            elif (target.startswith(folder + os.sep)
                  and not target.startswith(temporary + os.sep) and target not in own):
                return True
        return False

    def skipped_for_build(self, case: Case) -> str:
        """Why the case cannot run against this build; empty when it can."""
        if self.sanitized and (case.memory_limit or case.process_limit):
            return "a limit a sanitizer build cannot run under"
        if (any(content is NULL_DEVICE for content in case.files.values())
                and (os.name != "posix" or os.geteuid() != 0)):
            return "a device node, which only root can make"
        return ""

    def run_head(self, case: Case, command: List[str], folder: str,
                 env: Dict[str, str]) -> subprocess.CompletedProcess:
        """Runs the program with its standard output read by a reader that takes
        `stdout_head` bytes and closes the pipe, as `| head -c N` does."""
        process = subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        errors: List[bytes] = []
        reader = threading.Thread(target=lambda: errors.append(process.stderr.read()))
        reader.start()
        try:
            head = process.stdout.read(case.stdout_head)
            process.stdout.close()
            returncode = process.wait(timeout=self.timeout)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            reader.join()
        return subprocess.CompletedProcess(command, returncode, head, errors[0] if errors else b"")

    def set_attributes(self, case: Case, folder: str) -> None:
        for name, flags in case.attributes.items():
            for flag in flags.split():  # Wine's attrib takes one flag per call
                self.run_windows_tool(["attrib", flag, self.native_name(name)], folder)
            wanted = {flag[1:].upper() for flag in flags.split() if flag.startswith("+")}
            if not wanted <= set(self.attributes_of(name, folder)):
                raise RuntimeError(f"attrib did not set {flags} on {name}")

    def start_holders(self, case: Case, folder: str) -> List[subprocess.Popen]:
        """Starts one hold_open.exe per held file and waits until each holds its file.

        A holder keeps its file open until its standard input ends, so closing the pipe (or the
        end of this script) releases the file.
        """
        if case.held_open and not self.hold_open_command:
            raise ValueError("the case needs the helper hold_open.exe: give --hold-open")
        holders: List[subprocess.Popen] = []
        for name, mode in case.held_open.items():
            holder = subprocess.Popen(
                self.hold_open_command + [mode, self.native_name(name)], cwd=folder,
                stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            holders.append(holder)
            answer: List[bytes] = []
            reader = threading.Thread(
                target=lambda pipe=holder.stdout: answer.append(pipe.readline()))
            reader.start()
            reader.join(timeout=60)
            if not answer or answer[0].strip() != b"ready":
                self.stop_holders(holders)
                raise RuntimeError(f"hold_open.exe did not get hold of {name}")
        return holders

    def stop_holders(self, holders: List[subprocess.Popen]) -> List[str]:
        problems = []
        for holder in holders:
            holder.stdin.close()
            try:
                code = holder.wait(timeout=60)
            except subprocess.TimeoutExpired:
                holder.kill()
                code = holder.wait()
            holder.stdout.close()
            if code != 0:
                problems.append(f"hold_open.exe ended with exit code {code}")
        return problems

    def as_nobody(self, case: Case) -> bool:
        """Whether the case runs as "nobody", since permissions do not hold for root."""
        return (case.unprivileged and self.platform == "posix" and os.name == "posix"
                and os.geteuid() == 0)

    def limits(self, case: Case) -> Optional[Callable[[], None]]:
        """What the program's process sets up before it starts: its limits of file size,
        address space and processes. SIGXFSZ keeps its default action: ending the process."""
        limits = [(resource_name, value) for resource_name, value in
                  (("RLIMIT_FSIZE", case.file_size_limit), ("RLIMIT_AS", case.memory_limit),
                   ("RLIMIT_NPROC", case.process_limit)) if value]
        if not limits:
            return None
        if os.name != "posix":
            raise ValueError("limits need POSIX")

        def set_limits() -> None:
            for resource_name, value in limits:
                resource.setrlimit(getattr(resource, resource_name), (value, value))
        return set_limits

    def check_files(self, case: Case, folder: str, encoding: str) -> List[str]:
        problems = []
        for name, expected in case.expect_files.items():
            expected = pick(expected, self.platform)
            path = os.path.join(folder, name)
            exists = os.path.lexists(path)
            if expected is ABSENT:
                if exists:
                    problems.append(f"{name}: must not exist")
                continue
            if not exists:
                problems.append(f"{name}: missing")
                continue
            with open(path, "rb") as f:
                got = f.read()
            want = self.content_bytes(expected, encoding)
            if got != want:
                if len(want) > 100000 or len(got) > 100000:
                    problems.append(f"{name}: content differs ({len(got)} bytes, expected "
                                    f"{len(want)})")
                    continue
                problems.append(f"{name}: content differs\n" + describe_difference(
                    decode(want, encoding), decode(got, encoding)))
        if os.name == "posix":
            for name, mode in case.expect_modes.items():
                got_mode = stat.S_IMODE(os.stat(os.path.join(folder, name)).st_mode)
                if got_mode != mode:
                    problems.append(f"{name}: mode {got_mode:o}, expected {mode:o}")
        if case.only_listed_files:
            listed = set(case.files) | set(case.expect_files)
            for root, dirs, names in os.walk(folder):
                for name in dirs + names:
                    relative = os.path.relpath(os.path.join(root, name), folder)
                    relative = relative.replace(os.sep, "/")
                    if relative not in listed:
                        problems.append(f"{relative}: must not exist")
        return problems

    def run(self, case: Case, threads: Optional[str] = None) -> List[str]:
        """Runs the case; `threads` is the value of PGN2DOTS_THREADS (None: not set)."""
        encoding = encoding_of(case.locale, self.platform)
        with tempfile.TemporaryDirectory(prefix="pgn2dots-e2e-") as folder:
            folder = os.path.realpath(folder)
            fifos = self.create_files(case, folder, encoding)
            args = [self.substitute(arg, folder) for arg in pick(case.args, self.platform)]
            env = dict(os.environ)
            env.pop(THREADS_VARIABLE, None)
            if threads is not None:
                env[THREADS_VARIABLE] = threads
            env["LC_ALL"] = case.locale
            temporary = os.path.join(folder, ".tmp")
            if self.platform == "posix":
                os.mkdir(temporary)
                os.chmod(temporary, 0o777)
                env["TMPDIR"] = temporary
            env.update(case.env)
            env.setdefault("WINEDEBUG", "-all")
            command = self.program + args
            if self.as_nobody(case):
                os.chmod(folder, 0o777)
                command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}",
                           "--clear-groups"] + command
            stdout_target: Any = subprocess.PIPE
            if case.stdout_closed:
                read_end, stdout_target = os.pipe()
                os.close(read_end)
            elif case.stdout_file:
                flags = os.O_WRONLY | os.O_APPEND if case.stdout_mode == "append" else os.O_RDWR
                stdout_target = os.open(os.path.join(folder, case.stdout_file), flags)
            stdin_file = (os.open(os.path.join(folder, case.stdin_file), os.O_RDONLY)
                          if case.stdin_file else None)
            holders = self.start_holders(case, folder)
            holder_problems: List[str] = []
            fifo_writers = self.start_fifo_writers(case, folder, fifos, encoding)
            try:
                if case.console_rows:
                    result = self.run_on_terminal(case, command, folder, env)
                elif case.interrupt:
                    result = self.run_interrupted(case, command, folder, env, temporary)
                elif case.stdout_head:
                    result = self.run_head(case, command, folder, env)
                else:
                    stdin = None if case.stdin is None else self.content_bytes(case.stdin, encoding)
                    stdin_target: Any = (stdin_file if stdin_file is not None
                                         else subprocess.DEVNULL if stdin is None else None)
                    for attempt in range(2):
                        result = subprocess.run(command, cwd=folder, env=env,
                                                stdin=stdin_target,
                                                input=stdin, stdout=stdout_target,
                                                stderr=subprocess.PIPE, timeout=self.timeout,
                                                preexec_fn=self.limits(case))
                        # Now and then Wine fails to start a process at all: no byte on either
                        # stream and exit code 1. The program itself always writes its banner
                        # first, so such a run is started once more.
                        if not (self.platform == "windows" and result.returncode == 1
                                and not result.stdout and not result.stderr
                                and not case.stdout_closed):
                            break
            except subprocess.TimeoutExpired as expired:
                return [f"no end within {expired.timeout:g} s: stopped"]
            finally:
                if case.stdout_closed or case.stdout_file:
                    os.close(stdout_target)
                if stdin_file is not None:
                    os.close(stdin_file)
                holder_problems = self.stop_holders(holders)
                self.stop_fifo_writers(fifos, fifo_writers)
            problems = holder_problems
            exit_code = pick(case.exit_code, self.platform)
            if result.returncode != exit_code:
                problems.append(f"exit code {result.returncode}, expected {exit_code}")
            if (case.stdout_closed or case.stdout_head or case.stdout_file) and case.stdout:
                # What standard error shows must be exactly the messages, and nothing more.
                problems += self.check_stdout(case, decode(result.stderr, encoding), folder)
            elif case.stdout_closed:
                if not result.stderr.strip():
                    problems.append("no report on standard error")
            elif case.console_rows:
                problems += self.check_stdout(case, terminal_text(result.stdout), folder)
            elif case.interrupt:
                pass
            elif case.stdout_bytes is not None:
                # The messages go to standard error; standard output carries the text alone.
                problems += self.check_stdout(case, decode(result.stderr, encoding), folder)
                want = self.content_bytes(pick(case.stdout_bytes, self.platform), encoding)
                if result.stdout != want:
                    problems.append("standard output differs\n" + describe_difference(
                        decode(want, encoding), decode(result.stdout, encoding)))
            else:
                stdout = decode(result.stdout, encoding)
                problems += self.check_stdout(case, stdout, folder)
            if self.platform == "posix":
                left = os.listdir(temporary)
                if left:
                    problems.append(f"temporary files left: {left}")
                shutil.rmtree(temporary)
            problems += self.check_files(case, folder, encoding)
            problems += self.check_attributes(case, folder)
            if (problems and result.stderr and not case.stdout_closed and not case.stdout_head
                    and not case.stdout_file and case.stdout_bytes is None):
                problems.append("stderr: " + decode(result.stderr, encoding).rstrip())
            return problems

    def run_interrupted(self, case: Case, command: List[str], folder: str, env: Dict[str, str],
                        temporary: str) -> subprocess.CompletedProcess:
        """Runs the program and sends it the signal `interrupt` at `interrupt_at`: with
        standard input left open once it has begun to copy it into its temporary file, or once it
        has the new output open."""
        process = subprocess.Popen(command, cwd=folder, env=env,
                                   stdin=subprocess.PIPE if case.stdin is not None
                                   else subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            if case.stdin is not None:
                process.stdin.write(self.content_bytes(case.stdin, "utf-8"))
                process.stdin.flush()
                if case.interrupt_at == "save":
                    process.stdin.close()
                    process.stdin = None
            deadline = time.monotonic() + 60
            while (not self.on_interrupt_moment(case, process, folder, temporary)
                   and process.poll() is None and time.monotonic() < deadline):
                time.sleep(0.002 if case.interrupt_at == "save" else 0.02)
            if case.interrupt_at == "spool":
                time.sleep(0.1)
            process.send_signal(case.interrupt)
            stdout, stderr = process.communicate(timeout=self.timeout)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        return subprocess.CompletedProcess(command, process.returncode, stdout, stderr)

    def run_on_terminal(self, case: Case, command: List[str], folder: str,
                        env: Dict[str, str]) -> subprocess.CompletedProcess:
        """Runs the program on a new pseudo-terminal and types `keys` at its prompts."""
        master, terminal = pty.openpty()
        tty.setraw(terminal)  # no echo and no translation until the program sets its own modes
        size = struct.pack("HHHH", case.console_rows, 80, 0, 0)
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, size)
        try:
            process = subprocess.Popen(command, cwd=folder, env=env, stdin=terminal,
                                       stdout=terminal, stderr=terminal)
        finally:
            os.close(terminal)
        output, keys = b"", case.keys
        prompt = PROMPT.encode("utf-8")
        end_prompt, end_answered = END_PROMPT.encode("utf-8"), False
        deadline = time.monotonic() + 60  # a prompt that never shows up leaves it waiting
        try:
            while time.monotonic() < deadline:
                ready, _, _ = select.select([master], [], [], 0.2)
                if ready:
                    try:
                        chunk = os.read(master, 65536)
                    except OSError:  # every end of the terminal is closed
                        break
                    if not chunk:
                        break
                    output += chunk
                elif process.poll() is not None:
                    break
                if keys and output.count(prompt) > len(case.keys) - len(keys):
                    os.write(master, keys[0].encode("utf-8"))
                    keys = keys[1:]
                if not end_answered and end_prompt in output:
                    os.write(master, b"x")
                    end_answered = True
            else:
                process.kill()
                raise subprocess.TimeoutExpired(command, 60)
            returncode = process.wait(timeout=60)
        finally:
            os.close(master)
        return subprocess.CompletedProcess(command, returncode, output, b"")

    def check_stdout(self, case: Case, stdout: str, folder: str) -> List[str]:
        banner = BANNER.match(stdout)
        if not banner:
            return ["no banner at the start of the output:\n" + show(stdout[:300])]
        problems = []
        if banner.group("prog") != self.program_name:
            problems.append(f"banner names {banner.group('prog')!r}, "
                            f"expected {self.program_name!r}")
        got = stdout[banner.end():]
        want = self.substitute(pick(case.stdout, self.platform), folder)
        if case.console_rows:
            want = want.replace(BEEP, "")
            if self.platform == "windows":
                # Wine gives the program a console of its own, which closes with it: it waits
                # for a key before it ends.
                want += lines(END_PROMPT)
        if case.stdout_prefix:
            if not got.startswith(want):
                problems.append("output does not start as expected\n" +
                                describe_difference(want, got[:len(want) + 200]))
        elif got != want:
            problems.append("output differs\n" + describe_difference(want, got))
        return problems


def terminal_text(data: bytes) -> str:
    """What a terminal shows: the text without control sequences (cursor, title) and beeps."""
    text = data.decode("utf-8", errors="replace")
    text = re.sub(r"\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)", "", text)  # operating system commands
    text = re.sub(r"\x1b\[[0-9;?]*[ -/]*[@-~]", "", text)  # control sequences
    # A terminal that turns LF into CR LF shows CR CR LF just as CR LF.
    return text.replace(BEEP, "").replace("\r\r\n", CRLF)


def show(text: str) -> str:
    return repr(text)[1:-1]


def describe_difference(want: str, got: str) -> str:
    """The first line where the texts part, both sides shown with their control characters."""
    want_lines = want.splitlines(keepends=True)
    got_lines = got.splitlines(keepends=True)
    for number in range(max(len(want_lines), len(got_lines))):
        w = want_lines[number] if number < len(want_lines) else "<end>"
        g = got_lines[number] if number < len(got_lines) else "<end>"
        if w != g:
            return (f"    line {number + 1}\n"
                    f"    expected: {show(w)}\n"
                    f"    got:      {show(g)}")
    return "    (no line differs)"


THREADS_VARIABLE = "PGN2DOTS_THREADS"


def thread_counts(text: str) -> List[Optional[str]]:
    """The values of PGN2DOTS_THREADS that --threads lists ("1,2,3,8"); "default" is None, the
    variable not set."""
    counts: List[Optional[str]] = []
    for word in text.split(","):
        word = word.strip()
        if word == "default":
            counts.append(None)
        elif word.isdigit() and int(word) >= 1:
            counts.append(str(int(word)))
        else:
            raise argparse.ArgumentTypeError(
                f"{word!r} is no thread count (a whole number from 1 on, or default)")
    return counts


def threads_label(threads: Optional[str]) -> str:
    return f"{THREADS_VARIABLE}={threads}" if threads is not None else f"{THREADS_VARIABLE} unset"


def program_command(command: str) -> List[str]:
    """The program's command split like a shell would; relative paths taken from here."""
    words = shlex.split(command)
    return [os.path.abspath(word) if os.sep in word and os.path.exists(word) else word
            for word in words]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="command that runs the program")
    parser.add_argument("--platform", required=True, choices=PLATFORMS)
    parser.add_argument("--data", required=True, help="folder of the input files (Data)")
    parser.add_argument("--golden", required=True, help="folder of the expected outputs (Golden)")
    parser.add_argument("--hold-open", default="",
                        help="command that runs hold_open.exe (held_open cases, Windows only)")
    parser.add_argument("-k", "--filter", default="", help="run only cases whose name has this")
    parser.add_argument("--threads", type=thread_counts, default=None, metavar="LIST",
                        help="run the table once per thread count, with PGN2DOTS_THREADS set to "
                             "it: comma separated, \"default\" for the variable unset "
                             "(default: the variable as this process has it)")
    parser.add_argument("--timeout", type=float, default=300,
                        help="seconds a single run may take before it is stopped and fails")
    parser.add_argument("--sanitized", action="store_true",
                        help="the program is a sanitizer build: skip the cases of memory and "
                             "process limits, which it cannot run under")
    parser.add_argument("-v", "--verbose", action="store_true")
    options = parser.parse_args()

    runner = Runner(program_command(options.program), options.platform, options.data,
                    options.golden, options.verbose,
                    program_command(options.hold_open) if options.hold_open else None,
                    options.timeout, options.sanitized)
    names = set()
    for case in CASES:
        if case.name in names:
            raise SystemExit(f"two cases are named {case.name!r}")
        names.add(case.name)
    # Without --threads the variable passes through as this process has it.
    counts = options.threads or [os.environ.get(THREADS_VARIABLE)]
    passed = failed = 0
    failures: List[str] = []
    for threads in counts:
        # The thread count goes with each line when there is more than one.
        tag = f" [{threads_label(threads)}]" if options.threads else ""
        if options.threads:
            print(f"== {threads_label(threads)}")
        for case in CASES:
            if options.filter and options.filter not in case.name:
                continue
            if case.platforms not in ("both", options.platform):
                print(f"skip {case.name} ({case.platforms} only)")
                continue
            if runner.skipped_for_build(case):
                print(f"skip {case.name} ({runner.skipped_for_build(case)})")
                continue
            started = time.monotonic()
            try:
                problems = runner.run(case, threads)
            except (OSError, RuntimeError, ValueError, subprocess.SubprocessError) as error:
                problems = [f"the case could not be run: {error}"]
            seconds = f"({time.monotonic() - started:.1f} s)"
            if problems:
                failed += 1
                failures.append(f"{case.name}{tag}")
                print(f"FAIL {case.name}{tag} {seconds}")
                for problem in problems:
                    print("  " + problem.replace("\n", "\n  "))
            else:
                passed += 1
                print(f"ok   {case.name} {seconds}")
            sys.stdout.flush()
    if failures:
        print("Failed:")
        for failure in failures:
            print("  " + failure)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
