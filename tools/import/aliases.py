#!/usr/bin/env python3
"""Writes the charset alias source datapkg/sources/conversion/aliases/aliases.txt.

The hand-written additions.txt beside it lists the converters in order with
their own names (Windows, Java, C-library and QTV names) and "@iana NAME",
"@whatwg NAME" and "@glibc NAME" lines; this script replaces those lines
with the names of the IANA character-set registry record, the labels of the
WHATWG encoding and the names glibc's iconv knows the charset by (untagged),
and adds "qtv-N" for the codepage of each table converter's mapping source
(unless an earlier converter has that codepage). A glibc name is left out
where the converter has a name that differs from it only in case and
punctuation.
The formats are described in datapkg/sources/conversion/aliases/README.md.

Usage: aliases.py <shared-dir> [--check]   (--check compares instead of writing)
"""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
CONVERSION = ROOT / "datapkg" / "sources" / "conversion"
OUTPUT = CONVERSION / "aliases" / "aliases.txt"
ADDITIONS = CONVERSION / "aliases" / "additions.txt"


def loose(name):
    """The comparison form of a charset name (letters lowercased, other
    punctuation dropped, leading zeros of numbers dropped)."""
    out = []
    after_digit = False
    for i, c in enumerate(name):
        if c.isascii() and c.isalpha():
            out.append(c.lower())
            after_digit = False
        elif c in "123456789":
            out.append(c)
            after_digit = True
        elif c == "0":
            nxt = name[i + 1] if i + 1 < len(name) else ""
            if after_digit or not nxt.isdigit():
                out.append(c)
        else:
            after_digit = False
    return "".join(out)


def read_iana(path):
    """Records of (name, [aliases], preferred MIME name or None)."""
    records = []
    current = None
    for line in path.read_text(encoding="latin-1").splitlines():
        m = re.match(r"^(name|alias):\s*(\S+)(.*)$", line, re.IGNORECASE)
        if not m:
            continue
        key, value, rest = m.group(1).lower(), m.group(2), m.group(3)
        preferred = "preferred MIME name" in rest
        if key == "name":
            current = [value, [], value if preferred else None]
            records.append(current)
        elif current is not None and value.lower() != "none":
            current[1].append(value)
            if preferred:
                current[2] = value
    return records


def find_iana(records, name):
    for record in records:
        if any(loose(n) == loose(name) for n in [record[0]] + record[1]):
            return record
    raise SystemExit(f"aliases.py: no IANA record lists {name}")


def find_whatwg(encodings, name):
    for group in encodings:
        for encoding in group["encodings"]:
            if encoding["name"] == name:
                return encoding["labels"]
    raise SystemExit(f"aliases.py: no WHATWG encoding {name}")


def read_glibc(directory):
    """glibc iconv charset name -> [the name and its aliases], from the
    gconv module configuration (names without the trailing "//")."""
    names = {}
    for conf in ("gconv-modules", "gconv-modules-extra.conf"):
        path = directory / conf
        if not path.exists():
            continue
        for line in path.read_text(encoding="latin-1").splitlines():
            words = line.split("#", 1)[0].split()
            if len(words) >= 3 and words[0] in ("alias", "module"):
                if words[0] == "alias":
                    alias, target = words[1].rstrip("/"), words[2].rstrip("/")
                else:
                    alias = target = words[1].rstrip("/")
                    if target == "INTERNAL":
                        continue
                names.setdefault(target.upper(), [target])
                if alias not in names[target.upper()]:
                    names[target.upper()].append(alias)
    return names


def table_codepage(converter):
    source = CONVERSION / f"{converter}.txt"
    if not source.exists():
        return None
    for line in source.read_text(encoding="utf-8").splitlines():
        m = re.match(r"^codepage\s+(\d+)\s*$", line)
        if m and int(m.group(1)) != 0:
            return int(m.group(1))
    return None


class Converter:
    def __init__(self, name, tags):
        self.name = name
        self.order = []  # alias names in first-seen order
        self.tags = {}  # alias -> [tag with optional '*']
        self.add(name, tags)

    def add(self, alias, tags):
        if alias not in self.tags:
            self.order.append(alias)
            self.tags[alias] = []
        for tag in tags:
            plain = tag.rstrip("*")
            known = [t.rstrip("*") for t in self.tags[alias]]
            if plain in known:
                if tag.endswith("*"):  # a preferred mark wins
                    self.tags[alias][known.index(plain)] = tag
            else:
                self.tags[alias].append(tag)


def build(shared):
    records = read_iana(shared / "encoding" / "iana" / "character-sets-2002.txt")
    encodings = json.loads((shared / "encoding" / "whatwg" / "encodings.json").read_text())
    glibc = read_glibc(shared / "mappings" / "glibc")
    tags_line = None
    converters = []
    for raw in ADDITIONS.read_text(encoding="utf-8").splitlines():
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        words = line.split()
        if not raw[0].isspace():
            if words[0] == "tags":
                tags_line = " ".join(words)
            elif words[0] == "converter":
                converters.append(Converter(words[1], words[2:]))
                codepage = table_codepage(words[1])
                claimed = any(f"qtv-{codepage}" in c.tags for c in converters[:-1])
                if codepage is not None and not claimed:
                    converters[-1].add(f"qtv-{codepage}", ["QTV*"])
            else:
                raise SystemExit(f"aliases.py: unknown line {raw!r}")
        elif words[0] == "@iana":
            name, aliases, mime = find_iana(records, words[1])
            first = not any("IANA*" in t for t in sum(converters[-1].tags.values(), []))
            converters[-1].add(name, ["IANA*" if first else "IANA"])
            for alias in aliases:
                converters[-1].add(alias, ["IANA"])
            if mime is not None:
                converters[-1].add(mime, ["MIME*" if first else "MIME"])
        elif words[0] == "@whatwg":
            labels = find_whatwg(encodings, words[1])
            first = not any("WHATWG*" in t for t in sum(converters[-1].tags.values(), []))
            # The encoding's own name is the preferred label.
            converters[-1].add(words[1], ["WHATWG*" if first else "WHATWG"])
            for label in labels:
                converters[-1].add(label, ["WHATWG"])
        elif words[0] == "@glibc":
            if words[1].upper() not in glibc:
                raise SystemExit(f"aliases.py: glibc has no charset {words[1]}")
            for alias in glibc[words[1].upper()]:
                if not any(loose(a) == loose(alias) for a in converters[-1].order):
                    converters[-1].add(alias, [])
        else:
            converters[-1].add(words[0], words[1:])
    if tags_line is None:
        raise SystemExit("aliases.py: additions.txt has no tags line")

    out = ["# Charset aliases: written by tools/import/aliases.py from additions.txt, the",
           "# IANA character-set registry, the WHATWG encoding labels and glibc's iconv",
           "# names. Do not edit.",
           "#",
           "# Ambiguous names (several converters claim them): without a standard a",
           "# name finds the first converter; a standard finds the one it lists.",
           "# name: default (also)"]
    claims = {}
    for c in converters:
        for alias in c.order:
            owners = claims.setdefault(loose(alias), (alias, []))[1]
            if c.name not in owners:
                owners.append(c.name)
    for alias, owners in claims.values():
        if len(owners) > 1:
            out.append("#   %s: %s (%s)" % (alias, owners[0], ", ".join(owners[1:])))
    out += ["", tags_line, ""]
    for c in converters:
        out.append(" ".join(["converter", c.name] + c.tags[c.name]))
        for alias in c.order[1:]:
            out.append("  " + " ".join([alias] + c.tags[alias]))
        out.append("")
    return "\n".join(out)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    text = build(pathlib.Path(sys.argv[1]))
    if "--check" in sys.argv[2:]:
        if not OUTPUT.exists() or OUTPUT.read_text(encoding="utf-8") != text:
            print(f"{OUTPUT} is not current: run tools/import/aliases.py", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
