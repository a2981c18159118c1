#!/usr/bin/env python3
"""Runs the vok tool on a table of command lines and compares what it writes.

Each case: the arguments, the bytes on standard input, the expected standard
output (bytes: all of it; a list of str: lines that must appear), a text that
standard error must contain, and the exit status.
"""
import os
import shutil
import subprocess
import sys
import tempfile

OK, BAD_INPUT, USAGE = 0, 1, 2

# Conversion input larger than the tool's 64 KiB read chunk: one-, two-,
# three- and four-byte UTF-8 characters (two and four bytes in UTF-16), so
# that chunk and buffer boundaries fall inside characters.
MIXED = "a\u00e9\u4e00\U0001f600" * 12000
LATIN1 = "\u00e9a\u00ff" * 40000
# Japanese text in two-byte characters (19 bytes a repetition) that the
# second 64 KiB chunk boundary splits; for GB18030 four-byte sequences after
# it, one of them split by the third boundary.
JAPANESE = "x\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\uff01" * 9000
CHINESE = JAPANESE + "x\U0001f600" * 10000
# Input files for the commands that take several: "ab", "cd", and "a" with
# a character cut at its end.
FILES = tempfile.mkdtemp(prefix="vok-cli-")
for name, content in [("ab", b"ab"), ("cd", b"cd"), ("cut", b"a\xc3")]:
    with open(os.path.join(FILES, name), "wb") as file:
        file.write(content)
AB, CD, CUT = (os.path.join(FILES, name) for name in ("ab", "cd", "cut"))
# Bytes that windows-1252 maps to characters that need two or three bytes
# in UTF-8.
CP1252 = bytes(b for b in range(0x80, 0x100) if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)) * 700

CASES = [
    # Normalization forms, line by line, the final newline kept or not.
    (["normalize"], "A\u030a\ne\u0301".encode(), "\u00c5\n\u00e9".encode(), "", OK),
    (["normalize", "--form", "nfd"], "\u00c5\n".encode(), "A\u030a\n".encode(), "", OK),
    (["normalize", "--form=nfd"], "\u212b".encode(), "A\u030a".encode(), "", OK),
    (["normalize", "--form", "nfkc"], "\ufb01\u2460".encode(), b"fi1", "", OK),
    (["normalize", "--form", "nfkd"], "\u00bd\u1e9b\u0323".encode(),
     "1\u20442\u0073\u0323\u0307".encode(), "", OK),
    (["normalize", "--form", "nfkc_cf"], "\u1e9e A\u00ad\u2163".encode(), b"ss aiv", "", OK),
    (["normalize"], b"a\r\n\r\n", b"a\r\n\r\n", "", OK),
    (["normalize"], b"", b"", "", OK),
    # Supplementary characters pass through; a composition across a line
    # break does not happen.
    (["normalize"], "\U0001d15e\ne\n\u0301".encode(),
     "\U0001d157\U0001d165\ne\n\u0301".encode(), "", OK),
    # Ill-formed UTF-8: the byte offset within the input, counted across lines.
    (["normalize"], b"ab\xffcd", b"", "invalid UTF-8 in standard input at byte offset 2",
     BAD_INPUT),
    (["normalize"], b"ok\nx\xc3(\n", b"ok\n", "at byte offset 4", BAD_INPUT),
    (["normalize"], b"\xed\xa0\x80", b"", "at byte offset 0", BAD_INPUT),  # a surrogate
    (["normalize"], b"abc\xe2\x82", b"", "at byte offset 3", BAD_INPUT),  # truncated
    (["normalize"], b"\xc0\xaf", b"", "at byte offset 0", BAD_INPUT),  # overlong
    (["normalize", "--form", "nfx"], b"", b"", "unknown form 'nfx'", USAGE),
    (["normalize", "--form"], b"", b"", "needs a value", USAGE),
    (["normalize", "/nonexistent/input.txt"], b"", b"", "cannot open '/nonexistent/input.txt'",
     BAD_INPUT),
    # Case mapping: full mappings, final sigma, the Turkic and Lithuanian rules.
    (["case", "--upper"], "Stra\u00dfe \ufb01 \u0149\n".encode(), "STRASSE FI \u02bcN\n".encode(),
     "", OK),
    (["case", "--lower"], "\u0391\u03a3 \u03a3 \u0130X".encode(),
     "\u03b1\u03c2 \u03c3 i\u0307x".encode(), "", OK),
    (["case", "--lower", "--locale", "tr"], "I \u0130 I\u0307".encode(), "\u0131 i i".encode(),
     "", OK),
    (["case", "--upper", "--locale=az-AZ"], b"i", "\u0130".encode(), "", OK),
    (["case", "--lower", "--locale", "lt"], "\u00cc".encode(), "i\u0307\u0300".encode(), "", OK),
    (["case", "--fold"], "Stra\u00dfe \u0130 \u1e9e".encode(), "strasse i\u0307 ss".encode(), "",
     OK),
    (["case", "--fold", "--locale", "tr"], "I \u0130".encode(), "\u0131 i".encode(), "", OK),
    (["case", "--lower"], b"ok\nA\xc3", b"ok\n", "at byte offset 4", BAD_INPUT),
    (["case", "--lower", "--fold"], b"", b"", "choose one of --lower, --upper, --title and --fold",
     USAGE),
    (["case"], b"", b"", "choose one of", USAGE),
    # Titlecasing word by word: the first cased letter, the rest lowercased;
    # the Dutch IJ.
    (["case", "--title"], "hello wORLD 'twas \u01c6emal\n".encode(),
     "Hello World 'Twas \u01c5emal\n".encode(), "", OK),
    (["case", "--title", "--locale", "nl"], b"ijssel", b"IJssel", "", OK),
    # Boundaries of each kind, with the default and a chosen separator.
    (["breaks", "--kind", "grapheme"], "e\u0301a\u1100\u1161\r\n".encode(),
     "e\u0301|a|\u1100\u1161|\r\n".encode(), "", OK),
    (["breaks", "--kind", "word"], b"Hello, world 3.5\n", b"Hello|,| |world| |3.5\n", "", OK),
    (["breaks", "--kind=line", "--separator", "/"], b"The quick-brown fox", b"The /quick-/brown /fox",
     "", OK),
    (["breaks", "--kind", "sentence"], b"Hi there. How are you? Fine.", b"Hi there. |How are you? |Fine.",
     "", OK),
    (["breaks", "--kind", "word"], b"a\xff", b"", "at byte offset 1", BAD_INPUT),
    (["breaks"], b"", b"", "choose a --kind", USAGE),
    (["breaks", "--kind", "para"], b"", b"", "unknown kind 'para'", USAGE),
    # BiDi: visual order for each paragraph direction, mirroring on request.
    (["bidi"], "abc \u05d0\u05d1\u05d2\n".encode(), "abc \u05d2\u05d1\u05d0\n".encode(), "", OK),
    (["bidi", "--base", "ltr"], "\u05d0 abc".encode(), "\u05d0 abc".encode(), "", OK),
    (["bidi", "--base", "rtl"], "abc \u05d0".encode(), "\u05d0 abc".encode(), "", OK),
    (["bidi", "--base", "auto"], "abc \u05d0".encode(), "abc \u05d0".encode(), "", OK),
    (["bidi"], "\u05d0(\u05d1)".encode(), ")\u05d1(\u05d0".encode(), "", OK),
    (["bidi", "--mirror"], "\u05d0(\u05d1)".encode(), "(\u05d1)\u05d0".encode(), "", OK),
    (["bidi", "--base", "up"], b"", b"", "unknown base 'up'", USAGE),
    (["bidi"], b"\xf8\x88\x80\x80\x80", b"", "at byte offset 0", BAD_INPUT),
    # Arabic shaping and unshaping.
    (["shape"], "\u0628\u0628 \u0628".encode(), "\ufe91\ufe90 \ufe8f".encode(), "", OK),
    (["shape"], "\u0644\u0627".encode(), "\ufefb".encode(), "", OK),
    (["shape", "--unshape"], "\ufe91\ufe90".encode(), "\u0628\u0628".encode(), "", OK),
    (["shape", "--unshaped"], b"", b"", "unknown option '--unshaped'", USAGE),
    # Sets: ranges (the default), members, count; strings in braces.
    (["set", "[a-cx{xy}]"], b"", b"U+0061..U+0063\nU+0078\n{xy}\n", "", OK),
    (["set", "--members", "[a-c]"], b"", b"U+0061\nU+0062\nU+0063\n", "", OK),
    (["set", "--count", "[:Lu:]"], b"", b"1436\n", "", OK),
    (["set", "--count", "[a-c{xy}]"], b"", b"4\n", "", OK),
    (["set", "[[:Lu:]&[a-z]]"], b"", b"", "", OK),
    (["set", "[\\U0001D400-\\U0001D402]"], b"", b"U+1D400..U+1D402\n", "", OK),
    (["set", "[a-"], b"", b"", "invalid pattern '[a-'", BAD_INPUT),
    (["set", "[:NoSuchProperty:]"], b"", b"", "invalid pattern", BAD_INPUT),
    (["set"], b"", b"", "no pattern given", USAGE),
    (["set", "--count", "--ranges", "[a]"], b"", b"", "choose one", USAGE),
    # Properties by character, by code point and by name.
    (["props", "\u00c5"], b"", [
        "U+00C5 LATIN CAPITAL LETTER A WITH RING ABOVE",
        "  character:        \u00c5",
        "  general category: Lu (Uppercase_Letter)",
        "  script:           Latn (Latin)",
        "  block:            Latin_1_Supplement",
        "  age:              1.1",
        "  bidi class:       L (Left_To_Right)",
        "  combining class:  0",
        "  numeric value:    none",
        "  decomposition:    Canonical, U+0041 U+030A",
        "  lowercase:        U+00E5",
        "  uppercase:        U+00C5",
        "  case folding:     U+00E5",
    ], "", OK),
    (["props", "latin small letter sharp s"], b"", [
        "U+00DF LATIN SMALL LETTER SHARP S", "  uppercase:        U+00DF"], "", OK),
    (["props", "U+2075", "u+0663", "\u00bd"], b"", [
        "U+2075 SUPERSCRIPT FIVE", "  decomposition:    Super, U+0035",
        "  numeric value:    5 (Digit)",
        "U+0663 ARABIC-INDIC DIGIT THREE", "  bidi class:       AN (Arabic_Number)",
        "  numeric value:    3 (Decimal)",
        "  numeric value:    0.5 (Numeric)", "  decomposition:    Fraction, U+0031 U+2044 U+0032",
    ], "", OK),
    (["props", "\U0001d11e"], b"", [
        "U+1D11E MUSICAL SYMBOL G CLEF", "  block:            Musical_Symbols",
        "  script:           Zyyy (Common)", "  age:              3.1"], "", OK),
    (["props", "U+0009"], b"", [
        "U+0009 CHARACTER TABULATION", "  Unicode 1.0 name: CHARACTER TABULATION",
        "  general category: Cc (Control)"], "", OK),
    (["props", "U+0028"], b"", ["  bidi mirror:      U+0029"], "", OK),
    (["props", "U+0378"], b"", [
        "U+0378 <unassigned-0378>", "  age:              unassigned",
        "  general category: Cn (Unassigned)"], "", OK),
    (["props", "U+110000"], b"", b"", "is not a code point", BAD_INPUT),
    (["props", "U+12G4"], b"", b"", "is not a code point", BAD_INPUT),
    (["props", "NO SUCH CHARACTER NAME"], b"", b"",
     "no character is named 'NO SUCH CHARACTER NAME'", BAD_INPUT),
    (["props", b"\xe2\x82".decode("utf-8", "surrogateescape")], b"", b"",
     "invalid UTF-8 in argument", BAD_INPUT),
    (["props"], b"", b"", "no character given", USAGE),
    # IDNA (UTS #46): mapping, Punycode, deviations, and the rules that fail a name.
    (["idna", "--to-ascii", "b\u00fccher.de", "B\u00fcCHER.DE"], b"",
     b"xn--bcher-kva.de\nxn--bcher-kva.de\n", "", OK),
    (["idna", "--to-ascii", "fa\u00df.de"], b"", b"xn--fa-hia.de\n", "", OK),
    (["idna", "--to-ascii", "--transitional", "fa\u00df.de"], b"", b"fass.de\n", "", OK),
    (["idna", "--to-unicode"], "xn--bcher-kva.de\n\u00fc.com".encode(),
     "b\u00fccher.de\n\u00fc.com".encode(), "", OK),
    (["idna", "--to-ascii", "a..b"], b"", b"", "'a..b': empty label", BAD_INPUT),
    (["idna", "--to-ascii", "--", "-a.com"], b"", b"", "label starts with a hyphen", BAD_INPUT),
    (["idna", "--to-ascii", "--std3", "a_b.com"], b"", b"", "disallowed character", BAD_INPUT),
    (["idna", "--to-ascii", "a_b.com"], b"", b"a_b.com\n", "", OK),
    (["idna", "--to-unicode", "xn--a.com"], b"", b"", "'xn--a.com':", BAD_INPUT),
    (["idna", "--to-ascii", "\u05d0.a"], b"", b"xn--4db.a\n", "", OK),
    (["idna", "--to-ascii", "\u05d0a"], b"", b"", "bidi rule", BAD_INPUT),  # L in an RTL label
    (["idna", "--to-ascii"], b"ok.com\n\xff.com\n", b"ok.com\n", "at byte offset 7", BAD_INPUT),
    (["idna"], b"", b"", "choose one of --to-ascii and --to-unicode", USAGE),
    # Conversion: streamed across chunks, split characters converted whole.
    (["convert", "-f", "UTF-8", "-t", "UTF-16LE"], MIXED.encode(), MIXED.encode("utf-16-le"),
     "", OK),
    (["convert", "-f", "utf-16le", "-t", "utf-8"], MIXED.encode("utf-16-le"), MIXED.encode(),
     "", OK),
    (["convert", "-fUTF-8", "-tISO-8859-1"], LATIN1.encode(), LATIN1.encode("latin-1"), "", OK),
    (["convert", "--from=ISO-8859-1", "--to=UTF-16BE"], LATIN1.encode("latin-1"),
     LATIN1.encode("utf-16-be"), "", OK),
    (["convert", "-f", "windows-1252", "-t", "UTF-8"], CP1252, CP1252.decode("cp1252").encode(),
     "", OK),
    (["convert", "-f", "UTF-8", "-t", "windows-1252"], CP1252.decode("cp1252").encode(), CP1252,
     "", OK),
    (["convert", "-f", "UTF-8", "-t", "UTF-8"], b"", b"", "", OK),
    # Table charsets against Python's codecs, both ways.
    (["convert", "-f", "EUC-JP", "-t", "UTF-8"], JAPANESE.encode("euc_jp"), JAPANESE.encode(),
     "", OK),
    (["convert", "-f", "UTF-8", "-t", "Windows-31J"], JAPANESE.encode(), JAPANESE.encode("cp932"),
     "", OK),
    (["convert", "-f", "Windows-31J", "-t", "UTF-16BE"], JAPANESE.encode("cp932"),
     JAPANESE.encode("utf-16-be"), "", OK),
    (["convert", "-f", "GB18030", "-t", "UTF-8"], CHINESE.encode("gb18030"), CHINESE.encode(),
     "", OK),
    (["convert", "-f", "UTF-16LE", "-t", "GB18030"], CHINESE.encode("utf-16-le"),
     CHINESE.encode("gb18030"), "", OK),
    # Errors under the default stop callback: what and the byte offset, also
    # beyond the first chunk and for characters the target charset lacks.
    (["convert", "-f", "UTF-8", "-t", "UTF-16LE"], b"ab\xffcd", b"a\x00b\x00",
     "illegal UTF-8 sequence FF in standard input at byte offset 2", BAD_INPUT),
    (["convert", "-f", "UTF-8", "-t", "UTF-16LE"], MIXED.encode() + b"\xc3(",
     MIXED.encode("utf-16-le"), f"at byte offset {len(MIXED.encode())}", BAD_INPUT),
    (["convert", "-f", "UTF-8", "-t", "ISO-8859-1"], b"abc\xe2\x82", b"abc",
     "truncated UTF-8 sequence E2 82 in standard input at byte offset 3", BAD_INPUT),
    (["convert", "-f", "UTF-8", "-t", "ISO-8859-1"], "ab\u20ac".encode(), b"ab",
     "U+20AC in standard input at byte offset 2 cannot be converted to ISO-8859-1", BAD_INPUT),
    (["convert", "-f", "UTF-8", "-t", "ISO-8859-1"], (LATIN1 + "x\U0001f600").encode(),
     (LATIN1 + "x").encode("latin-1"),
     f"U+1F600 in standard input at byte offset {len(LATIN1.encode()) + 1} cannot",
     BAD_INPUT),
    (["convert", "-f", "UTF-16LE", "-t", "windows-1252"], "a\u20ac\u0100".encode("utf-16-le"),
     b"a\x80", "U+0100 in standard input at byte offset 4", BAD_INPUT),
    # Several inputs make one output (one byte order mark), but a character
    # cut at the end of one does not run on into the next.
    (["convert", "-f", "UTF-8", "-t", "UTF-16", AB, "-", CD], b"-", "ab-cd".encode("utf-16"),
     "", OK),
    (["convert", "-f", "UTF-8", "-t", "UTF-16LE", CUT, AB], b"", b"a\x00",
     f"truncated UTF-8 sequence at the end of '{CUT}', byte offset 1", BAD_INPUT),
    (["convert", "-f", "UTF-8", "-t", "UTF-16LE", AB, CUT], b"", b"a\x00b\x00a\x00",
     f"truncated UTF-8 sequence C3 in '{CUT}' at byte offset 1", BAD_INPUT),
    # The other callbacks, on both sides of the conversion.
    (["convert", "-f", "UTF-8", "-t", "US-ASCII", "--callback", "skip"],
     "a\u20acb\xff".encode()[:-1] + b"\xffc", b"abc", "", OK),
    (["convert", "-f", "UTF-8", "-t", "US-ASCII", "--callback", "substitute"],
     "a\u20acb".encode(), b"a\x1ab", "", OK),
    (["convert", "-f", "UTF-8", "-t", "UTF-8", "--callback", "substitute"], b"a\xffb",
     "a\ufffdb".encode(), "", OK),
    (["convert", "-f", "UTF-8", "-t", "US-ASCII", "--callback", "escape-icu"],
     "\u00e9\U0001f600".encode() + b"\xff", b"%U00E9%UD83D%UDE00%XFF", "", OK),
    (["convert", "-f", "UTF-8", "-t", "UTF-8", "--callback", "escape-icu"], b"a\xffb",
     b"a%XFFb", "", OK),
    (["convert", "-f", "UTF-8", "-t", "US-ASCII", "--callback", "escape-java"],
     "\u00e9\U0001f600".encode(), b"\\u00E9\\uD83D\\uDE00", "", OK),
    (["convert", "-f", "UTF-8", "-t", "US-ASCII", "--callback", "escape-c"],
     "\u00e9\U0001f600".encode(), b"\\u00E9\\U0001F600", "", OK),
    (["convert", "-f", "UTF-8", "-t", "US-ASCII", "--callback", "escape-xml-dec"],
     "\u00e9\U0001f600".encode(), b"&#233;&#128512;", "", OK),
    (["convert", "-f", "UTF-8", "-t", "US-ASCII", "--callback", "escape-xml-hex"],
     "\u00e9\U0001f600".encode(), b"&#xE9;&#x1F600;", "", OK),
    (["convert", "-f", "UTF-8", "-t", "US-ASCII", "--callback", "escape-unicode"],
     "\u00e9\U0001f600".encode(), b"{U+00E9}{U+1F600}", "", OK),
    # Names, usage, the list of charsets.
    (["convert", "-f", "no-such-charset", "-t", "UTF-8"], b"", b"",
     "unknown charset 'no-such-charset'", BAD_INPUT),
    (["convert", "-f", "UTF-8", "-t", "x-nothing"], b"", b"", "unknown charset 'x-nothing'",
     BAD_INPUT),
    (["convert", "-f", "UTF-8"], b"", b"", "give both -f FROM and -t TO", USAGE),
    (["convert", "-f", "UTF-8", "-t", "UTF-8", "--callback", "ignore"], b"", b"",
     "unknown callback 'ignore'", USAGE),
    (["convert", "-x", "UTF-8"], b"", b"", "unknown option '-x'", USAGE),
    (["convert", "-f"], b"", b"", "option '--from' needs a value", USAGE),
    (["convert", "-f", "UTF-8", "-t", "UTF-8", "/nonexistent/input.txt"], b"", b"",
     "cannot open '/nonexistent/input.txt'", BAD_INPUT),
    (["convert", "--list"], b"", ["UTF-8", "UTF-16LE", "ISO-8859-1", "US-ASCII", "windows-1252"],
     "", OK),
    # Locales: canonical form, tag, likely subtags, display names.
    (["locale", "en-US", "zh_Hant_TW", "de-AT-u-co-phonebk"], b"", [
        "en-US", "  canonical:      en_US", "  language tag:   en-US",
        "  likely subtags: en_Latn_US", "  minimized:      en",
        "  English name:   English (United States)",
        "zh_Hant_TW", "  likely subtags: zh_Hant_TW", "  minimized:      zh_TW",
        "  canonical:      de_AT@collation=phonebook",
        "  language tag:   de-AT-u-co-phonebk",
        "  likely subtags: de_Latn_AT@collation=phonebook",
    ], "", OK),
    (["locale", "sr"], b"", ["  likely subtags: sr_Cyrl_RS", "  language tag:   sr",
                             "  English name:   Serbian", "  native name:    \u0421\u0440\u043f\u0441\u043a\u0438"],
     "", OK),
    (["locale", "123456789"], b"", b"", "'123456789': no language tag", BAD_INPUT),
    (["locale", ""], b"", b"", "empty locale ID", BAD_INPUT),
    (["locale"], b"", b"", "no locale ID given", USAGE),
    # The tool itself.
    (["--version"], b"", b"vok 4.8 (Unicode 6.0)\n", "", OK),
    (["--help"], b"", ["Usage: vok COMMAND [OPTIONS] [ARGUMENTS]",
                      "  normalize  Normalize text to a Unicode normalization form"], "", OK),
    (["normalize", "--help"], b"",
     ["Usage: vok normalize [--form nfc|nfd|nfkc|nfkd|nfkc_cf] [FILE...]"], "", OK),
    (["props", "--help"], b"", ["Usage: vok props CHAR|U+XXXX|NAME..."], "", OK),
    ([], b"", b"", "Usage: vok COMMAND", USAGE),
    (["frobnicate"], b"", b"", "unknown command 'frobnicate'", USAGE),
    (["bidi", "-x"], b"", b"", "unknown option '-x'", USAGE),
    (["bidi", "--mirror=yes"], b"", b"", "takes no value", USAGE),
]


def brief(value):
    """The repr of a value, shortened: some inputs are larger than a read chunk."""
    text = repr(value)
    return text if len(text) <= 200 else f"{text[:160]}...({len(value)} in all)"


def progress_problems(tool):
    """A file of 17 MiB converted with standard error on a terminal shows a
    progress bar there, and the same without a terminal shows none."""
    try:
        import pty
    except ImportError:
        return []
    problems = []
    text = ("a\u00e9\u4e00\U0001f600\n" * (17 * 1024 * 1024 // 11 + 1)).encode()
    with tempfile.NamedTemporaryFile(suffix=".txt") as large:
        large.write(text)
        large.flush()
        argv = [tool, "convert", "-f", "UTF-8", "-t", "UTF-16LE", large.name]
        controller, terminal = pty.openpty()
        result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=terminal, timeout=60)
        os.close(terminal)
        shown = b""
        try:
            while chunk := os.read(controller, 65536):
                shown += chunk
        except OSError:
            pass  # the terminal's other end closed
        os.close(controller)
        if result.returncode != OK or result.stdout != text.decode().encode("utf-16-le"):
            problems.append(f"with a terminal: exit status {result.returncode}, wrong output")
        if b"] 100%" not in shown:
            problems.append(f"no progress bar on the terminal: {brief(shown)}")
        quiet = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               timeout=60)
        if quiet.stderr:
            problems.append(f"progress written to a pipe: {brief(quiet.stderr)}")
    return problems


def main():
    tool = sys.argv[1]
    failures = 0
    problems = progress_problems(tool)
    if problems:
        failures += 1
        print("FAIL: vok convert's progress bar")
        for problem in problems:
            print(f"    {problem}")
    for args, stdin, expected_out, expected_err, expected_code in CASES:
        argv = [tool] + [a.encode("utf-8", "surrogateescape") for a in args]
        result = subprocess.run(argv, input=stdin, capture_output=True, timeout=60)
        problems = []
        if result.returncode != expected_code:
            problems.append(f"exit status {result.returncode}, expected {expected_code}")
        if isinstance(expected_out, bytes):
            if result.stdout != expected_out:
                problems.append(f"stdout {brief(result.stdout)}, expected {brief(expected_out)}")
        else:
            lines = result.stdout.decode("utf-8", "replace").split("\n")
            for line in expected_out:
                if line not in lines:
                    problems.append(f"stdout lacks the line {line!r}")
        stderr = result.stderr.decode("utf-8", "replace")
        if expected_err and expected_err not in stderr:
            problems.append(f"stderr {stderr!r} lacks {expected_err!r}")
        if not expected_err and stderr:
            problems.append(f"unexpected stderr {stderr!r}")
        if problems:
            failures += 1
            print(f"FAIL: vok {' '.join(args)!r} < {brief(stdin)}")
            for problem in problems:
                print(f"    {problem}")
            if not isinstance(expected_out, bytes):
                print("    stdout was:\n" + result.stdout.decode("utf-8", "replace"))
    shutil.rmtree(FILES)
    print(f"{len(CASES) + 1 - failures} of {len(CASES) + 1} command lines behaved as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
