// Link values of Arabic letters and presentation forms, and the maps from
// presentation forms to nominal letters. Everything is derived at compile
// time from araLink, the joining and form data of the nominal letters.
#ifndef VOK_BIDI_USHAPE_TABLES_H
#define VOK_BIDI_USHAPE_TABLES_H

#include "vok/utypes.h"

namespace vok_shape {

/* Low byte of a link value. */
enum : uint16_t {
    LINKR = 1,      /* joins to the right (to the preceding letter) */
    LINKL = 2,      /* joins to the left (to the following letter) */
    IRRELEVANT = 4, /* transparent: tashkeel */
    APRESENT = 8,   /* presentation forms are in the U+FB50 block */
    LAMTYPE = 0x10,
    ALEFTYPE = 0x20,
    SHADDA = 0x40,
    CSHADDA = 0x80, /* a tashkeel mark that combines with shadda */
    COMBINE = SHADDA | CSHADDA
};

constexpr int32_t kAraLinkStart = 0x0622, kAraLinkLimit = 0x06d4;
constexpr int32_t kPresAStart = 0xfb50, kPresALimit = 0xfc63;
constexpr int32_t kPresBStart = 0xfe70, kPresBLimit = 0xfefd;
constexpr int32_t kFBStart = 0xfb50, kFBLimit = 0xfc00;

struct AraLinkTable {
    uint16_t link[kAraLinkLimit - kAraLinkStart];
};

constexpr AraLinkTable makeAraLink() {
    AraLinkTable t{};
    struct Entry {
        uint16_t c, value;
    };
    const Entry named[] = {
        {0x0622, 0x1121}, {0x0623, 0x1321}, {0x0624, 0x1501}, {0x0625, 0x1721}, {0x0626, 0x1903},
        {0x0627, 0x1d21}, {0x0628, 0x1f03}, {0x0629, 0x2301}, {0x062a, 0x2503}, {0x062b, 0x2903},
        {0x062c, 0x2d03}, {0x062d, 0x3103}, {0x062e, 0x3503}, {0x062f, 0x3901}, {0x0630, 0x3b01},
        {0x0631, 0x3d01}, {0x0632, 0x3f01}, {0x0633, 0x4103}, {0x0634, 0x4503}, {0x0635, 0x4903},
        {0x0636, 0x4d03}, {0x0637, 0x5103}, {0x0638, 0x5503}, {0x0639, 0x5903}, {0x063a, 0x5d03},
        {0x0640, 0x0003}, {0x0641, 0x6103}, {0x0642, 0x6503}, {0x0643, 0x6903}, {0x0644, 0x6d13},
        {0x0645, 0x7103}, {0x0646, 0x7503}, {0x0647, 0x7903}, {0x0648, 0x7d01}, {0x0649, 0x7f01},
        {0x064a, 0x8103}, {0x064b, 0x0104}, {0x064c, 0x0184}, {0x064d, 0x0184}, {0x064e, 0x0184},
        {0x064f, 0x0184}, {0x0650, 0x0184}, {0x0651, 0x0344}, {0x0652, 0x0104}, {0x0653, 0x0704},
        {0x0654, 0x0804}, {0x0655, 0x0804}, {0x0656, 0x0104}, {0x065c, 0x8501}, {0x065d, 0x8701},
        {0x065e, 0x8901}, {0x065f, 0x8b01}, {0x0670, 0x0604}, {0x0671, 0x0009}, {0x0672, 0x0021},
        {0x0673, 0x0021}, {0x0675, 0x0021}, {0x0676, 0x0001}, {0x0677, 0x0001}, {0x067e, 0x060b},
        {0x0686, 0x2a0b}, {0x0698, 0x3a09}, {0x06a9, 0x3e0b}, {0x06af, 0x420b}, {0x06cc, 0xac0b}};
    struct Range {
        uint16_t first, last, value;
    };
    /* The letters without presentation forms: right-joining or
       dual-joining as in ArabicShaping.txt 6.0. */
    const Range joining[] = {
        {0x0688, 0x0697, 1}, {0x0699, 0x0699, 1}, {0x06c0, 0x06c0, 1}, {0x06c3, 0x06cb, 1},
        {0x06cd, 0x06cd, 1}, {0x06cf, 0x06cf, 1}, {0x06d2, 0x06d3, 1}, {0x063b, 0x063f, 3},
        {0x066e, 0x066f, 3}, {0x0678, 0x067d, 3}, {0x067f, 0x0685, 3}, {0x0687, 0x0687, 3},
        {0x069a, 0x06a8, 3}, {0x06aa, 0x06ae, 3}, {0x06b0, 0x06bf, 3}, {0x06c1, 0x06c2, 3},
        {0x06ce, 0x06ce, 3}, {0x06d0, 0x06d1, 3}};
    for (const Range &r : joining) {
        for (int32_t c = r.first; c <= r.last; ++c) t.link[c - kAraLinkStart] = r.value;
    }
    for (const Entry &e : named) t.link[e.c - kAraLinkStart] = e.value;
    return t;
}

constexpr AraLinkTable araLink = makeAraLink();

/* Number of presentation forms of a letter: 4 when it joins both ways. */
constexpr int32_t formCount(uint16_t link) { return (link & (LINKR | LINKL)) == (LINKR | LINKL) ? 4 : 2; }

/* U+FE70..U+FEFC: the nominal letter of each form and its link (the form
   doubles as the joining of an unshaped neighbour: 0 isolated, 1 final,
   2 initial, 3 medial). */
struct PresBTable {
    UChar toNominal[kPresBLimit - kPresBStart];
    uint8_t link[kPresBLimit - kPresBStart];
};

constexpr PresBTable makePresB() {
    PresBTable t{};
    for (int32_t i = 0; i < 16; ++i) {
        /* isolated and medial forms of the eight tashkeel marks */
        t.toNominal[i] = (UChar)(0x064b + i / 2);
        t.link[i] = (i == 3 || i == 5) ? 0 : 3;
    }
    t.toNominal[0x10] = 0x0621; /* hamza */
    for (int32_t c = 0x0622; c <= 0x065f; ++c) {
        const uint16_t link = araLink.link[c - kAraLinkStart];
        if ((link >> 8) == 0 || (link & (IRRELEVANT | APRESENT))) continue;
        for (int32_t form = 0; form < formCount(link); ++form) {
            t.toNominal[(link >> 8) + form] = (UChar)c;
            t.link[(link >> 8) + form] = (uint8_t)form;
        }
    }
    return t;
}

constexpr PresBTable presB = makePresB();

/* U+FB50..U+FC62: links of the U+FB50 forms and of the shadda ligatures;
   U+FB50..U+FBFF: their nominal letters (0 for none). */
struct PresATable {
    uint8_t link[kPresALimit - kPresAStart];
    UChar toNominal[kFBLimit - kFBStart];
};

constexpr PresATable makePresA() {
    PresATable t{};
    for (int32_t c = 0x0622; c < kAraLinkLimit; ++c) {
        const uint16_t link = araLink.link[c - kAraLinkStart];
        if (!(link & APRESENT)) continue;
        for (int32_t form = 0; form < formCount(link); ++form) {
            t.toNominal[(link >> 8) + form] = (UChar)c;
            t.link[(link >> 8) + form] = (uint8_t)form;
        }
    }
    for (int32_t c = 0xfc5e; c <= 0xfc62; ++c) t.link[c - kPresAStart] = IRRELEVANT;
    return t;
}

constexpr PresATable presA = makePresA();

inline uint16_t getLink(UChar ch) {
    if (ch >= kAraLinkStart && ch < kAraLinkLimit) return araLink.link[ch - kAraLinkStart];
    if (ch == 0x200d) return LINKR | LINKL; /* ZWJ */
    if (ch >= 0x206d && ch <= 0x206f) return IRRELEVANT;
    if (ch >= kPresAStart && ch < kPresALimit) return presA.link[ch - kPresAStart];
    if (ch >= kPresBStart && ch < kPresBLimit) return presB.link[ch - kPresBStart];
    return 0;
}

}  // namespace vok_shape

#endif
