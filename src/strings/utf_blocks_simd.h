// The block conversions and length passes, written once for any vector
// width. Included (inside an unnamed namespace) by each instruction set's
// file after it defines:
//   Vec, kBlockBytes (bytes per Vec), kBlockUnits (16-bit lanes per Vec);
//   loadVec, zeroVec, bytes8, units16, andVec, orVec, xorVec, andNotVec (~mask & v);
//   less8, greater8 (signed bytes), equal8, equal16, saturatingSub8 (unsigned
//   bytes), saturatingSub16, add16, shiftLeft16<k>, shiftRight16<k>;
//   lookup16(table, v): the bytes of a 16-byte table at v's byte values 0..15;
//   table16(bytes): a 16-byte table for lookup16;
//   anyBits(v): whether any bit of v is set; popcount(mask);
//   above16(v, limit), surrogates16(v): masks of the 16-bit lanes above limit,
//     of the surrogates; trailBytes8(v), fourByteLeads8(v): masks of the bytes
//     80..BF, of the bytes F0..FF;
//   widenLow, widenHigh: the block's first and second half of bytes as 16-bit
//     lanes (in whatever lane order the instruction set's unpacking gives);
//   doubleLow, doubleHigh: the same for byte masks, as 16-bit masks;
//   interleaveLow16, interleaveHigh16: 16-bit lanes paired into 32-bit lanes;
//   byteMask, unitMask: one bit per byte, one bit per 16-bit lane, in text order;
//   shiftInPrevious<k>(v, previous): v moved up k bytes, previous's last k bytes below;
//   widenAscii: one block of ASCII bytes, or false;
//   narrowAscii(s, limit, d, destLimit): ASCII units in steps of two blocks
//     while they and the room last; false if it took none;
//   storeUnits(d, low, high, keep): the 16-bit lanes of low and high (the
//     layout widenLow/widenHigh produce) whose text position has its bit set
//     in keep, packed in text order at d; returns the end;
//   storeBytes(d, low, high, multi, three): the 32-bit lanes of low and high
//     (the layout interleaveLow16/High16 produce), of unit k its first byte,
//     its second where bit k of multi is set and its third where bit k of
//     three is set, packed in text order at d; returns the end;
//   storeLanes(d, v, multi): the same for the 16-bit lanes of v with one or two bytes.
// Everything a block reads lies within the text, everything it writes within
// the destination; the room each block needs is checked before it starts.

// All the positions of a block.
constexpr uint64_t kAllBytes = ~uint64_t(0) >> (64 - kBlockBytes);
constexpr uint64_t kAllUnits = ~uint64_t(0) >> (64 - kBlockUnits);

// The number of bytes a block takes past its end, from the bits of the trail
// bytes its leads call for there (0, 1, 3 or 7 after validation).
constexpr uint8_t kBytesPast[8] = {0, 1, 2, 2, 3, 3, 3, 3};

// Bytes (or lanes) of b where mask is set, of a elsewhere.
inline Vec select(Vec mask, Vec b, Vec a) { return orVec(andVec(mask, b), andNotVec(mask, a)); }

// Eight positions of a block, in 16-bit lanes.
struct Positions {
    Vec bytes, next1, next2, lead2, lead3;
};

// The UTF-16 unit at each position: the byte itself for ASCII, the character
// at a lead of two or three bytes; trail positions are dropped by the caller.
inline Vec decodeUnits(const Positions &p) {
    const Vec low6 = units16(0x3f);
    const Vec trail1 = andVec(p.next1, low6);
    const Vec two = orVec(shiftLeft16<6>(andVec(p.bytes, units16(0x1f))), trail1);
    // Shifting by 12 within 16 bits keeps only the lead's low four bits.
    const Vec three = orVec(orVec(shiftLeft16<12>(p.bytes), shiftLeft16<6>(trail1)),
                            andVec(p.next2, low6));
    return select(p.lead3, three, select(p.lead2, two, p.bytes));
}

// The same with four-byte forms: the lead surrogate at the lead, the trail
// surrogate at the position after it.
inline Vec decodeUnitsWithPairs(const Positions &p, Vec lead4, Vec afterLead4) {
    const Vec low6 = units16(0x3f);
    // The lead surrogate: D7C0 plus the code point's bits 20..10.
    const Vec top = orVec(orVec(shiftLeft16<8>(andVec(p.bytes, units16(7))),
                                shiftLeft16<2>(andVec(p.next1, low6))),
                          shiftRight16<4>(andVec(p.next2, low6)));
    const Vec leadSurrogate = add16(top, units16(0xd7c0));
    // One position on, the third byte's low four bits and the fourth byte.
    const Vec trailSurrogate =
        orVec(orVec(shiftLeft16<6>(andVec(p.next1, units16(0xf))), andVec(p.next2, low6)),
              units16(0xdc00));
    return select(lead4, leadSurrogate, select(afterLead4, trailSurrogate, decodeUnits(p)));
}

// A block is taken when every byte is ASCII, a trail byte or a lead whose
// trail bytes follow, every trail byte belongs to such a lead, and no form is
// short, a surrogate or above U+10FFFF (the second-byte limits after E0, ED,
// F0 and F4). Blocks are taken a block apart, so that where the next one
// starts never waits on this one's contents: a character that starts in a
// block is written with it even where it ends up to three bytes past it (the
// next block takes those trail bytes as carried), except a four-byte form's
// trail surrogate when the form starts in the last byte, which the next block
// writes at its first position. The all-ASCII shortcut is tried only after
// two blocks in a row were all ASCII, and on while it succeeds: where ASCII
// alternates with other text, a wrong guess at each block costs more than
// the shortcut saves.
inline void utf8Blocks(const uint8_t *&sRef, const uint8_t *limit, UChar *&dRef, const UChar *destLimit) {
    const uint8_t *s = sRef;
    UChar *d = dRef;
    uint64_t carriedTrails = 0;  // this block's first bytes, taken by the last one
    Vec lastLead4 = zeroVec();   // its last byte set: a trail surrogate is owed
    int asciiBlocks = 2;  // the blocks in a row that were all ASCII
    // One unit more than a block writes, for a trail surrogate owed at the end.
    while (limit - s >= kBlockBytes + 3 && destLimit - d >= kBlockBytes + 1) {
        if (asciiBlocks >= 2 && carriedTrails == 0 && widenAscii(s, d)) {
            continue;  // a block after a four-byte lead in the last byte carries trails
        }
        const Vec bytes = loadVec(s);
        const Vec next1 = loadVec(s + 1);
        const Vec next2 = loadVec(s + 2);
        const Vec next3 = loadVec(s + 3);
        // As signed bytes: trail bytes are below C0, leads of two C2..DF, of
        // three E0..EF, of four F0..F4.
        const Vec trail = less8(bytes, (int8_t)0xc0);
        const Vec lead2 = andVec(greater8(bytes, (int8_t)0xc1), less8(bytes, (int8_t)0xe0));
        const Vec lead3 = andVec(greater8(bytes, (int8_t)0xdf), less8(bytes, (int8_t)0xf0));
        const Vec lead4 = andVec(greater8(bytes, (int8_t)0xef), less8(bytes, (int8_t)0xf5));
        const uint64_t asciiMask = ~byteMask(bytes) & kAllBytes;
        const uint64_t trailMask = byteMask(trail);
        const uint64_t lead2Mask = byteMask(lead2);
        const uint64_t lead3Mask = byteMask(lead3);
        const uint64_t lead4Mask = byteMask(lead4);
        if ((asciiMask | trailMask | lead2Mask | lead3Mask | lead4Mask) != kAllBytes) {
            break;  // C0, C1 or F5..FF
        }
        asciiBlocks = asciiMask == kAllBytes ? asciiBlocks + 1 : 0;
        // The trail bytes the leads call for within the block, and (bits 0-2)
        // up to three bytes past it.
        const uint64_t leads = lead2Mask | lead3Mask | lead4Mask;
        const uint64_t longLeads = lead3Mask | lead4Mask;
        const uint64_t wanted = ((leads << 1) | (longLeads << 2) | (lead4Mask << 3)) & kAllBytes;
        const uint64_t wantedPast = (leads >> (kBlockBytes - 1)) | (longLeads >> (kBlockBytes - 2)) |
                                    (lead4Mask >> (kBlockBytes - 3));
        const uint64_t trailsPast = byteMask(less8(next3, (int8_t)0xc0)) >> (kBlockBytes - 3);
        if ((wanted | carriedTrails) != trailMask || (wantedPast & ~trailsPast) != 0) {
            break;
        }
        // E0 and F0 need a high second byte (A0.., 90..), ED and F4 a low one (..9F, ..8F).
        const Vec below90 = less8(next1, (int8_t)0x90);
        const Vec belowA0 = less8(next1, (int8_t)0xa0);
        const Vec tooLow = orVec(andVec(equal8(bytes, bytes8(0xe0)), belowA0),
                                 andVec(equal8(bytes, bytes8(0xf0)), below90));
        const Vec tooHigh = orVec(andNotVec(belowA0, equal8(bytes, bytes8(0xed))),
                                  andNotVec(below90, equal8(bytes, bytes8(0xf4))));
        if (anyBits(orVec(tooLow, tooHigh))) {
            break;
        }
        const Positions low = {widenLow(bytes), widenLow(next1), widenLow(next2), doubleLow(lead2),
                               doubleLow(lead3)};
        const Positions high = {widenHigh(bytes), widenHigh(next1), widenHigh(next2),
                                doubleHigh(lead2), doubleHigh(lead3)};
        const uint64_t carriedPair = byteMask(lastLead4) >> (kBlockBytes - 1);
        Vec lowUnits, highUnits;
        if ((lead4Mask | carriedPair) == 0) {
            lowUnits = decodeUnits(low);
            highUnits = decodeUnits(high);
        } else {
            const Vec afterLead4 = shiftInPrevious<1>(lead4, lastLead4);
            lowUnits = decodeUnitsWithPairs(low, doubleLow(lead4), doubleLow(afterLead4));
            highUnits = decodeUnitsWithPairs(high, doubleHigh(lead4), doubleHigh(afterLead4));
        }
        // One unit per character start, two for a four-byte form.
        const uint64_t keep = ((~trailMask | (lead4Mask << 1)) & kAllBytes) | carriedPair;
        d = storeUnits(d, lowUnits, highUnits, keep);
        carriedTrails = wantedPast;
        lastLead4 = lead4;
        s += kBlockBytes;
    }
    // End on a character boundary: step over the trail bytes the last block
    // took (validated there) and write the trail surrogate it owes.
    if (byteMask(lastLead4) >> (kBlockBytes - 1)) {
        *d++ = (UChar)(0xdc00 | ((s[1] & 0xf) << 6) | (s[2] & 0x3f));
    }
    s += kBytesPast[carriedTrails & 7];
    sRef = s;
    dRef = d;
}

// A block is taken when its surrogates are all in pairs. Units of one and
// two bytes are encoded into 16-bit lanes; with any three-byte unit or pair,
// into 32-bit lanes, a pair's four bytes split two and two over its units.
// Blocks are taken a block apart: a lead surrogate in the last unit writes
// its two bytes, and the next block writes the other two with its first unit
// (or, if that is no trail surrogate, the lead is taken back). The all-ASCII
// shortcut is tried as in utf8Blocks.
inline void utf16Blocks(const UChar *&sRef, const UChar *limit, uint8_t *&dRef, const uint8_t *destLimit) {
    const UChar *s = sRef;
    uint8_t *d = dRef;
    uint64_t carriedLead = 0;  // 1: the last block ended with a lead surrogate
    Vec lastTop = zeroVec();   // its code point bits 20..10 in the last lane
    int asciiBlocks = 2;
    // Three bytes per unit, and room for the last group's whole store.
    while (limit - s >= kBlockUnits && destLimit - d >= 4 * kBlockUnits) {
        if (asciiBlocks >= 2 && carriedLead == 0 && narrowAscii(s, limit, d, destLimit)) {
            continue;
        }
        const Vec units = loadVec(s);
        const Vec oneByte = equal16(saturatingSub16(units, units16(0x7f)), zeroVec());
        const Vec upToTwo = equal16(saturatingSub16(units, units16(0x7ff)), zeroVec());
        const uint64_t multiMask = ~unitMask(oneByte) & kAllUnits;
        const uint64_t twoMask = unitMask(upToTwo);
        asciiBlocks = multiMask == 0 ? asciiBlocks + 1 : 0;
        const Vec lastTrail = orVec(andVec(units, units16(0x3f)), units16(0x80));
        const Vec twoLead = orVec(shiftRight16<6>(units), units16(0xc0));
        if (twoMask == kAllUnits) {  // no surrogates: a carried lead stays unpaired
            if (carriedLead != 0) {
                break;
            }
            s += kBlockUnits;
            const Vec first = select(oneByte, units, twoLead);
            d = storeLanes(d, orVec(first, shiftLeft16<8>(lastTrail)), multiMask);
            continue;
        }
        const Vec surrogateBits = andVec(units, units16(0xfc00));
        const Vec leadSurrogate = equal16(surrogateBits, units16(0xd800));
        const Vec trailSurrogate = equal16(surrogateBits, units16(0xdc00));
        const uint64_t leadMask = unitMask(leadSurrogate);
        const uint64_t trailMask = unitMask(trailSurrogate);
        if ((((leadMask << 1) | carriedLead) & kAllUnits) != trailMask) {
            break;  // an unpaired surrogate
        }
        s += kBlockUnits;
        // Three bytes, except for the units of a pair, which take two each.
        const uint64_t threeMask = ~(twoMask | leadMask | trailMask) & kAllUnits;
        // The first two bytes of each unit in its 16-bit lane, the third in lastTrail.
        Vec first = select(oneByte, units, twoLead);
        Vec second = lastTrail;
        if (threeMask != 0) {
            const Vec threeLead = orVec(shiftRight16<12>(units), units16(0xe0));
            const Vec middleTrail = orVec(andVec(shiftRight16<6>(units), units16(0x3f)), units16(0x80));
            first = select(upToTwo, first, threeLead);
            second = select(upToTwo, lastTrail, middleTrail);
        }
        Vec firstTwo = orVec(first, shiftLeft16<8>(second));
        if ((leadMask | trailMask) != 0) {
            // The code point's bits 20..10: the lead's ten bits plus 0x40. The
            // lead writes F0 | bits 20..18 and 80 | bits 17..12, the trail
            // 80 | bits 11..6 (two of them from the lead) and 80 | bits 5..0.
            const Vec top = add16(andVec(units, units16(0x3ff)), units16(0x40));
            const Vec topBefore = shiftInPrevious<2>(top, lastTop);  // each lane's predecessor
            const Vec leadBytes = orVec(orVec(shiftRight16<8>(top), andVec(shiftLeft16<6>(top), units16(0x3f00))),
                                        units16(0x80f0));
            const Vec trailBytes =
                orVec(orVec(shiftLeft16<4>(andVec(topBefore, units16(3))),
                            andVec(shiftRight16<6>(units), units16(0xf))),
                      orVec(andVec(shiftLeft16<8>(units), units16(0x3f00)), units16(0x8080)));
            firstTwo = select(leadSurrogate, leadBytes, select(trailSurrogate, trailBytes, firstTwo));
            lastTop = top;
        }
        d = storeBytes(d, interleaveLow16(firstTwo, lastTrail), interleaveHigh16(firstTwo, lastTrail),
                       multiMask, threeMask);
        carriedLead = leadMask >> (kBlockUnits - 1);
    }
    // End on a character boundary: a lead surrogate whose trail was not
    // written is taken back, for the caller to pair or substitute.
    if (carriedLead != 0) {
        d -= 2;
        --s;
    }
    sRef = s;
    dRef = d;
}

// The errors of a UTF-8 block (any bit set), by the lookup method: the high
// and low nibbles of each byte's predecessor and the byte's own high nibble
// each look up the error kinds they allow; what all three allow is an error,
// except that a trail byte the second or third byte before calls for (flag
// 0x80) must be one. A character cut by the block's end shows up in the next
// block.
constexpr uint8_t kTooShort = 1, kTooLong = 2, kOverlong3 = 4, kTooLarge = 8, kSurrogate = 16,
                  kOverlong2 = 32, kTooLarge1000 = 64, kOverlong4 = 64, kTwoTrails = 128;
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoTrails;
constexpr uint8_t kPreviousHigh[16] = {
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
    kTwoTrails, kTwoTrails, kTwoTrails, kTwoTrails,
    kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
constexpr uint8_t kPreviousLow[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
    kCarry | kTooLarge, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000 | kSurrogate, kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000};
constexpr uint8_t kCurrentHigh[16] = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    kTooLong | kOverlong2 | kTwoTrails | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoTrails | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoTrails | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoTrails | kSurrogate | kTooLarge,
    kTooShort, kTooShort, kTooShort, kTooShort};

inline Vec utf8Errors(Vec bytes, Vec previous) {
    const Vec low4 = bytes8(0x0f);
    const Vec prev1 = shiftInPrevious<1>(bytes, previous);
    const Vec special =
        andVec(andVec(lookup16(table16(kPreviousHigh), andVec(shiftRight16<4>(prev1), low4)),
                      lookup16(table16(kPreviousLow), andVec(prev1, low4))),
               lookup16(table16(kCurrentHigh), andVec(shiftRight16<4>(bytes), low4)));
    const Vec third = saturatingSub8(shiftInPrevious<2>(bytes, previous), bytes8(0xe0 - 0x80));
    const Vec fourth = saturatingSub8(shiftInPrevious<3>(bytes, previous), bytes8(0xf0 - 0x80));
    return xorVec(andVec(orVec(third, fourth), bytes8(0x80)), special);
}

// Where UTF-8 from start stops at s, moves s back to the lead of the
// character that the bytes before s leave unfinished, if any (looking at no
// byte before start), and returns the UTF-16 units it counts for (0, 1 or 2).
inline int takeBackUnfinished(const uint8_t *start, const uint8_t *&s) {
    const int64_t taken = s - start;
    const int back = taken >= 1 && s[-1] >= 0xc0   ? 1
                     : taken >= 2 && s[-2] >= 0xe0 ? 2
                     : taken >= 3 && s[-3] >= 0xf0 ? 3
                                                    : 0;
    if (back == 0) {
        return 0;
    }
    s -= back;
    return *s >= 0xf0 ? 2 : 1;
}

// The length pass of utf8Blocks: validates whole blocks from the start of
// [s, limit) and returns the UTF-16 units they hold (one per character
// start, two per four-byte form), ending on a character boundary before the
// first block with an error or the text's end.
inline int64_t utf8BlocksLength(const uint8_t *&sRef, const uint8_t *limit) {
    const uint8_t *s = sRef;
    int64_t length = 0;
    Vec previous = zeroVec();
    while (limit - s >= kBlockBytes) {
        const Vec bytes = loadVec(s);
        // Two blocks of ASCII at once, after a block that leaves no character cut.
        if (limit - s >= 2 * kBlockBytes && !anyBits(saturatingSub8(previous, bytes8(0xbf)))) {
            const Vec next = loadVec(s + kBlockBytes);
            if (byteMask(orVec(bytes, next)) == 0) {
                length += 2 * kBlockBytes;
                previous = next;
                s += 2 * kBlockBytes;
                continue;
            }
        }
        if (anyBits(utf8Errors(bytes, previous))) {
            break;
        }
        length += kBlockBytes - popcount(trailBytes8(bytes)) + popcount(fourByteLeads8(bytes));
        previous = bytes;
        s += kBlockBytes;
    }
    // A character the last block leaves unfinished is the caller's.
    length -= takeBackUnfinished(sRef, s);
    sRef = s;
    return length;
}

// The length pass of utf16Blocks: whole blocks whose surrogates are in pairs,
// from the start of [s, limit); returns the UTF-8 bytes they make.
inline int64_t utf16BlocksLength(const UChar *&sRef, const UChar *limit) {
    const UChar *s = sRef;
    int64_t length = 0;
    uint64_t carriedLead = 0;
    while (limit - s >= kBlockUnits) {
        const Vec units = loadVec(s);
        // Two blocks of ASCII at once.
        if (carriedLead == 0 && limit - s >= 2 * kBlockUnits &&
            above16(orVec(units, loadVec(s + kBlockUnits)), 0x7f) == 0) {
            length += 2 * kBlockUnits;
            s += 2 * kBlockUnits;
            continue;
        }
        const uint64_t surrogates = surrogates16(units);
        if ((surrogates | carriedLead) != 0) {
            const Vec surrogateBits = andVec(units, units16(0xfc00));
            const uint64_t leadMask = unitMask(equal16(surrogateBits, units16(0xd800)));
            if ((((leadMask << 1) | carriedLead) & kAllUnits) != (surrogates & ~leadMask)) {
                break;
            }
            carriedLead = leadMask >> (kBlockUnits - 1);
        }
        // A surrogate counts as a three-byte unit less one: a pair makes four bytes.
        length += kBlockUnits + popcount(above16(units, 0x7f)) + popcount(above16(units, 0x7ff)) -
                  popcount(surrogates);
        s += kBlockUnits;
    }
    if (carriedLead != 0) {  // the unpaired lead is the caller's
        length -= 2;
        --s;
    }
    sRef = s;
    return length;
}
