#!/usr/bin/env python3
"""Reference answers from Python's punycode codec, encodings.idna and stringprep.

Reads one request a line from stdin and writes one answer a line:
  E <hex>...   Punycode encoding of the code points       -> the ASCII text, or ERR
  D <text>     Punycode decoding of the ASCII text          -> <hex>..., or ERR
  A <hex>...   encodings.idna.ToASCII of one label          -> the ASCII text, or ERR
  U <hex>...   encodings.idna.ToUnicode of one label         -> <hex>..., or ERR
  B <hex>...   per code point: ? when unassigned in Unicode 3.2 (table A.1),
               else R or L for tables D.1 and D.2, else -
"""
import encodings.idna
import stringprep
import sys


def cps(words):
    return "".join(chr(int(w, 16)) for w in words)


def hexes(text):
    return " ".join("%04X" % ord(c) for c in text)


def answer(op, args):
    try:
        if op == "E":
            return cps(args).encode("punycode").decode("ascii")
        if op == "D":
            return hexes((args[0] if args else "").encode("ascii").decode("punycode"))
        if op == "A":
            return encodings.idna.ToASCII(cps(args)).decode("ascii")
        if op == "U":
            return hexes(encodings.idna.ToUnicode(cps(args)))
        if op == "B":
            return " ".join("?" if stringprep.in_table_a1(c) else "R" if stringprep.in_table_d1(c)
                            else "L" if stringprep.in_table_d2(c) else "-" for c in cps(args))
    except Exception:
        return "ERR"
    return "ERR"


def main():
    out = []
    for line in sys.stdin:
        words = line.rstrip("\n").split(" ")
        out.append(answer(words[0], words[1:]))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
