#!/usr/bin/env python3
"""Writes the benchmark text corpora from the published CLDR locale data.

usage: corpora.py CLDR_COMMON_DIR UCD_DIR OUTPUT_DIR

Each corpus is the text of the named locales' display names, months, days,
units and other strings, in a deterministic shuffled order per round and
repeated until it holds at least 1 MiB of UTF-8. One line per string group,
words as the locale data has them. Also writes bidi.txt: paragraphs of 40 to
400 UTF-16 units mixing Hebrew or Arabic strings with English ones and
numbers, one paragraph per line.
"""
import os
import random
import sys
import xml.etree.ElementTree as ET

MIN_BYTES = 1 << 20

CORPORA = {
    "english": ["en", "en_GB", "en_AU", "en_IN"],
    "french_german": ["fr", "de", "fr_CA", "de_CH"],
    "cyrillic": ["ru", "uk", "bg", "sr", "mk", "be", "kk"],
    "greek": ["el"],
    "arabic": ["ar", "fa", "ur"],
    "devanagari": ["hi", "mr", "ne"],
    "cjk": ["zh", "zh_Hant", "ja"],
}


def locale_texts(main_dir, locale):
    path = os.path.join(main_dir, locale + ".xml")
    if not os.path.exists(path):
        return []
    texts = []
    for element in ET.parse(path).iter():
        text = (element.text or "").strip()
        if text and any(ch.isalpha() for ch in text):
            texts.append(text)
    return texts


def rounds(texts, seed, min_bytes, words_per_line=12):
    """Lines of shuffled texts, a new order each round, up to min_bytes."""
    rng = random.Random(seed)
    lines, size = [], 0
    while size < min_bytes:
        order = texts[:]
        rng.shuffle(order)
        for start in range(0, len(order), words_per_line):
            line = " ".join(order[start:start + words_per_line])
            lines.append(line)
            size += len(line.encode("utf-8")) + 1
    return lines


def emoji_code_points(ucd_dir):
    """The pictographs and emoticons of the character database."""
    points = []
    with open(os.path.join(ucd_dir, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            cp = int(fields[0], 16)
            if 0x1F300 <= cp <= 0x1F64F or 0x1F680 <= cp <= 0x1F6FF:
                points.append(cp)
    return points


def emoji_lines(english, points, seed):
    """English strings with an emoji after about one word in three."""
    rng = random.Random(seed)
    lines = []
    for line in english:
        words = line.split(" ")
        out = []
        for word in words:
            out.append(word)
            if rng.random() < 0.35:
                out.append("".join(chr(rng.choice(points)) for _ in range(rng.randint(1, 3))))
        lines.append(" ".join(out))
    return lines


def utf16_length(text):
    return sum(2 if ord(ch) > 0xFFFF else 1 for ch in text)


def bidi_paragraphs(rtl_texts, ltr_texts, seed, count=2000):
    """Mixed paragraphs: right-to-left strings with English ones and numbers."""
    rng = random.Random(seed)
    paragraphs = []
    while len(paragraphs) < count:
        target = rng.randint(40, 400)
        rtl_first = rng.random() < 0.7
        parts, length = [], 0
        while length < target:
            roll = rng.random()
            if roll < 0.6:
                piece = rng.choice(rtl_texts)
            elif roll < 0.9:
                piece = rng.choice(ltr_texts)
            else:
                piece = str(rng.randint(1, 99999)) + rng.choice(["", "%", ".5", ",00"])
            if rng.random() < 0.15:
                piece = "(" + piece + ")"
            parts.append(piece)
            length += utf16_length(piece) + 1
        if not rtl_first:
            parts.insert(0, rng.choice(ltr_texts))
        paragraph = " ".join(parts) + rng.choice([".", "!", "?", ":"])
        paragraphs.append(paragraph)
    return paragraphs


def main():
    cldr, ucd, out = sys.argv[1:4]
    main_dir = os.path.join(cldr, "main")
    os.makedirs(out, exist_ok=True)
    texts = {name: [t for loc in locales for t in locale_texts(main_dir, loc)]
             for name, locales in CORPORA.items()}
    corpora = {name: rounds(t, seed, MIN_BYTES) for seed, (name, t) in enumerate(texts.items())}
    corpora["emoji"] = emoji_lines(corpora["english"], emoji_code_points(ucd), 101)
    # Mixed: the lines of every corpus, interleaved in turn.
    mixed, size, i = [], 0, 0
    names = list(corpora)
    while size < MIN_BYTES:
        line = corpora[names[i % len(names)]][i // len(names)]
        mixed.append(line)
        size += len(line.encode("utf-8")) + 1
        i += 1
    corpora["mixed"] = mixed
    for name, lines in corpora.items():
        with open(os.path.join(out, name + ".txt"), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines) + "\n")
    rtl = [t for t in locale_texts(main_dir, "he") + locale_texts(main_dir, "ar")
           if any(0x590 <= ord(ch) <= 0x6FF for ch in t)]
    paragraphs = bidi_paragraphs(rtl, texts["english"], 202)
    with open(os.path.join(out, "bidi.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(paragraphs) + "\n")


if __name__ == "__main__":
    main()
