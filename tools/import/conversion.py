#!/usr/bin/env python3
"""Writes the conversion mapping sources in datapkg/sources/conversion/.

Each table is read from a published mapping table in the shared data
directory (WHATWG indexes, Unicode vendor tables, glibc charmaps) or, for
IBM939, by enumerating glibc's iconv(3) through ctypes. The format of the
sources is described in datapkg/sources/conversion/README.md.

Every source also lists, in "#@python <codec>", "#@python-differs <bytes>
<reason>", "#@iconv <charset>" and "#@iconv-differs <bytes> <reason>" comment
lines, the Python codec and the glibc iconv charset its round trips are
compared with by the tests, and the byte sequences where they differ (vendor
variants).

Usage: conversion.py <shared-dir> [--check]   (--check compares instead of writing)
"""
import ctypes
import ctypes.util
import gzip
import pathlib
import re
import sys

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
    "siso": ["0-ff, e:1.s, f:0.s", "0-ff:3, e:1.s, f:0.s, 40:2, 41-fe:2", "0-ff:1.i, 40-fe:1.v",
             "0-ff:1.i"],
}


def read_lines(path):
    path = pathlib.Path(path)
    if path.suffix == ".gz":
        with gzip.open(path, "rt", encoding="latin-1") as f:
            return f.read().splitlines()
    return path.read_text(encoding="latin-1").splitlines()


def two_columns(path):
    """(bytes, code point) pairs of a "0xBB 0xUUUU" table."""
    pairs = []
    for line in read_lines(path):
        fields = line.split("#")[0].split()
        if len(fields) >= 2 and fields[0].startswith("0x") and fields[1].startswith("0x"):
            pairs.append((bytes([int(fields[0], 16)]), int(fields[1], 16)))
    return pairs


def whatwg_single(shared, name):
    pairs = [(bytes([b]), b) for b in range(0x80)]
    for line in read_lines(shared / "encoding" / "whatwg" / ("index-%s.txt" % name)):
        m = re.match(r"^\s*(\d+)\s+0x([0-9A-Fa-f]+)", line)
        if m:
            pairs.append((bytes([0x80 + int(m.group(1))]), int(m.group(2), 16)))
    return pairs


def gb_increment(b):
    """The next four-byte GB 18030 sequence."""
    b = list(b)
    limits = [(0x81, 0xfe), (0x30, 0x39), (0x81, 0xfe), (0x30, 0x39)]
    for i in (3, 2, 1, 0):
        if b[i] < limits[i][1]:
            b[i] += 1
            return bytes(b)
        b[i] = limits[i][0]
    raise ValueError("past the last GB 18030 sequence")


CHARMAP = re.compile(r"^((?:<U[0-9A-Fa-f]+>)+)(?:\.\.<U([0-9A-Fa-f]+)>)?\s+((?:/x[0-9a-fA-F]{2})+)")


def charmap(path):
    """(bytes, code points) pairs of a glibc charmap, ranges expanded."""
    pairs, inside = [], False
    for line in read_lines(path):
        if line.startswith("CHARMAP"):
            inside = True
            continue
        if line.startswith("END CHARMAP"):
            break
        m = CHARMAP.match(line) if inside else None
        if not m:
            continue
        cps = [int(x, 16) for x in re.findall(r"<U([0-9A-Fa-f]+)>", m.group(1))]
        b = bytes(int(x, 16) for x in re.findall(r"/x([0-9a-fA-F]{2})", m.group(3)))
        if m.group(2) is None:
            pairs.append((b, cps if len(cps) > 1 else cps[0]))
            continue
        for c in range(cps[0], int(m.group(2), 16) + 1):
            pairs.append((b, c))
            if len(b) == 4:
                b = gb_increment(b)
            else:
                b = b[:-1] + bytes([b[-1] + 1])
    return pairs


def bestfit(path):
    """toUnicode pairs and the fromUnicode table (code point -> bytes, best
    fits included) of a Windows best-fit table."""
    to_u, from_u, section, lead = [], {}, None, None
    for line in read_lines(path):
        fields = line.split(";")[0].split()
        if not fields:
            continue
        key = fields[0].upper()
        if key in ("MBTABLE", "WCTABLE", "DBCSRANGE", "CODEPAGE", "CPINFO", "ENDCODEPAGE"):
            section = key
            continue
        if key == "DBCSTABLE":
            section = key
            lead = int(re.search(r"LeadByte = 0x([0-9a-fA-F]{2})", line).group(1), 16)
            continue
        if not key.startswith("0X") or len(fields) < 2 or not fields[1].upper().startswith("0X"):
            continue
        a, b = int(fields[0], 16), int(fields[1], 16)
        if section == "MBTABLE":
            to_u.append((bytes([a]), b))
        elif section == "DBCSTABLE":
            to_u.append((bytes([lead, a]), b))
        elif section == "WCTABLE":
            from_u[a] = bytes([b]) if b <= 0xff else bytes([b >> 8, b & 0xff])
    return to_u, from_u


class Iconv:
    """glibc's iconv(3) through ctypes, between UTF-32LE and one charset."""

    def __init__(self, encoding):
        libc = ctypes.CDLL(ctypes.util.find_library("c"))
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        libc.iconv.restype = ctypes.c_size_t
        libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                               ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                               ctypes.POINTER(ctypes.c_size_t)]
        libc.iconv_close.argtypes = [ctypes.c_void_p]
        self.libc = libc
        failed = ctypes.c_void_p(-1).value
        self.decoder = libc.iconv_open(b"UTF-32LE", encoding.encode())
        self.encoder = libc.iconv_open(encoding.encode(), b"UTF-32LE")
        self.ok = self.decoder not in (None, failed) and self.encoder not in (None, failed)

    def _convert(self, cd, data):
        libc = self.libc
        libc.iconv(cd, None, None, None, None)
        inbuf = ctypes.create_string_buffer(data, len(data))
        out = ctypes.create_string_buffer(64)
        pin, pout = ctypes.c_char_p(ctypes.addressof(inbuf)), ctypes.c_char_p(ctypes.addressof(out))
        nin, nout = ctypes.c_size_t(len(data)), ctypes.c_size_t(64)
        if libc.iconv(cd, ctypes.byref(pin), ctypes.byref(nin), ctypes.byref(pout),
                      ctypes.byref(nout)) == ctypes.c_size_t(-1).value or nin.value:
            return None
        libc.iconv(cd, None, None, ctypes.byref(pout), ctypes.byref(nout))
        return out.raw[:64 - nout.value]

    def decode(self, data):
        """The code points of data, or None."""
        out = self._convert(self.decoder, data)
        if out is None:
            return None
        return [int.from_bytes(out[i:i + 4], "little") for i in range(0, len(out), 4)]

    def encode(self, cps):
        return self._convert(self.encoder, b"".join(c.to_bytes(4, "little") for c in cps))


def iconv_table(encoding):
    """toUnicode pairs and the fromUnicode table of an SI/SO EBCDIC charset
    from glibc's iconv(3); None when iconv does not have it."""
    iconv = Iconv(encoding)
    if not iconv.ok:
        return None
    to_u, from_u = [], {}
    for b in range(256):
        if b in (0x0e, 0x0f):
            continue
        out = iconv.decode(bytes([b]))
        if out and len(out) == 1:
            to_u.append((bytes([b]), out[0]))
    for lead in range(0x40, 0xff):
        for trail in range(0x40, 0xff):
            out = iconv.decode(bytes([0x0e, lead, trail, 0x0f]))
            if out and len(out) == 1:
                to_u.append((bytes([lead, trail]), out[0]))
    for c in range(0x10000):
        if 0xd800 <= c <= 0xdfff:
            continue
        out = iconv.encode([c])
        if out:
            if out[0] == 0x0e and out[-1] == 0x0f:
                out = out[1:-1]
            from_u[c] = out
    return to_u, from_u


def marks(to_u, from_u):
    """Mapping lines from toUnicode pairs and a fromUnicode table."""
    lines, decoded = [], {}
    for b, c in to_u:
        decoded.setdefault(b, c)
    for b, c in decoded.items():
        lines.append((b, c, "=" if from_u.get(key_of(c)) == b else "<"))
    round_trips = {(b, key_of(c)) for b, c, m in lines if m == "="}
    for c, b in from_u.items():
        if (b, c) not in round_trips:
            lines.append((b, list(c) if isinstance(c, tuple) else c, ">"))
    return lines


def key_of(c):
    """A dictionary key for one code point or a list of them."""
    return tuple(c) if isinstance(c, list) else c


def first_wins(pairs):
    """Round trips for the first byte sequence of each code point, the others toUnicode only."""
    from_u = {}
    for b, c in pairs:
        from_u.setdefault(key_of(c), b)
    return marks(pairs, from_u)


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


def render(table, lines, origin):
    out = ["# %s: written by tools/import/conversion.py from %s. Do not edit." % (table["name"], origin)]
    if table.get("note"):
        for note in table["note"]:
            out.append("# " + note)
    if table.get("python"):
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


def tables(shared):
    vendors = shared / "mappings" / "unicode-vendors" / "vendors" / "micsft"
    charmaps = shared / "mappings" / "glibc" / "charmaps"
    whatwg = shared / "encoding" / "whatwg"

    def whatwg_table(name):
        return lambda: (first_wins(whatwg_single(shared, name)), "the WHATWG index-%s.txt" % name)

    def vendor(path):
        return lambda: (first_wins(two_columns(path)), path.relative_to(shared).as_posix())

    def glibc(name):
        return lambda: (first_wins(charmap(charmaps / (name + ".gz"))), "the glibc charmap " + name)

    def windows_31j():
        to_u, from_u = bestfit(vendors / "WindowsBestFit" / "bestfit932.txt")
        return marks(to_u, from_u), "WindowsBestFit/bestfit932.txt (with its best-fit mappings)"

    def bestfit_1252():
        base = dict((c, b) for b, c, m in first_wins(whatwg_single(shared, "windows-1252")))
        to_u, from_u = bestfit(vendors / "WindowsBestFit" / "bestfit1252.txt")
        extra = [(b, c, ">") for c, b in sorted(from_u.items()) if c not in base]
        return extra, "WindowsBestFit/bestfit1252.txt (the best-fit mappings missing from windows-1252)"

    def ibm939():
        result = iconv_table("IBM939")
        if result is None:
            return None
        return marks(*result), "an enumeration of glibc iconv IBM939"

    return [
        ({"name": "windows-1252", "iconv": "CP1252", "codepage": 1252, "bytes": (1, 1), "subchar": "1A",
          "output": "sbcs", "python": "cp1252"}, whatwg_table("windows-1252")),
        ({"name": "ISO-8859-2", "iconv": "ISO-8859-2", "codepage": 912, "bytes": (1, 1), "subchar": "1A",
          "output": "sbcs", "python": "iso8859_2"}, whatwg_table("iso-8859-2")),
        ({"name": "KOI8-R", "iconv": "KOI8-R", "codepage": 878, "bytes": (1, 1), "subchar": "1A",
          "output": "sbcs", "python": "koi8_r"}, whatwg_table("koi8-r")),
        ({"name": "IBM437", "iconv": "IBM437", "codepage": 437, "bytes": (1, 1), "subchar": "7F",
          "output": "sbcs", "python": "cp437"}, vendor(vendors / "pc" / "cp437.txt")),
        ({"name": "IBM037", "iconv": "IBM037", "codepage": 37, "bytes": (1, 1), "subchar": "3F",
          "output": "sbcs", "python": "cp037"}, vendor(vendors / "ebcdic" / "cp037.txt")),
        ({"name": "IBM1047", "iconv": "IBM1047", "codepage": 1047, "bytes": (1, 1), "subchar": "3F",
          "output": "sbcs"}, glibc("IBM1047")),
        ({"name": "TSCII", "bytes": (1, 1), "subchar": "3F", "output": "sbcs",
          "note": ["Many bytes stand for several Tamil code points: those mappings are",
                   "in the extension table."]}, glibc("TSCII")),
        ({"name": "windows-1252-bestfit", "codepage": 1252, "bytes": (1, 1), "subchar": "1A",
          "output": "extonly", "base": "windows-1252"}, bestfit_1252),
        ({"name": "Windows-31J", "iconv": "WINDOWS-31J", "codepage": 943, "bytes": (1, 2), "subchar": "FCFC",
          "subchar1": "1A", "output": "dbcs", "states": "sjis", "python": "cp932"}, windows_31j),
        ({"name": "EUC-JP", "iconv": "EUC-JP", "codepage": 33722, "bytes": (1, 3), "subchar": "F4FE",
          "subchar1": "1A", "output": "euc3", "states": "eucjp", "python": "euc_jp"}, glibc("EUC-JP")),
        ({"name": "GBK", "iconv": "GBK", "codepage": 936, "bytes": (1, 2), "subchar": "A1A1", "subchar1": "1A",
          "output": "dbcs", "states": "dbcs81", "python": "gbk"}, glibc("GBK")),
        ({"name": "GB18030", "iconv": "GB18030", "codepage": 1392, "bytes": (1, 4), "subchar": "A1A1",
          "subchar1": "1A", "output": "mbcs4", "states": "gb18030", "python": "gb18030",
          "note": ["Four-byte sequences of the Unicode ranges that GB 18030 maps by",
                   "arithmetic are left to the converter's GB 18030 option."]},
         lambda: gb18030(charmaps)),
        ({"name": "Big5", "iconv": "BIG5", "codepage": 950, "bytes": (1, 2), "subchar": "A1BC", "subchar1": "1A",
          "output": "dbcs", "states": "dbcs81", "python": "big5"}, glibc("BIG5")),
        ({"name": "EUC-KR", "iconv": "EUC-KR", "codepage": 970, "bytes": (1, 2), "subchar": "A1A1", "subchar1": "1A",
          "output": "dbcs", "states": "euckr", "nofromu": True, "python": "euc_kr",
          "note": ["Written without fromUnicode tables: the loader rebuilds them."]},
         glibc("EUC-KR")),
        ({"name": "IBM939", "iconv": "IBM939", "codepage": 939, "bytes": (1, 2), "subchar": "FEFE",
          "subchar1": "3F", "output": "siso", "states": "siso"}, ibm939),
    ]


GB_RANGES = [(0x10000, 0x10FFFF), (0x9FA6, 0xD7FF), (0x0452, 0x1E3E), (0x1E40, 0x200F),
             (0xE865, 0xF92B), (0x2643, 0x2E80), (0xFA2A, 0xFE2F), (0x3CE1, 0x4055),
             (0x361B, 0x3917), (0x49B8, 0x4C76), (0x4160, 0x4336), (0x478E, 0x4946),
             (0x44D7, 0x464B), (0xFFE6, 0xFFFF)]


def gb18030(charmaps):
    pairs = [(b, c) for b, c in charmap(charmaps / "GB18030.gz")
             if not (len(b) == 4 and not isinstance(c, list) and
                     any(lo <= c <= hi for lo, hi in GB_RANGES))]
    return first_wins(pairs), "the glibc charmap GB18030"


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
        text = render(table, lines, origin)
        if check:
            if not path.exists() or path.read_text(encoding="ascii") != text:
                stale.append(path.name)
        else:
            path.write_text(text, encoding="ascii")
    if stale:
        sys.exit("not current (run tools/import/conversion.py): " + " ".join(stale))


if __name__ == "__main__":
    main()
