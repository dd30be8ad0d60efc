"""Writes a dBASE III table with the python dbf module, from a JSON description:
{"path": ..., "fields": [[name, "C" or "N", width, decimals], ...],
 "records": [{"values": [text, or number text or null, ...], "deleted": bool}, ...]}"""
import json
import sys

import dbf

description = json.load(open(sys.argv[1], encoding="utf-8"))
layout = "; ".join(
    f"{name} N({width},{decimals})" if kind == "N" else f"{name} C({width})"
    for name, kind, width, decimals in description["fields"]
)
table = dbf.Table(description["path"], layout, dbf_type="db3", codepage="cp866")
table.open(dbf.READ_WRITE)
for record in description["records"]:
    values = []
    for (name, kind, width, decimals), value in zip(description["fields"], record["values"]):
        if kind == "N" and value is not None:
            value = int(value) if decimals == 0 else float(value)
        values.append(value)
    table.append(tuple(values))
    if record["deleted"]:
        dbf.delete(table[-1])
table.close()
