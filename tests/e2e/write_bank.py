"""Writes a two-question bank, QWEST.DBF (dBASE III, CP866), into the folder given."""
import struct
import sys
from pathlib import Path

FIELDS = [(name, "C", 80) for name in (
    "QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31", "VAR32",
    "ANSW1", "ANSW2", "ANSW3", "ANSW4", "ANSW5")] + [("PICT", "C", 12), ("RNQ", "N", 1)]

QUESTIONS = [
    {"QWEST1": "Сколько цветов у экрана EGA", "QWEST2": "в режиме 640 x 350?",
     "VAR11": "Четыре", "VAR21": "Шестнадцать", "VAR31": "Два",
     "ANSW1": "Шестнадцать цветов из палитры", "ANSW2": "в шестьдесят четыре.",
     "PICT": "NONE.PIC", "RNQ": "2"},
    {"QWEST1": "Какая клавиша завершает ввод?", "VAR11": "Enter", "VAR21": "Пробел",
     "ANSW1": "Клавиша Enter.", "PICT": "NONE.PIC", "RNQ": "1"},
]


def record(values):
    out = b" "
    for name, kind, length in FIELDS:
        value = values.get(name, "").encode("cp866")
        value = value.rjust(length) if kind == "N" else value.ljust(length)
        out += value[:length]
    return out


def main():
    record_length = 1 + sum(length for _, _, length in FIELDS)
    header_length = 32 + 32 * len(FIELDS) + 1
    out = struct.pack("<B3BIHH20x", 3, 126, 12, 22, len(QUESTIONS), header_length, record_length)
    for name, kind, length in FIELDS:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, 0)
    out += b"\r" + b"".join(record(q) for q in QUESTIONS) + b"\x1a"
    (Path(sys.argv[1]) / "QWEST.DBF").write_bytes(out)


main()
