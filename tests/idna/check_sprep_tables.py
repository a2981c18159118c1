#!/usr/bin/env python3
"""Checks datapkg/sources/sprep/rfc3454.txt against Python's stringprep module.

Every set table must hold exactly the code points stringprep's in_table_*
accepts, and every mapping of B.1, B.2 and B.3 must be stringprep's.

Usage: check_sprep_tables.py <rfc3454.txt source>
"""
import stringprep
import sys

SETS = {"A.1": stringprep.in_table_a1, "C.1.1": stringprep.in_table_c11, "C.1.2": stringprep.in_table_c12,
        "C.2.1": stringprep.in_table_c21, "C.2.2": stringprep.in_table_c22, "C.3": stringprep.in_table_c3,
        "C.4": stringprep.in_table_c4, "C.5": stringprep.in_table_c5, "C.6": stringprep.in_table_c6,
        "C.7": stringprep.in_table_c7, "C.8": stringprep.in_table_c8, "C.9": stringprep.in_table_c9}


def read(path):
    sets, maps, current = {}, {}, None
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("table "):
                current = line.split()[1]
                (maps if current.startswith("B.") else sets)[current] = set() if current[0] != "B" else {}
            elif current.startswith("B."):
                cp, _, target = line.partition(">")
                maps[current][int(cp, 16)] = "".join(chr(int(x, 16)) for x in target.split())
            else:
                first, _, last = line.partition("..")
                sets[current].update(range(int(first, 16), int(last or first, 16) + 1))
    return sets, maps


def main(argv):
    sets, maps = read(argv[1])
    problems = []
    for name, test in SETS.items():
        members = sets.get(name, set())
        wrong = [cp for cp in range(0x110000) if test(chr(cp)) != (cp in members)]
        if wrong:
            problems.append("%s differs at U+%04X (%d code points)" % (name, wrong[0], len(wrong)))
    b1 = maps.get("B.1", {})
    if any(not stringprep.in_table_b1(chr(cp)) or m for cp, m in b1.items()) or \
            sum(stringprep.in_table_b1(chr(cp)) for cp in range(0x10000)) != len(b1):
        problems.append("B.1 differs")
    for name, fn in (("B.2", stringprep.map_table_b2), ("B.3", stringprep.map_table_b3)):
        wrong = [cp for cp, m in maps.get(name, {}).items() if fn(chr(cp)) != m]
        if wrong or not maps.get(name):
            problems.append("%s differs at U+%04X" % (name, wrong[0]) if wrong else name + " is missing")
    if problems:
        sys.exit("\n".join(problems))


if __name__ == "__main__":
    main(sys.argv)
