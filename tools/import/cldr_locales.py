"""The locale bundles of the built-in package, from CLDR's common/main.

Every locale of common/main gets one bundle in each of four trees:

  main/    the top of the package: "Version", "layout" (orientation of
           characters and lines), "LocaleScript" (the scripts of the
           locale's main exemplar characters) and, in root, the display
           names of converters (hand-written, main/converters.in)
  lang/    "Languages", "Scripts", "Variants", "Keys", "Types" (a table per
           keyword) and "localeDisplayPattern" ("pattern", "separator")
  region/  "Countries"
  curr/    "Currencies": per ISO code an array of the symbol and the name

A bundle holds what its locale's XML file adds to its parent: the lookup
code finds the rest along the parent chain. Values marked draft
"unconfirmed" or "provisional" and alternative forms (alt=...) are left
out, so such a value falls back to the parent's. The parent is the one
that supplementalData.xml's parentLocales names, written as "%%Parent" in
every tree; otherwise the ID cut at its last '_', then root. A currency
array holds the symbol and the name: what the locale leaves out comes from
its parents; the ISO code stands in for a symbol that no locale of the
chain has, and a name that none has is left out (the array then holds only
the symbol, so that the name counts as missing).
"""
import pathlib
import re
import xml.etree.ElementTree as ET

from ucd import code_range, ucd_lines

TREES = ("main", "lang", "region", "curr")
SKIPPED_DRAFTS = {"unconfirmed", "provisional"}
# Orientation of root when its XML leaves the attributes at their defaults.
ROOT_ORIENTATION = {"characters": "left-to-right", "lines": "top-to-bottom"}

# Characters the bundle format accepts in a bare key.
NOT_BARE = '{}[]()"#,:'


class CldrDataError(Exception):
    pass


def bare(key):
    if (not key or key.startswith("//")
            or any(not 0x20 < ord(c) < 0x7f or c in NOT_BARE for c in key)):
        raise CldrDataError("not usable as a bundle key: %r" % key)
    return key


def quote(text):
    out = []
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif ord(c) < 0x20 or 0x7f <= ord(c) < 0xa0:
            out.append("\\u%04x" % ord(c))
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def usable(element):
    return element.get("draft") not in SKIPPED_DRAFTS and element.get("alt") is None


class Locale:
    """What one XML file of common/main says, as plain dictionaries."""

    def __init__(self, name, root):
        self.name = name
        if root.find(".//alias") is not None and name != "root":
            raise CldrDataError("%s.xml: aliases are not handled" % name)
        self.tables = {}  # table name -> {code: text}
        self.types = {}   # keyword -> {type: text}
        self.pattern = {}
        self.currencies = {}  # code -> {"symbol": text, "name": text}
        self.orientation = {}
        self.exemplars = None
        names = root.find("localeDisplayNames")
        if names is not None:
            for table, path in (("Languages", "languages/language"), ("Scripts", "scripts/script"),
                                ("Countries", "territories/territory"),
                                ("Variants", "variants/variant"), ("Keys", "keys/key")):
                found = {e.get("type") if table != "Keys" else e.get("type").lower(): e.text or ""
                         for e in names.findall(path) if usable(e)}
                if found:
                    self.tables[table] = found
            for e in names.findall("types/type"):
                if usable(e):
                    self.types.setdefault(e.get("key").lower(), {})[e.get("type")] = e.text or ""
            for key, path in (("pattern", "localeDisplayPattern/localePattern"),
                              ("separator", "localeDisplayPattern/localeSeparator")):
                e = names.find(path)
                if e is not None and usable(e):
                    self.pattern[key] = e.text or ""
        for c in root.findall("numbers/currencies/currency"):
            entry = {}
            for item, tag in (("symbol", "symbol"), ("name", "displayName")):
                for e in c.findall(tag):
                    if usable(e) and e.get("count") is None:
                        entry[item] = e.text or ""
            if entry:
                self.currencies[c.get("type")] = entry
        o = root.find("layout/orientation")
        if o is not None and usable(o):
            self.orientation = {k: o.get(k) for k in ("characters", "lines") if o.get(k)}
        if name == "root":
            self.orientation = dict(ROOT_ORIENTATION, **self.orientation)
        for e in root.findall("characters/exemplarCharacters"):
            if e.get("type") is None and usable(e):
                self.exemplars = e.text or ""


def parent_locales(cldr):
    root = ET.parse(cldr / "common" / "supplemental" / "supplementalData.xml").getroot()
    parents = {}
    for e in root.iter("parentLocale"):
        for name in e.get("locales").split():
            parents[name] = e.get("parent")
    return parents


def load_scripts(ucd_dir):
    """Maps code points to the short name of their script (Common and Inherited left out)."""
    short = {fields[2]: fields[1] for fields in ucd_lines(ucd_dir / "PropertyValueAliases.txt")
             if fields[0] == "sc"}
    scripts = {}
    for fields in ucd_lines(ucd_dir / "Scripts.txt"):
        code = short[fields[1]]
        if code in ("Zyyy", "Zinh"):
            continue
        first, last = code_range(fields[0])
        for cp in range(first, last + 1):
            scripts[cp] = code
    return scripts


ESCAPE = re.compile(r"\\(u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|x\{[0-9A-Fa-f]+\}|.)")


def exemplar_code_points(text):
    """The code points of an exemplar set such as "[a-z ä {ch} \\u0301]", in order."""
    text = text.strip()
    if text.startswith("[") and text.endswith("]"):
        text = text[1:-1]
    chars = []  # (code point, escaped)
    pos = 0
    while pos < len(text):
        m = ESCAPE.match(text, pos)
        if m:
            e = m.group(1)
            cp = int(e[1:], 16) if e[0] in "uU" and len(e) > 1 else (
                int(e[2:-1], 16) if e.startswith("x{") else ord(e))
            chars.append((cp, True))
            pos = m.end()
        else:
            chars.append((ord(text[pos]), False))
            pos += 1
    points = []
    i = 0
    while i < len(chars):
        cp, escaped = chars[i]
        if not escaped and cp == ord("-") and points and i + 1 < len(chars):
            last = chars[i + 1][0]
            points.extend(range(points[-1] + 1, last + 1))
            i += 2
            continue
        if escaped or chr(cp) not in " {}":
            points.append(cp)
        i += 1
    return points


def locale_scripts(exemplars, scripts):
    """The scripts of an exemplar set, the one with the most characters first."""
    counts = {}
    order = []
    for cp in exemplar_code_points(exemplars):
        code = scripts.get(cp)
        if code is None:
            continue
        if code not in counts:
            order.append(code)
            counts[code] = 0
        counts[code] += 1
    return sorted(order, key=lambda code: (-counts[code], order.index(code)))


class Bundle:
    def __init__(self, name, sources):
        self.name = name
        self.lines = []
        self.header = ("// Generated by tools/import/locales.py from %s (CLDR %%s); do not edit."
                       % ", ".join(sources))

    def string(self, key, value, depth=1):
        self.lines.append("    " * depth + "%s %s" % (bare(key), quote(value)))

    def table(self, key, items, depth=1):
        self.lines.append("    " * depth + bare(key) + " {")
        for k in sorted(items):
            self.string(k, items[k], depth + 1)
        self.lines.append("    " * depth + "}")

    def text(self, version):
        return "\n".join([self.header % version, self.name + " {"] + self.lines + ["}"]) + "\n"


def chain(name, parents):
    """The locales after name up to root, nearest first."""
    out = []
    while name != "root":
        if name in parents:
            name = parents[name]
        elif "_" in name:
            name = name.rsplit("_", 1)[0]
        else:
            name = "root"
        out.append(name)
    return out


def read_converter_names(path):
    """name "display name" lines of the hand-written converter list."""
    names = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("//", 1)[0].strip()
        if not line:
            continue
        m = re.fullmatch(r'(\S+)\s+"([^"\\]*)"', line)
        if not m:
            raise CldrDataError("%s: bad line %r" % (path.name, line))
        names[bare(m.group(1))] = m.group(2)
    return names


def generate(cldr, ucd_dir, bundles_dir, version):
    """Returns {path: text} of every bundle source of the four trees."""
    main_dir = cldr / "common" / "main"
    locales = {}
    for path in sorted(main_dir.glob("*.xml")):
        locales[path.stem] = Locale(path.stem, ET.parse(path).getroot())
    # Entries for locales without a file of their own have nothing to link.
    parents = {child: parent for child, parent in parent_locales(cldr).items()
               if child in locales}
    for child, parent in parents.items():
        if parent not in locales:
            raise CldrDataError("parentLocales names a parent without data: %s -> %s"
                               % (child, parent))
    scripts = load_scripts(ucd_dir)
    converters_in = bundles_dir / "main" / "converters.in"
    converters = read_converter_names(converters_in)

    out = {}
    for name, loc in locales.items():
        source = name + ".xml"
        trees = {}
        for tree in TREES:
            sources = [source]
            if tree == "main" and name == "root":
                sources.append("main/converters.in")
            if name in parents:
                sources.append("supplementalData.xml")
            b = trees[tree] = Bundle(name, sources)
            if name in parents:
                b.string("%%Parent", parents[name])

        main = trees["main"]
        main.string("Version", version)
        if loc.orientation:
            main.table("layout", loc.orientation)
        if loc.exemplars is not None:
            codes = locale_scripts(loc.exemplars, scripts)
            if codes:
                main.lines.append("    LocaleScript [ %s ]" % " ".join(quote(c) for c in codes))
        if name == "root":
            for key in sorted(converters):
                main.string(key, converters[key])

        lang = trees["lang"]
        for table in ("Keys", "Languages", "Scripts", "Variants"):
            if table in loc.tables:
                lang.table(table, loc.tables[table])
        if loc.types:
            lang.lines.append("    Types {")
            for keyword in sorted(loc.types):
                lang.table(keyword, loc.types[keyword], 2)
            lang.lines.append("    }")
        if loc.pattern:
            lang.table("localeDisplayPattern", loc.pattern)

        if "Countries" in loc.tables:
            trees["region"].table("Countries", loc.tables["Countries"])

        if loc.currencies:
            curr = trees["curr"]
            curr.lines.append("    Currencies {")
            for code in sorted(loc.currencies):
                items = []
                for item in ("symbol", "name"):
                    value = loc.currencies[code].get(item)
                    for ancestor in chain(name, parents):
                        if value is not None:
                            break
                        value = locales[ancestor].currencies.get(code, {}).get(item)
                    if value is None and item == "symbol":
                        value = code
                    if value is not None:
                        items.append(quote(value))
                curr.lines.append("        %s [ %s ]" % (bare(code), " ".join(items)))
            curr.lines.append("    }")

        for tree, b in trees.items():
            out[bundles_dir / tree / (name + ".txt")] = b.text(version)
    return out
