#!/usr/bin/env python3
"""Writes the CSV files that tst_cvsource reads, as Python's csv module writes them.

Run it in this folder to write them again: python3 python_csv.py
"""
import csv

ROWS = [
    (29, 1, "Configuration, long address", 38),
    (1, 1, 'Primary "short" address', 3),
    (17, 0, "Extended address\nhigh byte", 192),
    (510, 1, "Gr\u00f6\u00dfe \u00c4\u00d6\u00dc \u20ac", 7),
]
HEADER = ["cv", "checked", "description", "value"]


def write(name, encoding="utf-8", **dialect):
    with open(name, "w", newline="", encoding=encoding) as file:
        writer = csv.writer(file, **dialect)
        writer.writerow(HEADER)
        writer.writerows(ROWS)


def write_dicts(name):
    with open(name, "w", newline="", encoding="utf-8") as file:
        writer = csv.DictWriter(file, fieldnames=HEADER)
        writer.writeheader()
        for row in ROWS:
            writer.writerow(dict(zip(HEADER, row)))


write("python-excel.csv")
write("python-quote-all.csv", quoting=csv.QUOTE_ALL)
write("python-quote-nonnumeric.csv", quoting=csv.QUOTE_NONNUMERIC)
write("python-unix.csv", dialect="unix")
write("python-bom.csv", encoding="utf-8-sig")
write_dicts("python-dictwriter.csv")
