#!/usr/bin/env python3
"""README's walkthrough, run as a reader runs it.

    walkthrough_test.py README.md PREFIX

Takes the shell blocks between <!-- walkthrough:begin --> and <!-- walkthrough:end --> exactly as
they stand and runs them, as one script that stops at the first failing command, in an empty
folder, with LANG=C and the programs of PREFIX/bin on PATH; PREFIX/share/trenazher/example is
the example beside them. PREFIX is a build folder, which lays out the two as an installation
does, or an installation's prefix (the package test's /usr). The trainer stands in for the window with
a headless run of the same program: it chooses the menu's highlighted item, keeps the first
question's screen and leaves through Выход. Fails on a failed command, on any error or warning
that the tools print, when they print other lines than the text between the blocks quotes, when
the written source is not the installed example's, or when the trainer does not show the bank's
first question with its picture.
"""

import csv
import os
import pathlib
import re
import subprocess
import sys
import tempfile

BEGIN = "<!-- walkthrough:begin -->"
END = "<!-- walkthrough:end -->"
# Once the menu is shown: its highlighted item, the first question, back and out.
KEYS = "wait 1\nkey Enter\nwait 1\nshot question\nkey Esc\nkey End\nkey Enter\n"
CLEAN = re.compile(r"\b0 errors, 0 warnings$")


def fail(message):
    print("walkthrough: " + message, file=sys.stderr)
    sys.exit(1)


def walkthrough(readme):
    """The lines of the fenced blocks between the markers, as a reader copies them, and the
    summary lines that the text between them says the tools print."""
    text = readme.read_text(encoding="utf-8")
    if text.count(BEGIN) != 1 or text.count(END) != 1:
        fail(f"{readme} needs one {BEGIN} and one {END}")
    part = text[text.index(BEGIN) + len(BEGIN):text.index(END)]
    blocks = re.findall(r"^```sh\n(.*?)^```$", part, re.S | re.M)
    if not blocks:
        fail(f"no ```sh block between the markers of {readme}")
    return "".join(blocks), re.findall(r"`([^`]*0 errors, 0 warnings)`", part)


def installed_layout(root, build):
    """bin/ with the programs (the trainer headless) and share/ as PREFIX has them."""
    bin_dir = root / "bin"
    bin_dir.mkdir(parents=True)
    for program in ("trenazher-bank", "trenazher-picture", "trenazher-call"):
        (bin_dir / program).symlink_to(build / "bin" / program)
    trainer = build / "bin" / "trenazher"
    run = root / "trainer"
    (root / "keys.txt").write_text(KEYS)
    wrapper = bin_dir / "trenazher"
    wrapper.write_text(
        "#!/bin/sh\n"
        f"pwd > '{run}.folder'\n"
        f"exec '{trainer}' --headless --script '{root}/keys.txt' --shots '{run}' "
        f"--trace '{run}.trace' \"$@\"\n")
    wrapper.chmod(0o755)
    (root / "share").symlink_to(build / "share")
    return bin_dir, run


def check_output(output, told):
    for line in output.splitlines():
        if re.search(r"error|warning", line, re.I) and not CLEAN.search(line):
            fail("not clean: " + line)
    if not re.search(r"^\S*QWEST\.DBF: 5 questions, 2 pictures, 0 errors, 0 warnings$", output,
                     re.M):
        fail("import did not report 5 questions and 2 pictures, clean:\n" + output)
    printed = [line for line in output.splitlines() if line.strip()]
    if printed != told:
        fail(f"README says the tools print {told}, they print {printed}")


def check_trainer(run, work, example):
    trace_file = pathlib.Path(str(run) + ".trace")
    if not trace_file.exists():
        fail("the trainer was not started")
    folder = pathlib.Path(pathlib.Path(str(run) + ".folder").read_text().strip())
    if not (folder / "QWEST.DBF").is_file() or not folder.is_relative_to(work):
        fail(f"the trainer was started in {folder}, not in the new bank's folder")
    trace = trace_file.read_text(encoding="utf-8")
    if 'LOADHALO("tren.pic") -> 0' not in trace:
        fail("the menu did not draw tren.pic")
    with open(example / "questions.csv", newline="", encoding="utf-8") as source:
        first = next(csv.DictReader(source))
    shown = [m.group(1).strip()
             for m in re.finditer(r'^[\d.]+ GSAY\(2, [\d.]+, "(.*)", 11\) -> 0$', trace, re.M)]
    if first["QWEST1"].strip() not in shown:
        fail(f"the first question '{first['QWEST1']}' was not shown; row 2 showed {shown}")
    picture = first["PICT"].strip()
    if picture and f'LOADPIC("{picture}", 320, 70) -> 0' not in trace:
        fail(f"the first question's picture {picture} was not drawn")
    if not (run / "question.png").stat().st_size:
        fail("no screen kept of the first question")


def main():
    readme, build = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    commands, told = walkthrough(readme)
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        bin_dir, run = installed_layout(root / "prefix", build)
        work = root / "work"
        work.mkdir()
        home = root / "home"
        home.mkdir()
        script = root / "walkthrough.sh"
        script.write_text("set -euo pipefail\n" + commands)
        environment = {"PATH": f"{bin_dir}:/usr/bin:/bin", "LANG": "C", "LC_ALL": "C",
                       "HOME": str(home)}
        # A sanitizer build's settings go on to its programs.
        environment.update({name: value for name, value in os.environ.items()
                            if name.split("_")[0] in ("ASAN", "LSAN", "UBSAN")})
        done = subprocess.run(["bash", str(script)], cwd=work, env=environment,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=120)
        print(done.stdout, end="")
        if done.returncode != 0:
            fail(f"ended with status {done.returncode}")
        check_output(done.stdout, told)
        example = build / "share" / "trenazher" / "example"
        written = work / "questions.csv"
        if written.read_bytes() != (example / "questions.csv").read_bytes():
            fail("the questions.csv it writes is not the installed example's")
        check_trainer(run, work, example)
    print("walkthrough: ran clean")


if __name__ == "__main__":
    main()
