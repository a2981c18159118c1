// The block conversions, written once for any vector width. Included (inside
// an unnamed namespace) by each instruction set's file after it defines:
//   Vec, kBlockBytes (bytes per Vec), kBlockUnits (16-bit lanes per Vec);
//   loadVec, zeroVec, bytes8, units16, andVec, orVec, andNotVec (~mask & v);
//   less8, greater8 (signed bytes), equal8, equal16, saturatingSub16, add16,
//   shiftLeft16<k>, shiftRight16<k>;
//   widenLow, widenHigh: bytes 0-7 (and 16-23) or 8-15 (and 24-31) as 16-bit lanes;
//   doubleLow, doubleHigh: the same for byte masks, as 16-bit masks;
//   interleaveLow16, interleaveHigh16: 16-bit lanes paired into 32-bit lanes;
//   byteMask, unitMask: one bit per byte, one bit per 16-bit lane;
//   shiftInPrevious<k>(v, previous): v moved up k bytes, previous's last k bytes below;
//   widenAscii: one block of ASCII bytes, or false;
//   narrowAscii(s, limit, d, destLimit): ASCII units in steps of two blocks
//     while they and the room last; false if it took none;
//   storeGroups(d, low, high, keys, table): the 16-byte groups, in text order,
//     of low and high (the layout widenLow/widenHigh and interleaveLow16/High16
//     produce), each compacted by its key (byte g of keys for group g), to d;
//     returns the end;
//   storeLanes(d, v, keys, table): the same for v's 16-byte lanes in order.
// Everything a block reads lies within the text, everything it writes within
// the destination; the room each block needs is checked before it starts.

// The number of bytes a block takes past its end, from the bits of the trail
// bytes its leads call for there (0, 1, 3 or 7 after validation).
constexpr uint8_t kBytesPast[8] = {0, 1, 2, 2, 3, 3, 3, 3};

// Nibble g of a 16-bit mask moved to the low half of byte g.
inline uint32_t spreadNibbles(uint32_t m) {
    m = (m | (m << 8)) & 0x00ff00ff;
    return (m | (m << 4)) & 0x0f0f0f0f;
}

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
// writes at its first position.
void utf8Blocks(const uint8_t *&sRef, const uint8_t *limit, UChar *&dRef, const UChar *destLimit) {
    constexpr uint64_t kAll = (uint64_t(1) << kBlockBytes) - 1;
    const uint8_t *s = sRef;
    UChar *d = dRef;
    uint64_t carriedTrails = 0;  // this block's first bytes, taken by the last one
    Vec lastLead4 = zeroVec();   // its last byte set: a trail surrogate is owed
    // One unit more than a block writes, for a trail surrogate owed at the end.
    while (limit - s >= kBlockBytes + 3 && destLimit - d >= kBlockBytes + 1) {
        if (widenAscii(s, d)) {
            continue;  // nothing was carried: carried trail bytes are never ASCII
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
        const uint64_t asciiMask = ~byteMask(bytes) & kAll;
        const uint64_t trailMask = byteMask(trail);
        const uint64_t lead2Mask = byteMask(lead2);
        const uint64_t lead3Mask = byteMask(lead3);
        const uint64_t lead4Mask = byteMask(lead4);
        if ((asciiMask | trailMask | lead2Mask | lead3Mask | lead4Mask) != kAll) {
            break;  // C0, C1 or F5..FF
        }
        // The trail bytes the leads call for, up to three bytes past the block.
        const uint64_t wanted = ((lead2Mask | lead3Mask | lead4Mask) << 1) |
                                ((lead3Mask | lead4Mask) << 2) | (lead4Mask << 3);
        const uint64_t trailsAfter = (byteMask(less8(next3, (int8_t)0xc0)) >> (kBlockBytes - 3))
                                     << kBlockBytes;
        if (((wanted & kAll) | carriedTrails) != trailMask ||
            (wanted & ~(trailMask | trailsAfter)) != 0) {
            break;
        }
        // E0 and F0 need a high second byte (A0.., 90..), ED and F4 a low one (..9F, ..8F).
        const Vec below90 = less8(next1, (int8_t)0x90);
        const Vec belowA0 = less8(next1, (int8_t)0xa0);
        const Vec tooLow = orVec(andVec(equal8(bytes, bytes8(0xe0)), belowA0),
                                 andVec(equal8(bytes, bytes8(0xf0)), below90));
        const Vec tooHigh = orVec(andNotVec(belowA0, equal8(bytes, bytes8(0xed))),
                                  andNotVec(below90, equal8(bytes, bytes8(0xf4))));
        if (byteMask(orVec(tooLow, tooHigh)) != 0) {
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
        const uint64_t keep = ((~trailMask | (lead4Mask << 1)) & kAll) | carriedPair;
        d = storeGroups(d, lowUnits, highUnits, (uint32_t)keep, kLaneCompaction);
        carriedTrails = wanted >> kBlockBytes;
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
// (or, if that is no trail surrogate, the lead is taken back).
void utf16Blocks(const UChar *&sRef, const UChar *limit, uint8_t *&dRef, const uint8_t *destLimit) {
    constexpr uint32_t kAll = (uint32_t(1) << kBlockUnits) - 1;
    const UChar *s = sRef;
    uint8_t *d = dRef;
    uint32_t carriedLead = 0;  // 1: the last block ended with a lead surrogate
    Vec lastTop = zeroVec();   // its code point bits 20..10 in the last lane
    // Three bytes per unit, and room for the last group's whole store.
    while (limit - s >= kBlockUnits && destLimit - d >= 4 * kBlockUnits) {
        if (carriedLead == 0 && narrowAscii(s, limit, d, destLimit)) {
            continue;
        }
        const Vec units = loadVec(s);
        const Vec oneByte = equal16(saturatingSub16(units, units16(0x7f)), zeroVec());
        const Vec upToTwo = equal16(saturatingSub16(units, units16(0x7ff)), zeroVec());
        const uint32_t multiMask = ~unitMask(oneByte) & kAll;
        const uint32_t twoMask = unitMask(upToTwo);
        const Vec lastTrail = orVec(andVec(units, units16(0x3f)), units16(0x80));
        const Vec twoLead = orVec(shiftRight16<6>(units), units16(0xc0));
        if (twoMask == kAll) {  // no surrogates: a carried lead stays unpaired
            if (carriedLead != 0) {
                break;
            }
            s += kBlockUnits;
            const Vec first = select(oneByte, units, twoLead);
            d = storeLanes(d, orVec(first, shiftLeft16<8>(lastTrail)), multiMask, kTwoByteCompaction);
            continue;
        }
        const Vec surrogateBits = andVec(units, units16(0xfc00));
        const Vec leadSurrogate = equal16(surrogateBits, units16(0xd800));
        const Vec trailSurrogate = equal16(surrogateBits, units16(0xdc00));
        const uint32_t leadMask = unitMask(leadSurrogate);
        const uint32_t trailMask = unitMask(trailSurrogate);
        if ((((leadMask << 1) | carriedLead) & kAll) != trailMask) {
            break;  // an unpaired surrogate
        }
        s += kBlockUnits;
        // Three bytes, except for the units of a pair, which take two each.
        const uint32_t threeMask = ~(twoMask | leadMask | trailMask) & kAll;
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
        // Group g's key: its units' second-byte bits, then their third-byte bits.
        const uint32_t keys = spreadNibbles(multiMask) | (spreadNibbles(threeMask) << 4);
        d = storeGroups(d, interleaveLow16(firstTwo, lastTrail), interleaveHigh16(firstTwo, lastTrail),
                        keys, kThreeByteCompaction);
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
