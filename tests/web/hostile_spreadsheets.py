#!/usr/bin/python3
"""hostile_spreadsheets.py FOLDER: writes the hostile .xlsx files that the workshop's test gives
the page and the native import alike, each a workbook of one sheet with one hostile part:

  bomb.xlsx     xl/sharedStrings.xml inflates to 256 MiB and declares 1000 bytes
  outside.xlsx  an entry named xl/../../outside.xml, which leads out of the archive's folder
  strings.xlsx  a shared-strings table of a million entries

The zips are written here, not by zipfile, which would not write a size that is not the entry's.
"""
import os
import struct
import sys
import zlib

WORKBOOK = [
    ("[Content_Types].xml", "<Types/>"),
    ("xl/workbook.xml", '<workbook xmlns:r="r"><sheets><sheet name="Лист1" sheetId="1" '
                        'r:id="rId1"/></sheets></workbook>'),
    ("xl/_rels/workbook.xml.rels", '<Relationships><Relationship Id="rId1" '
                                   'Target="worksheets/sheet1.xml"/></Relationships>'),
    ("xl/worksheets/sheet1.xml", '<worksheet><sheetData><row><c t="s"><v>0</v></c></row>'
                                 "</sheetData></worksheet>"),
]


def deflated(chunks):
    """The raw deflate of the chunks (bytes), their CRC-32 and length, a chunk at a time."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed, crc, size = [], 0, 0
    for chunk in chunks:
        packed.append(packer.compress(chunk))
        crc, size = zlib.crc32(chunk, crc), size + len(chunk)
    packed.append(packer.flush())
    return b"".join(packed), crc, size


def write_zip(path, entries):
    """entries: (name, text) or (name, (packed, crc, declared size))."""
    body, directory = b"", b""
    for name, content in entries:
        if isinstance(content, str):
            content = deflated([content.encode()])
        packed, crc, size = content
        raw = name.encode()
        fields = struct.pack("<HHHHHIII", 20, 0x800, 8, 0, 0x5A84, crc, len(packed), size)
        directory += (b"PK\x01\x02" + struct.pack("<H", 20) + fields +
                      struct.pack("<HHHHHII", len(raw), 0, 0, 0, 0, 0, len(body)) + raw)
        body += b"PK\x03\x04" + fields + struct.pack("<HH", len(raw), 0) + raw + packed
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(directory),
                      len(body), 0)
    with open(path, "wb") as f:
        f.write(body + directory + end)


def main():
    folder = sys.argv[1]
    packed, crc, _ = deflated(b" " * (1 << 20) for _ in range(256))
    write_zip(os.path.join(folder, "bomb.xlsx"),
              WORKBOOK + [("xl/sharedStrings.xml", (packed, crc, 1000))])
    write_zip(os.path.join(folder, "outside.xlsx"),
              WORKBOOK + [("xl/sharedStrings.xml", "<sst><si><t>x</t></si></sst>"),
                          ("xl/../../outside.xml", "<a/>")])
    write_zip(os.path.join(folder, "strings.xlsx"),
              WORKBOOK + [("xl/sharedStrings.xml",
                           "<sst>" + "<si><t>x</t></si>" * 1000000 + "</sst>")])


main()
