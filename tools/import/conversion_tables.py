"""The conversion tables of the data set and where each one comes from.

tables(shared) returns (table description, maker) pairs for
tools/import/conversion.py; a maker returns (mapping lines, origin) or None
when its source is not available. The description keys are the header
lines of a mapping source (see datapkg/sources/conversion/README.md) plus
"python", "iconv" and "whatwg", the implementations the tests compare the
table with, and "note", comment lines for the source's header.
"""
from conversion_read import (bestfit, charmap, first_wins, iconv_designated,
                             iconv_table, key_of, marks, read_lines, two_columns,
                             two_columns_with_controls, whatwg_index, whatwg_single)

# GB 18030 four-byte ranges that the converter maps by arithmetic.
GB_RANGES = [(0x10000, 0x10FFFF), (0x9FA6, 0xD7FF), (0x0452, 0x1E3E), (0x1E40, 0x200F),
             (0xE865, 0xF92B), (0x2643, 0x2E80), (0xFA2A, 0xFE2F), (0x3CE1, 0x4055),
             (0x361B, 0x3917), (0x49B8, 0x4C76), (0x4160, 0x4336), (0x478E, 0x4946),
             (0x44D7, 0x464B), (0xFFE6, 0xFFFF)]

# The code points of the LMBCS exceptions group: the ranges that the LMBCS
# group map gives to no single-byte or double-byte group.
LMBCS_EXCEPTIONS = [(0x203C, 0x203C), (0x207F, 0x207F), (0x215B, 0x215E), (0x2194, 0x2195),
                    (0x21A8, 0x21A8), (0x21D0, 0x21D1), (0x21D3, 0x21D3), (0x21D5, 0x21D5),
                    (0x2201, 0x2201), (0x2204, 0x2206), (0x2209, 0x220A), (0x2219, 0x2219),
                    (0x221B, 0x221C), (0x221F, 0x221F), (0x2245, 0x2248), (0x2262, 0x2265),
                    (0x2284, 0x2285), (0x2288, 0x2297), (0x22C0, 0x22C0), (0x2310, 0x2310),
                    (0x2318, 0x2321), (0x2666, 0x2666), (0xF862, 0xF8FF)]


def in_gb_ranges(c):
    return any(lo <= c <= hi for lo, hi in GB_RANGES)


def sbcs(name, codepage, subchar="1A", **extra):
    table = {"name": name, "codepage": codepage, "bytes": (1, 1), "subchar": subchar,
             "output": "sbcs"}
    table.update(extra)
    return table


def dbcs(name, codepage, states, subchar, subchar1="1A", output="dbcs", nbytes=(1, 2), **extra):
    table = {"name": name, "codepage": codepage, "bytes": nbytes, "subchar": subchar,
             "output": output, "states": states}
    if subchar1:
        table["subchar1"] = subchar1
    table.update(extra)
    return table


def tables(shared):
    micsft = shared / "mappings" / "unicode-vendors" / "vendors" / "micsft"
    apple = shared / "mappings" / "unicode-vendors" / "vendors" / "apple"
    misc = shared / "mappings" / "unicode-vendors" / "vendors" / "misc"
    iso8859 = shared / "mappings" / "unicode-vendors" / "iso8859"
    charmaps = shared / "mappings" / "glibc" / "charmaps"
    bestfits = micsft / "WindowsBestFit"
    ucd = shared / "unicode" / "ucd-6.0.0"

    def glibc_pairs(name):
        return charmap(charmaps / (name + ".gz"))

    def whatwg_table(name):
        return lambda: (first_wins(whatwg_single(shared, name)), "the WHATWG index-%s.txt" % name)

    def vendor(path):
        return lambda: (first_wins(two_columns(path)), path.relative_to(shared).as_posix())

    def apple_table(path):
        return lambda: (first_wins(two_columns_with_controls(path)), path.relative_to(shared).as_posix())

    def glibc(name):
        return lambda: (first_wins(glibc_pairs(name)), "the glibc charmap " + name)

    def with_bestfit(pairs, codepage):
        """Round trips of pairs, and the best-fit mappings of the Windows
        table as fallbacks."""
        lines = first_wins(pairs)
        taken = {key_of(c) for b, c, m in lines if m == "="}
        _, from_u = bestfit(bestfits / ("bestfit%s.txt" % codepage))
        lines += [(b, c, ">") for c, b in sorted(from_u.items()) if c not in taken]
        return lines

    def windows_sbcs(codepage):
        def make():
            lines = with_bestfit(whatwg_single(shared, "windows-%s" % codepage), codepage)
            return lines, ("the WHATWG index-windows-%s.txt, with the best-fit mappings of "
                           "WindowsBestFit/bestfit%s.txt as fallbacks" % (codepage, codepage))
        return make

    def windows_bestfit(codepage):
        def make():
            to_u, from_u = bestfit(bestfits / ("bestfit%s.txt" % codepage))
            return marks(to_u, from_u), "WindowsBestFit/bestfit%s.txt (with its best-fit mappings)" % codepage
        return make

    def bestfit_1252():
        base = dict((c, b) for b, c, m in first_wins(whatwg_single(shared, "windows-1252")))
        to_u, from_u = bestfit(bestfits / "bestfit1252.txt")
        extra = [(b, c, ">") for c, b in sorted(from_u.items()) if c not in base]
        return extra, "WindowsBestFit/bestfit1252.txt (the best-fit mappings missing from windows-1252)"

    def enumerated(reader, name):
        """A table that reader enumerates from glibc's iconv."""
        def make():
            result = reader(name)
            if result is None:
                return None
            return marks(*result), "an enumeration of glibc iconv " + name
        return make

    def iconv_siso(name):
        return enumerated(lambda encoding: iconv_table(encoding, siso=True), name)

    def iconv_sbcs(name):
        return enumerated(iconv_table, name)

    def gb18030():
        pairs = [(b, c) for b, c in glibc_pairs("GB18030")
                 if not (len(b) == 4 and not isinstance(c, list) and in_gb_ranges(c))]
        return first_wins(pairs), "the glibc charmap GB18030"

    # Tables derived from the EUC forms of glibc charmaps.
    def euc_part(name, length, lead=None):
        """The codes of one length (and first byte) of a glibc EUC charmap."""
        return [(b, c) for b, c in glibc_pairs(name)
                if len(b) == length and (lead is None or b[0] == lead) and not isinstance(c, list)]

    def seven_bit(pairs):
        return [(bytes(x & 0x7f for x in b[-2:]), c) for b, c in pairs]

    def ascii_and(pairs):
        return [(bytes([b]), b) for b in range(0x80)] + pairs

    def jisx0208_gr():
        return (first_wins(ascii_and([(b, c) for b, c in euc_part("EUC-JP", 2) if b[0] >= 0xa1])),
                "the two-byte codes of the glibc charmap EUC-JP (JIS X 0208)")

    def jisx0212(gr):
        def make():
            pairs = [(b[1:], c) for b, c in euc_part("EUC-JP", 3, 0x8f)]
            pairs = ascii_and(pairs) if gr else seven_bit(pairs)
            return first_wins(pairs), "the 8F codes of the glibc charmap EUC-JP (JIS X 0212)"
        return make

    def gb2312_7bit():
        return (first_wins(seven_bit(euc_part("GB2312", 2))),
                "the glibc charmap GB2312 (EUC-CN), the high bits cleared")

    def ksc5601_siso():
        pairs = [(bytes([b]), b) for b in range(0x80) if b not in (0x0e, 0x0f)]
        pairs += seven_bit(euc_part("EUC-KR", 2))
        return first_wins(pairs), "the glibc charmap EUC-KR, the high bits of the codes cleared"

    def cns_planes():
        """(plane, 7-bit code, code point) of the glibc charmap EUC-TW."""
        planes = []
        for b, c in glibc_pairs("EUC-TW"):
            if isinstance(c, list):
                continue
            if len(b) == 2:
                planes.append((1, bytes([b[0] & 0x7f, b[1] & 0x7f]), c))
            elif len(b) == 4:
                planes.append((b[1] - 0xa0, bytes([b[2] & 0x7f, b[3] & 0x7f]), c))
        return planes

    def cns_1992():
        pairs, seen = [], set()
        for plane, code, c in cns_planes():
            if plane > 7:
                continue
            b = bytes([0x80 + plane]) + code
            if b not in seen:
                seen.add(b)
                pairs.append((b, c))
        return first_wins(pairs), "the glibc charmap EUC-TW (planes 1 to 7)"

    def cns_gr(plane):
        def make():
            pairs = [(bytes(x | 0x80 for x in code), c) for p, code, c in cns_planes() if p == plane]
            return first_wins(ascii_and(sorted(set(pairs)))), \
                "plane %d of the glibc charmap EUC-TW, in the upper half" % plane
        return make

    def iso_ir_165():
        pairs = iconv_designated("ISO-2022-CN-EXT", b"\x1b$)E")
        if pairs is None:
            return None
        return first_wins(pairs), "an enumeration of glibc iconv ISO-2022-CN-EXT after ESC $ ) E"

    def lmbcs_exceptions():
        # Each exception code point gets the next code of group bytes 01, 02,
        # 03 (single-byte groups with tables) followed by a byte 20..7F.
        lines, lead, trail = [], 1, 0x20
        for lo, hi in LMBCS_EXCEPTIONS:
            for c in range(lo, hi + 1):
                lines.append((bytes([lead, trail]), c, "="))
                trail += 1
                if trail == 0x80:
                    lead, trail = lead + 1, 0x20
        return lines, "the exceptions group of the LMBCS group map (codes assigned in order)"

    def decompositions():
        """Code point -> compatibility decomposition of UnicodeData.txt."""
        result = {}
        for line in read_lines(ucd / "UnicodeData.txt"):
            fields = line.split(";")
            if len(fields) > 5 and fields[5]:
                parts = [p for p in fields[5].split() if not p.startswith("<")]
                result[int(fields[0], 16)] = [int(p, 16) for p in parts]
        return result

    def with_fallbacks(lines, fallbacks):
        """Adds fallbacks (code point -> code point whose bytes it takes)."""
        encoded = {c: b for b, c, m in lines if m == "=" and not isinstance(c, list)}
        taken = set(encoded)
        for c, target in sorted(fallbacks.items()):
            if c not in taken and target in encoded:
                lines.append((encoded[target], c, ">"))
        return lines

    def compound_s1():
        lines = first_wins(two_columns(iso8859 / "8859-9.txt"))
        # Romanian S with comma below written as the Turkish S with cedilla.
        lines = with_fallbacks(lines, {0x0218: 0x015E, 0x0219: 0x015F})
        return lines, ("iso8859/8859-9.txt, with U+0218/U+0219 as fallbacks to the S with "
                       "cedilla")

    def compound_s2():
        lines = first_wins(whatwg_single(shared, "iso-8859-7"))
        # The 1987 edition's modifier letter apostrophes at A1 and A2.
        lines = with_fallbacks(lines, {0x02BD: 0x2018, 0x02BC: 0x2019})
        return lines, ("the WHATWG index-iso-8859-7.txt, with U+02BD/U+02BC as fallbacks to "
                       "A1/A2 (the 1987 edition)")

    def compound_s3():
        lines = first_wins(whatwg_single(shared, "iso-8859-6"))
        fallbacks = {}
        for c, parts in decompositions().items():
            if 0xFE70 <= c <= 0xFEFF and parts:
                fallbacks[c] = parts[-1]
        for d in range(10):
            fallbacks[0x0660 + d] = 0x30 + d
        lines = with_fallbacks(lines, fallbacks)
        return lines, ("the WHATWG index-iso-8859-6.txt, with the Arabic presentation forms "
                       "(as their compatibility decompositions' last letter) and the "
                       "Arabic-Indic digits as fallbacks")

    def utf8_bmp():
        lines = [(chr(c).encode("utf-8"), c, "=") for c in range(0xfffe)
                 if not 0xd800 <= c <= 0xdfff]
        return lines, "UTF-8 of the Basic Multilingual Plane (without U+FFFE and U+FFFF)"

    def euc_cn():
        return first_wins(glibc_pairs("GB2312")), "the glibc charmap GB2312"

    def whatwg_big5():
        index = whatwg_index(shared, "big5")
        special = {1133: [0x00CA, 0x0304], 1135: [0x00CA, 0x030C], 1164: [0x00EA, 0x0304],
                   1166: [0x00EA, 0x030C]}
        last = {0x2550, 0x255E, 0x2561, 0x256A, 0x5341, 0x5345}
        chosen = {}
        for p in sorted(index):
            if p >= (0xA1 - 0x81) * 157 and (index[p] in last or index[p] not in chosen):
                chosen[index[p]] = p
        lines = [(bytes([b]), b, "=") for b in range(0x80)]
        for p, c in sorted(list(index.items()) + list(special.items())):
            trail = p % 157
            b = bytes([0x81 + p // 157, trail + (0x40 if trail < 0x3F else 0x62)])
            lines.append((b, c, "=" if not isinstance(c, list) and chosen.get(c) == p else "<"))
        return lines, "the WHATWG index-big5.txt (decoding, and the encoder's choice of pointer)"

    def whatwg_euc_jp():
        jis0208, jis0212 = whatwg_index(shared, "jis0208"), whatwg_index(shared, "jis0212")
        lines = [(bytes([b]), b, "=") for b in range(0x80)]
        lines += [(bytes([0x8E, b]), 0xFF61 + b - 0xA1, "=") for b in range(0xA1, 0xE0)]
        first = {}
        for p in sorted(jis0208):
            first.setdefault(jis0208[p], p)
        for p, c in sorted(jis0208.items()):
            if p < 94 * 94:
                lines.append((bytes([0xA1 + p // 94, 0xA1 + p % 94]), c, "=" if first[c] == p else "<"))
        for p, c in sorted(jis0212.items()):
            lines.append((bytes([0x8F, 0xA1 + p // 94, 0xA1 + p % 94]), c, "<"))
        encoded = {c: b for b, c, m in lines if m == "="}
        for c, target in ((0x00A5, 0x5C), (0x203E, 0x7E), (0x2212, 0xFF0D)):
            lines.append((encoded[target], c, ">"))
        return lines, "the WHATWG index-jis0208.txt and index-jis0212.txt (decoding; the encoder's choices)"

    def whatwg_gb18030():
        index = whatwg_index(shared, "gb18030")
        ranges = sorted(whatwg_index(shared, "gb18030-ranges").items())
        lines = [(bytes([b]), b, "=") for b in range(0x80)] + [(b"\x80", 0x20AC, "<")]
        first = {}
        for p in sorted(index):
            first.setdefault(index[p], p)
        for p, c in sorted(index.items()):
            trail = p % 190
            b = bytes([0x81 + p // 190, trail + (0x40 if trail < 0x3F else 0x41)])
            lines.append((b, c, "=" if first[c] == p else "<"))
        two_byte = set(first)
        for i, (pointer, c) in enumerate(ranges):
            end = ranges[i + 1][0] if i + 1 < len(ranges) else 39420
            for p in range(pointer, end):
                cp = 0xE7C7 if p == 7457 else c + p - pointer
                if cp in two_byte or (in_gb_ranges(cp) and p != 7457):
                    continue
                b = bytes([0x81 + p // 12600, 0x30 + p // 1260 % 10, 0x81 + p // 10 % 126, 0x30 + p % 10])
                lines.append((b, cp, "="))
        return lines, ("the WHATWG index-gb18030.txt and index-gb18030-ranges.txt (the ranges "
                       "that the converter's GB 18030 option maps by arithmetic left out)")

    def user_defined():
        lines = [(bytes([b]), b if b < 0x80 else 0xF780 + b - 0x80, "=") for b in range(256)]
        return lines, "the WHATWG x-user-defined encoding (bytes 80..FF as U+F780..U+F7FF)"

    internal_note = ["A table that a stateful converter opens by name; not a charset of its own."]
    ct_note = ["A compound text state table: ASCII, and the set its escape sequence designates",
               "in the upper half."]

    def web_sbcs(name, codepage, python, iconv=None, subchar="1A"):
        # A single-byte table from the WHATWG index of the same name.
        return (sbcs(name, codepage, subchar, iconv=iconv or name, python=python, whatwg=name),
                whatwg_table(name.lower()))

    def windows(codepage):
        # A Windows code page the web knows under the same name, from Microsoft's table.
        name = "windows-%d" % codepage
        return (sbcs(name, codepage, iconv="CP%d" % codepage, python="cp%d" % codepage, whatwg=name),
                windows_sbcs(codepage))

    return [
        # The first tables of the data set, one per form of the table format.
        web_sbcs("windows-1252", 1252, "cp1252", iconv="CP1252"),
        web_sbcs("ISO-8859-2", 912, "iso8859_2"),
        web_sbcs("KOI8-R", 878, "koi8_r"),
        (sbcs("IBM437", 437, "7F", iconv="IBM437", python="cp437"), vendor(micsft / "pc" / "cp437.txt")),
        (sbcs("IBM037", 37, "3F", iconv="IBM037", python="cp037"), vendor(micsft / "ebcdic" / "cp037.txt")),
        (sbcs("IBM1047", 1047, "3F", iconv="IBM1047"), glibc("IBM1047")),
        (sbcs("TSCII", 0, "3F", note=["Many bytes stand for several Tamil code points: those mappings are",
                                      "in the extension table."]), glibc("TSCII")),
        ({"name": "windows-1252-bestfit", "codepage": 1252, "bytes": (1, 1), "subchar": "1A",
          "output": "extonly", "base": "windows-1252"}, bestfit_1252),
        (dbcs("Windows-31J", 943, "sjis", "FCFC", iconv="WINDOWS-31J", python="cp932",
              whatwg="Shift_JIS"), windows_bestfit(932)),
        (dbcs("EUC-JP", 33722, "eucjp", "F4FE", output="euc3", nbytes=(1, 3), iconv="EUC-JP",
              python="euc_jp"), glibc("EUC-JP")),
        (dbcs("GBK", 936, "dbcs81", "A1A1", iconv="GBK", python="gbk"), glibc("GBK")),
        (dbcs("GB18030", 1392, "gb18030", "A1A1", output="mbcs4", nbytes=(1, 4), iconv="GB18030",
              python="gb18030", note=["Four-byte sequences of the Unicode ranges that GB 18030 maps by",
                                      "arithmetic are left to the converter's GB 18030 option."]),
         gb18030),
        (dbcs("Big5", 950, "dbcs81", "A1BC", iconv="BIG5", python="big5"), glibc("BIG5")),
        (dbcs("EUC-KR", 970, "euckr", "A1A1", iconv="EUC-KR", python="euc_kr", nofromu=True,
              note=["Written without fromUnicode tables: the loader rebuilds them."]),
         glibc("EUC-KR")),
        (dbcs("IBM939", 939, "siso", "FEFE", "3F", output="siso", iconv="IBM939"), iconv_siso("IBM939")),

        # Tables that the ISO-2022, HZ, LMBCS and compound text converters open.
        (dbcs("Shift_JIS-1997", 932, "sjis", "FCFC", iconv="SHIFT_JIS", python="shift_jis"),
         glibc("SHIFT_JIS")),
        web_sbcs("ISO-8859-7", 813, "iso8859_7"),
        (dbcs("JIS_X0212-1990", 0, "dbcs7", "2237", None, nbytes=(2, 2)), jisx0212(False)),
        (dbcs("GB2312-7bit", 5478, "dbcs7", "2121", None, nbytes=(2, 2)), gb2312_7bit),
        (dbcs("ISO-IR-165", 0, "dbcs7", "2121", None, nbytes=(2, 2)), iso_ir_165),
        (dbcs("CNS-11643-1992", 0, "cns", "812121", None, output="mbcs3",
              nbytes=(3, 3)), cns_1992),
        (dbcs("windows-949", 949, "dbcs81", "A1A1", iconv="CP949", python="cp949", whatwg="EUC-KR"),
         windows_bestfit(949)),
        (dbcs("vok-internal-25546", 0, "siso7", "2121", "1A", output="siso", note=internal_note),
         ksc5601_siso),
        (sbcs("IBM850", 850, "7F", iconv="IBM850", python="cp850"), vendor(micsft / "pc" / "cp850.txt")),
        (sbcs("IBM851", 851, "7F", iconv="IBM851"), glibc("IBM851")),
        (sbcs("IBM852", 852, "7F", iconv="IBM852", python="cp852"), vendor(micsft / "pc" / "cp852.txt")),
        windows(1251), windows(1254), windows(1255), windows(1256), windows(874),
        (dbcs("windows-950", 950, "dbcs81", "A1BC", iconv="BIG5", python="cp950"),
         windows_bestfit(950)),
        (dbcs("windows-936", 0, "dbcs81", "A1A1", iconv="CP936", python="cp936"),
         windows_bestfit(936)),
        (dbcs("lmb-excp", 0, "lmbexcp", "137F", None, nbytes=(2, 2), note=[
            "A table that the LMBCS converters open by name. The codes are assigned here,",
            "in the order of the code points; no published table lists them."]),
         lmbcs_exceptions),
        (sbcs("ISO-8859-9", 920, iconv="ISO-8859-9", python="iso8859_9"),
         vendor(iso8859 / "8859-9.txt")),
        web_sbcs("ISO-8859-6", 1089, "iso8859_6"),
        (sbcs("vok-internal-compound-s1", 0, note=internal_note + ct_note), compound_s1),
        (sbcs("vok-internal-compound-s2", 0, note=internal_note + ct_note), compound_s2),
        (sbcs("vok-internal-compound-s3", 0, note=internal_note + ct_note), compound_s3),
        (dbcs("GB2312-EUC", 1383, "euckr", "A1A1", iconv="EUC-CN", python="gb2312"), euc_cn),
        (dbcs("vok-internal-compound-d2", 0, "gr94", "A1A1", None, note=internal_note + ct_note),
         jisx0208_gr),
        (dbcs("vok-internal-compound-d4", 0, "gr94", "A2B7", None, note=internal_note + ct_note),
         jisx0212(True)),
        (dbcs("vok-internal-compound-d5", 0, "gr94", "A1A1", None, note=internal_note + ct_note),
         cns_gr(1)),
        (dbcs("vok-internal-compound-d6", 0, "gr94", "A1A1", None, note=internal_note + ct_note),
         cns_gr(2)),
        (dbcs("vok-internal-compound-d7", 0, "gr94", "A1A1", None, note=internal_note + ct_note),
         cns_gr(3)),
        (dbcs("vok-internal-compound-t", 0, "utf8bmp", "EFBFBD", None, output="mbcs3",
              nbytes=(1, 3), note=internal_note + ["UTF-8, the segment that ESC % G opens."]),
         utf8_bmp),
        web_sbcs("ISO-8859-5", 915, "iso8859_5"),
        web_sbcs("ISO-8859-8", 916, "iso8859_8"),
        web_sbcs("ISO-8859-4", 914, "iso8859_4"),
        (sbcs("ISO-8859-11", 0, iconv="ISO-8859-11", python="iso8859_11"),
         vendor(iso8859 / "8859-11.TXT")),
        web_sbcs("ISO-8859-3", 913, "iso8859_3"),
        web_sbcs("ISO-8859-14", 0, "iso8859_14"),
        web_sbcs("ISO-8859-15", 923, "iso8859_15"),
    
        # The vendors' tables where the web's differ under the same name.
        (sbcs("windows-1252-strict", 0, iconv="CP1252", python="cp1252",
              note=["Microsoft's table of code page 1252: the five bytes it leaves undefined",
                    "(81, 8D, 8F, 90, 9D) stay undefined, where windows-1252 (the web's)",
                    "maps them to the C1 controls."]),
         vendor(micsft / "windows" / "cp1252.txt")),
        # The web's multi-byte encodings where they differ from the vendors' tables.
        (dbcs("Big5-WHATWG", 0, "big5", "A1BC", iconv="BIG5-HKSCS", python="big5hkscs", whatwg="Big5",
              note=["The web's Big5: Big5 with the HKSCS characters (decoding only below A1)."]),
         whatwg_big5),
        (dbcs("EUC-JP-WHATWG", 0, "eucjpweb", "A2AE", output="euc3", nbytes=(1, 3), iconv="EUC-JP",
              python="euc_jp", whatwg="EUC-JP",
              note=["The web's EUC-JP: JIS X 0208 with the NEC and IBM rows; JIS X 0212 decodes only."]),
         whatwg_euc_jp),
        (dbcs("GB18030-WHATWG", 0, "gb18030web", "A1A1", output="mbcs4", nbytes=(1, 4), iconv="GB18030",
              python="gb18030", whatwg="gb18030",
              note=["The web's gb18030 (and the decoder of its GBK)."]), whatwg_gb18030),
        (sbcs("x-user-defined", 0, whatwg="x-user-defined"), user_defined),

        # Windows, ISO 8859, DOS, Mac and other single-byte code pages.
        windows(1250), windows(1253), windows(1257), windows(1258),
        web_sbcs("ISO-8859-10", 919, "iso8859_10"),
        web_sbcs("ISO-8859-13", 921, "iso8859_13"),
        web_sbcs("ISO-8859-16", 0, "iso8859_16"),
        web_sbcs("KOI8-U", 1168, "koi8_u"),
        web_sbcs("IBM866", 866, "cp866", subchar="7F"),
        web_sbcs("macintosh", 1275, "mac_roman", iconv="MACINTOSH"),
        web_sbcs("x-mac-cyrillic", 1283, "mac_cyrillic", iconv="MAC-CYRILLIC"),
        (sbcs("x-MacCentralEurope", 1282, iconv="MAC-CENTRALEUROPE", python="mac_latin2"),
         apple_table(apple / "CENTEURO.TXT")),
        (sbcs("x-MacGreek", 1280, python="mac_greek"), apple_table(apple / "greek.txt")),
        (sbcs("x-MacTurkish", 1281, python="mac_turkish"), apple_table(apple / "turkish.txt")),
        (sbcs("x-MacIceland", 1286, iconv="MAC-IS", python="mac_iceland"), apple_table(apple / "iceland.txt")),
        (sbcs("x-MacCroatian", 1284, python="mac_croatian"), apple_table(apple / "croatian.txt")),
        (sbcs("x-MacRomania", 1285, python="mac_romanian"), apple_table(apple / "ROMANIAN.TXT")),
        (sbcs("x-MacUkraine", 1287, iconv="MAC-UK"), apple_table(apple / "ukraine.txt")),
    ] + [
        (sbcs("IBM%d" % n, n, "7F", iconv="IBM%d" % n, python="cp%d" % n), vendor(micsft / "pc" / ("cp%d.txt" % n)))
        for n in (737, 775, 855, 857, 860, 861, 862, 863, 864, 865, 869)
    ] + [
        (sbcs("IBM858", 858, "7F", iconv="IBM858", python="cp858"), glibc("IBM858")),
        (sbcs("TIS-620", 9066, iconv="TIS-620", python="tis_620"), glibc("TIS-620")),
        (sbcs("VISCII", 0, iconv="VISCII"), glibc("VISCII")),
        (sbcs("ARMSCII-8", 0, iconv="ARMSCII-8"), glibc("ARMSCII-8")),
        (sbcs("GEORGIAN-PS", 0, iconv="GEORGIAN-PS"), glibc("GEORGIAN-PS")),
        (sbcs("PTCP154", 0, iconv="PT154", python="ptcp154"), glibc("PT154")),
        (sbcs("KZ-1048", 0, iconv="RK1048", python="kz1048"), vendor(misc / "KZ1048.TXT")),
        (sbcs("JIS_X0201", 897, iconv="JIS_X0201"), glibc("JIS_X0201")),
        (sbcs("TCVN5712-1", 0, iconv="TCVN5712-1"), glibc("TCVN5712-1")),
        (sbcs("hp-roman8", 1051, iconv="HP-ROMAN8", python="hp_roman8"), glibc("HP-ROMAN8")),

        # EBCDIC.
        (sbcs("IBM500", 500, "3F", iconv="IBM500", python="cp500"), vendor(micsft / "ebcdic" / "cp500.txt")),
        (sbcs("IBM875", 875, "3F", iconv="IBM875", python="cp875"), vendor(micsft / "ebcdic" / "cp875.txt")),
        (sbcs("IBM1026", 1026, "3F", iconv="IBM1026", python="cp1026"),
         vendor(micsft / "ebcdic" / "cp1026.txt")),
    ] + [
        (sbcs("IBM%d" % n, n, "3F", iconv="IBM%d" % n, python={273: "cp273", 424: "cp424"}.get(n)),
         glibc("IBM%d" % n))
        for n in (273, 277, 278, 280, 284, 285, 290, 297, 420, 424, 870, 871)
    ] + [
        (sbcs("IBM%d" % n, n, "3F", iconv="IBM%d" % n), iconv_sbcs("IBM%d" % n))
        for n in (1025, 1112, 1122, 1123)
    ] + [
        (sbcs("IBM0%d" % n, n, "3F", iconv="IBM%d" % n, python="cp1140" if n == 1140 else None),
         iconv_sbcs("IBM%d" % n))
        for n in range(1140, 1150)
    ] + [
        (dbcs("IBM%d" % n, n, "siso", "FEFE", "3F", output="siso", iconv="IBM%d" % n),
         iconv_siso("IBM%d" % n))
        for n in (930, 933, 935, 937)
    ] + [
        # East Asian.
        (dbcs("EUC-TW", 964, "euctw", "FDFE", output="euc4", nbytes=(1, 4), iconv="EUC-TW"), glibc("EUC-TW")),
        (dbcs("JOHAB", 1361, "johab", "D9A1", iconv="JOHAB", python="johab"), glibc("JOHAB")),
        (dbcs("Big5-HKSCS", 0, "dbcs81", "A1BC", iconv="BIG5-HKSCS", python="big5hkscs"),
         glibc("BIG5-HKSCS")),
        (dbcs("EUC-JISX0213", 0, "eucjp", "A2AE", output="euc3", nbytes=(1, 3), iconv="EUC-JISX0213",
              python="euc_jisx0213"), glibc("EUC-JISX0213")),
        (dbcs("Shift_JISX0213", 0, "sjis", "81AC", iconv="SHIFT_JISX0213", python="shift_jisx0213"),
         glibc("SHIFT_JISX0213")),
    ]
