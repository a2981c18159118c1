#!/usr/bin/env python3
"""Prints the display names CLDR gives each locale after inheritance.

Usage: cldr_resolve.py <cldr-dir>

One line per locale and table, tab-separated:
  <locale> <table> <code>=<name> <code>=<name> ...
for the tables Languages, Scripts, Countries, Variants and Currencies (the
currency's display name). A locale's value of a code is the first one
found along its chain: the locale itself, its parent (parentLocales of
supplementalData.xml, else the ID cut at its last '_'), ... up to root.
Values with draft="unconfirmed" or "provisional" and alt forms count as
absent. Codes and names are written with backslash escapes for tab, '=',
space, newline and backslash.
"""
import pathlib
import sys
import xml.etree.ElementTree as ET

PATHS = {
    "Languages": "localeDisplayNames/languages/language",
    "Scripts": "localeDisplayNames/scripts/script",
    "Countries": "localeDisplayNames/territories/territory",
    "Variants": "localeDisplayNames/variants/variant",
}


def own_values(path):
    root = ET.parse(path).getroot()
    out = {}
    for table, xpath in PATHS.items():
        out[table] = {e.get("type"): e.text or "" for e in root.findall(xpath)
                      if e.get("alt") is None
                      and e.get("draft") not in ("unconfirmed", "provisional")}
    currencies = {}
    for c in root.findall("numbers/currencies/currency"):
        for e in c.findall("displayName"):
            if (e.get("alt") is None and e.get("count") is None
                    and e.get("draft") not in ("unconfirmed", "provisional")):
                currencies[c.get("type")] = e.text or ""
    out["Currencies"] = currencies
    return out


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("=", "\\e").replace(" ", "\\s"))


def main():
    cldr = pathlib.Path(sys.argv[1])
    data = {p.stem: own_values(p) for p in sorted((cldr / "common" / "main").glob("*.xml"))}
    supplemental = ET.parse(cldr / "common" / "supplemental" / "supplementalData.xml").getroot()
    explicit = {}
    for e in supplemental.iter("parentLocale"):
        for child in e.get("locales").split():
            explicit[child] = e.get("parent")

    def parent(name):
        if name in explicit:
            return explicit[name]
        return name.rsplit("_", 1)[0] if "_" in name else "root"

    out = sys.stdout
    for name in data:
        names = [name]
        while names[-1] != "root":
            names.append(parent(names[-1]))
        for table in ("Languages", "Scripts", "Countries", "Variants", "Currencies"):
            resolved = {}
            for ancestor in reversed(names):
                resolved.update(data.get(ancestor, {}).get(table, {}))
            out.write("%s\t%s\t%s\n" % (name, table, " ".join(
                "%s=%s" % (escape(k), escape(v)) for k, v in sorted(resolved.items()))))


if __name__ == "__main__":
    main()
