"""Prints a dBASE table as the python dbf module reads it, as ASCII JSON:
{"codepage": ..., "fields": [[name, type, length, decimals], ...],
 "records": [{"deleted": bool, "values": [text without trailing blanks, or number text, or null]}]}"""
import json
import sys

import dbf

table = dbf.Table(sys.argv[1])
table.open()
fields = []
for name in table.field_names:
    info = table.field_info(name)
    fields.append([name.upper(), chr(info[0]), info[1], info[2]])
records = []
for record in table:
    values = []
    for value in record:
        if isinstance(value, str):
            values.append(value.rstrip(" "))
        elif value is None:
            values.append(None)
        else:
            values.append(repr(value))
    records.append({"deleted": dbf.is_deleted(record), "values": values})
table.close()
print(json.dumps({"codepage": str(table.codepage).split()[0], "fields": fields,
                  "records": records}))
