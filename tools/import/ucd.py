"""Reading the UCD's semicolon-separated data files, shared by the import scripts."""


def ucd_lines(path):
    """Yields the ';'-separated, stripped fields of each data line (comments removed)."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_range(text):
    """'0041' or '0041..005A' as an inclusive (first, last) pair."""
    first, _, last = text.partition("..")
    return int(first, 16), int(last or first, 16)
