#!/usr/bin/env python3
"""Writes the conversion mapping sources in datapkg/sources/conversion/.

Each table is read from a published mapping table in the shared data
directory (WHATWG indexes, Unicode vendor tables, Windows best-fit tables,
glibc charmaps) or, where glibc has no charmap, by enumerating glibc's
iconv(3) through ctypes (conversion_read.py); conversion_tables.py lists
the tables. The format of the sources is described in
datapkg/sources/conversion/README.md.

A "#@whatwg <encoding>" line names the WHATWG encoding whose index the
table's decoding follows (the tests check it); "#@whatwg-differs <bytes>
<reason>" lines list where a vendor's table decodes otherwise.

Every source also lists, in "#@python <codec>", "#@python-differs <bytes>
<reason>", "#@iconv <charset>" and "#@iconv-differs <bytes> <reason>" comment
lines, the Python codec and the glibc iconv charset its round trips are
compared with by the tests, and the byte sequences where they differ (vendor
variants).

Usage: conversion.py <shared-dir> [--check]   (--check compares instead of writing)
"""
import pathlib
import sys

from conversion_read import Iconv, whatwg_decoding
from conversion_tables import tables

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
OUTPUT = ROOT / "datapkg" / "sources" / "conversion"

# State descriptions by structure (see the README).
STATES = {
    "sjis": ["0-80, 81-9f:1, a0-df, e0-fc:1, fd-ff", "40-7e, 80-fc"],
    "dbcs81": ["0-80, 81-fe:1, ff", "40-7e, 80-fe"],
    "euckr": ["0-a0, a1-fe:1, ff", "a1-fe"],
    "eucjp": ["0-8d, 8e:2, 8f:3, 90-a0, a1-fe:1, ff", "a1-fe", "a1-e4", "a1-fe:1"],
    "gb18030": ["0-7f, 81-84:1, 85-fe:3", "30-39:2, 40-7e, 80-fe", "81-fe:4", "30-39:5, 40-7e, 80-fe",
                "30-39", "81-fe:6", "30-39.u"],
    "gb18030web": ["0-80, 81-84:1, 85-fe:3", "30-39:2, 40-7e, 80-fe", "81-fe:4", "30-39:5, 40-7e, 80-fe",
                   "30-39", "81-fe:6", "30-39.u"],
    "siso": ["0-ff, e:1.s, f:0.s", "0-ff:3, e:1.s, f:0.s, 40:2, 41-fe:2", "0-ff:1.i, 40-fe:1.v",
             "0-ff:1.i"],
    # ISO 2022 style: ASCII, and 94x94 codes between SO and SI.
    "siso7": ["0-7f, e:1.s, f:0.s", "0-ff:3, e:1.s, f:0.s, 21-7e:2", "0-ff:1.i, 21-7e:1.v", "0-ff:1.i"],
    # 94x94 codes alone, 7-bit.
    "dbcs7": ["21-7e:1", "21-7e"],
    # ASCII and 94x94 codes in the upper half.
    "gr94": ["0-7f, a1-fe:1", "a1-fe"],
    # CNS 11643: 0x80 + plane, then a 94x94 code.
    "cns": ["81-87:1", "21-7e:2", "21-7e"],
    # EUC-TW: plane 1 in two bytes, all planes after 8E A1..A7.
    "euctw": ["0-7f, 8e:2, a1-fe:1", "a1-fe", "a1-af:3", "a1-fe:1"],
    "eucjpweb": ["0-7f, 8e:2, 8f:3, a1-fe:1", "a1-fe", "a1-df", "a1-fe:1"],
    "johab": ["0-7f, 84-d3:1, d8-de:1, e0-f9:1", "31-7e, 81-fe"],
    "big5": ["0-7f, 81-fe:1", "40-7e, a1-fe"],
    # Unicode group bytes of the LMBCS exceptions: a group byte and a byte below 80.
    "lmbexcp": ["1-13:1", "0-7f"],
    # UTF-8 of the Basic Multilingual Plane without the surrogates.
    "utf8bmp": ["0-7f, c2-df:1, e0:2, e1-ec:3, ed:4, ee-ef:3", "80-bf", "a0-bf:1", "80-bf:1", "80-9f:1"],
}


def differences(lines, decode, encode):
    """Round-trip byte sequences that another implementation decodes or
    encodes otherwise; decode gives a list of code points or None, encode
    bytes or None."""
    diffs = []
    for b, c, m in lines:
        if m != "=" or isinstance(c, list):
            continue
        dec, enc = decode(b), encode([c])
        if dec != [c] or enc != b:
            what = []
            if dec != [c]:
                what.append("decodes to " + ("nothing" if dec is None else
                                             "+".join("%04X" % x for x in dec)))
            if enc != b:
                what.append("encodes U+%04X to %s" % (c, "nothing" if enc is None else
                                                     enc.hex().upper()))
            diffs.append((b, "; ".join(what)))
    return diffs


def python_codec(codec):
    import codecs
    try:
        codecs.lookup(codec)
    except LookupError:
        return None

    def decode(b):
        try:
            return [ord(x) for x in b.decode(codec)]
        except UnicodeDecodeError:
            return None

    def encode(cps):
        try:
            return "".join(chr(c) for c in cps).encode(codec)
        except UnicodeEncodeError:
            return None
    return decode, encode


def siso_iconv(iconv):
    """Double-byte codes of an SI/SO charset are decoded and encoded between SO and SI."""
    def decode(b):
        return iconv.decode(b"\x0e" + b + b"\x0f" if len(b) == 2 else b)

    def encode(cps):
        out = iconv.encode(cps)
        return out[1:-1] if out and out[0] == 0x0e and out[-1] == 0x0f else out
    return decode, encode


def render(shared, table, lines, origin):
    out = ["# %s: written by tools/import/conversion.py from %s. Do not edit." % (table["name"], origin)]
    if table.get("note"):
        for note in table["note"]:
            out.append("# " + note)
    if table.get("whatwg"):
        out.append("#@whatwg " + table["whatwg"])
        web = whatwg_decoding(shared, table["whatwg"])
        decoded = {b: c for b, c, m in lines if m in "=<"}
        for b in sorted(set(decoded) | set(web or ()), key=lambda b: (len(b), b)):
            if web is not None and web.get(b) != decoded.get(b):
                out.append("#@whatwg-differs %s decodes to %s, the web's decoder to %s (vendor variant)" % (
                    b.hex().upper(), "nothing" if b not in decoded else "%04X" % decoded[b],
                    "nothing" if b not in web else "%04X" % web[b]))
    if table.get("python") and python_codec(table["python"]):
        out.append("#@python " + table["python"])
        for b, reason in differences(lines, *python_codec(table["python"])):
            out.append("#@python-differs %s python %s (vendor variant)" % (b.hex().upper(), reason))
    if table.get("iconv"):
        iconv = Iconv(table["iconv"])
        if iconv.ok:
            out.append("#@iconv " + table["iconv"])
            ops = siso_iconv(iconv) if table["output"] == "siso" else (iconv.decode, iconv.encode)
            for b, reason in differences(lines, *ops):
                out.append("#@iconv-differs %s iconv %s (vendor variant)" % (b.hex().upper(), reason))
    out.append("name " + table["name"])
    out.append("codepage %d" % table.get("codepage", 0))
    out.append("bytes %d %d" % table["bytes"])
    out.append("subchar " + table["subchar"])
    if table.get("subchar1"):
        out.append("subchar1 " + table["subchar1"])
    out.append("output " + table["output"])
    if table.get("base"):
        out.append("base " + table["base"])
    if table.get("nofromu"):
        out.append("nofromu")
    for state in STATES.get(table.get("states"), []):
        out.append("state " + state)
    out.append("mappings")

    def key(line):
        b, c, m = line
        return (len(b), b, "=<>s".index(m))
    for b, c, m in sorted(lines, key=key):
        cps = "+".join("%04X" % x for x in c) if isinstance(c, list) else "%04X" % c
        out.append("%s %s %s" % (b.hex().upper(), cps, m))
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    shared = pathlib.Path(sys.argv[1])
    check = "--check" in sys.argv[2:]
    stale = []
    for table, make in tables(shared):
        result = make()
        path = OUTPUT / (table["name"] + ".txt")
        if result is None:
            print("skipped %s: its source is not available" % table["name"])
            continue
        lines, origin = result
        text = render(shared, table, lines, origin)
        if check:
            if not path.exists() or path.read_text(encoding="ascii") != text:
                stale.append(path.name)
        else:
            path.write_text(text, encoding="ascii")
    if stale:
        sys.exit("not current (run tools/import/conversion.py): " + " ".join(stale))


if __name__ == "__main__":
    main()
