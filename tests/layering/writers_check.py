#!/usr/bin/python3
"""One writer for every file: the programs call the system to write a file only in
platform/file, and make a dBASE table's bytes only in tools/bank/table.

    writers_check.py SOURCE_DIR

Reads the C++ sources of the programs (every folder but those of the tests, fuzz harnesses,
benchmarks and hardening runs, which make their fixtures as they like) and names each line that
writes a file past platform/file (a write, an open for writing, a rename, an unlink, a stream
opened for output...) or builds a table past tools/bank/table's writer (its header, its values or
its end mark). Exits 1 and names every such line, 0 when there is none.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layering_check import source_files  # noqa: E402

# Folders whose code is no program's: the tests and what they share, fuzzing, benchmarks.
NOT_PROGRAMS = ("tests/", "testing/", "fuzz/", "bench/", "hardening/")
FILE_WRITER = "platform/file/"
TABLE_WRITER = "tools/bank/table/"

# A system call as the code writes one, ::name( (a member or another namespace's name is not).
SYSTEM_WRITES = re.compile(
    r"(?<![\w:])::(write|writev|pwrite|pwritev|creat|rename|renameat|renameat2|unlink|unlinkat|"
    r"ftruncate|truncate|link|linkat|symlink|mkstemp|mkostemp|umask|fchmod|fchown)\s*\(")
OPEN_CALL = re.compile(r"(?<![\w:])(::|std::)?(open|openat)\s*\(")
WRITE_FLAGS = re.compile(r"\bO_(WRONLY|RDWR|CREAT|APPEND|TRUNC)\b")
LIBRARY_WRITES = re.compile(
    r"\b(std::)?(tmpfile|freopen)\s*\(|\bstd::(remove|rename)\s*\(|\b(std::)?(o?fstream)\b|"
    r"\b(std::)?filesystem::(remove|remove_all|rename|copy|copy_file|resize_file|create_symlink|"
    r"create_hard_link|create_directory|create_directories|permissions)\b")
FOPEN_FOR_WRITING = re.compile(r"\bfopen\s*\([^;]*\"[^\"]*[wa+][^\"]*\"")
TABLE_BYTES = re.compile(r"\b(dbfHeader|appendDbfValue|kDbfEnd)\b")


def code_of(line):
    """The line without its comment (a // one, or a line inside a block comment); nothing of a
    preprocessor line (an #include <fstream> writes nothing)."""
    stripped = line.strip()
    if stripped.startswith(("*", "/*", "#")):
        return ""
    return re.sub(r"//.*", "", line)


def problems_in(path, text):
    problems = []
    lines = text.splitlines()
    for number, line in enumerate(lines, 1):
        code = code_of(line)
        where = f"{path}:{number}"
        if not path.startswith(FILE_WRITER):
            call = SYSTEM_WRITES.search(code) or LIBRARY_WRITES.search(code) or \
                FOPEN_FOR_WRITING.search(code)
            opened = OPEN_CALL.search(code)
            if opened and WRITE_FLAGS.search(" ".join(map(code_of, lines[number - 1:number + 2]))):
                call = opened
            if call:
                problems.append(f"{where}: writes a file with {call.group(0).strip()}: the "
                                f"programs write through platform/file (output_file.h, "
                                f"file_writes.h)")
        if not path.startswith(TABLE_WRITER):
            made = TABLE_BYTES.search(code)
            if made:
                problems.append(f"{where}: makes a table's bytes with {made.group(0)}: tables are "
                                f"written by tools/bank/table/dbf_writer.h (DbfFileWriter, "
                                f"encodeDbf)")
    return problems


def check(root):
    problems = []
    for path in source_files(root):
        if path.startswith(NOT_PROGRAMS):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as file:
            problems += problems_in(path, file.read())
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} writes past the one writer of their files")
        return 1
    print("every file written through platform/file, every table through tools/bank/table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
