"""Readers of the published mapping tables for tools/import/conversion.py.

Each reader returns (bytes, code point) pairs, code points being an int or,
for a sequence, a list of ints; the best-fit and iconv readers also return a
fromUnicode table (code point -> bytes).
"""
import ctypes
import ctypes.util
import gzip
import pathlib
import re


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


def iconv_table(encoding, siso=False):
    """toUnicode pairs and the fromUnicode table of a single-byte charset
    (with siso: of an SI/SO EBCDIC charset, its double-byte codes between SO
    and SI) from glibc's iconv(3); None when iconv does not have it."""
    iconv = Iconv(encoding)
    if not iconv.ok:
        return None
    to_u, from_u = [], {}
    for b in range(256):
        if siso and b in (0x0e, 0x0f):
            continue
        out = iconv.decode(bytes([b]))
        if out and len(out) == 1:
            to_u.append((bytes([b]), out[0]))
    if siso:
        for lead in range(0x40, 0xff):
            for trail in range(0x40, 0xff):
                out = iconv.decode(bytes([0x0e, lead, trail, 0x0f]))
                if out and len(out) == 1:
                    to_u.append((bytes([lead, trail]), out[0]))
    for c in range(0x10000):
        if 0xd800 <= c <= 0xdfff:
            continue
        out = iconv.encode([c])
        if not out:
            continue
        if siso:
            if out[0] == 0x0e and out[-1] == 0x0f:
                out = out[1:-1]
        elif len(out) != 1:
            continue
        from_u[c] = out
    return to_u, from_u


def two_columns_with_controls(path):
    """A "0xBB 0xUUUU" table that leaves out the C0 controls and DEL (the
    Apple tables): those map to themselves."""
    pairs = two_columns(path)
    listed = {b for b, _ in pairs}
    controls = [(bytes([b]), b) for b in list(range(0x20)) + [0x7f] if bytes([b]) not in listed]
    return controls + pairs


def whatwg_index(shared, name):
    """pointer -> code point of a WHATWG index."""
    index = {}
    for line in read_lines(shared / "encoding" / "whatwg" / ("index-%s.txt" % name)):
        m = re.match(r"^\s*(\d+)\s+0x([0-9A-Fa-f]+)", line)
        if m:
            index[int(m.group(1))] = int(m.group(2), 16)
    return index


def iconv_designated(encoding, designation):
    """The 94x94 set that an ISO 2022 charset of glibc's iconv designates
    with an escape sequence and shifts in with SO: (7-bit bytes, code point)
    pairs; None when iconv does not have the charset."""
    iconv = Iconv(encoding)
    if not iconv.ok:
        return None
    pairs = []
    for lead in range(0x21, 0x7f):
        for trail in range(0x21, 0x7f):
            out = iconv.decode(designation + b"\x0e" + bytes([lead, trail]) + b"\x0f\n")
            if out and len(out) == 2 and out[1] == 0x0a:
                pairs.append((bytes([lead, trail]), out[0]))
    return pairs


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


def whatwg_decoding(shared, encoding):
    """bytes -> code point of the WHATWG decoder of a single-byte encoding,
    Shift_JIS or EUC-KR (pointer codes of two bytes); None for the others."""
    if encoding == "Shift_JIS":
        table = {bytes([b]): b for b in range(0x81)}
        table.update({bytes([b]): 0xFF61 + b - 0xA1 for b in range(0xA1, 0xE0)})
        index = whatwg_index(shared, "jis0208")
        index.update({p: 0xE000 + p - 8836 for p in range(8836, 10716)})
        for p, c in index.items():
            lead, trail = p // 188, p % 188
            table[bytes([lead + (0x81 if lead < 0x1F else 0xC1),
                         trail + (0x40 if trail < 0x3F else 0x41)])] = c
        return table
    if encoding == "EUC-KR":
        table = {bytes([b]): b for b in range(0x80)}
        for p, c in whatwg_index(shared, "euc-kr").items():
            table[bytes([0x81 + p // 190, 0x41 + p % 190])] = c
        return table
    path = shared / "encoding" / "whatwg" / ("index-%s.txt" % encoding.lower())
    if encoding in ("Big5", "EUC-JP", "gb18030", "GBK") or not path.exists():
        return None
    return dict(whatwg_single(shared, encoding.lower()))
