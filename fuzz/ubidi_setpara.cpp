// Fuzzes paragraph resolution and reordered writing. The first bytes pick
// the paragraph level, reordering mode and options, the write options, a
// line range and whether to supply caller levels; the rest is UTF-16 text
// (two bytes per unit, little-endian), which may include separators,
// controls and unpaired surrogates.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vok/ubidi.h"
#include "vok/ushape.h"

namespace {

void exercise(UBiDi *bidi, std::vector<UChar> &out, uint16_t writeOptions) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const int32_t runCount = ubidi_countRuns(bidi, &errorCode);
    if (U_FAILURE(errorCode)) return;
    for (int32_t r = 0; r < runCount; ++r) ubidi_getVisualRun(bidi, r, nullptr, nullptr);
    const int32_t length = ubidi_getProcessedLength(bidi);
    const int32_t resultLength = ubidi_getResultLength(bidi);
    std::vector<int32_t> logicalMap(length > 0 ? length : 1), visualMap(resultLength > 0 ? resultLength : 1);
    ubidi_getLogicalMap(bidi, logicalMap.data(), &errorCode);
    ubidi_getVisualMap(bidi, visualMap.data(), &errorCode);
    for (int32_t i = 0; i < length; ++i) {
        ubidi_getVisualIndex(bidi, i, &errorCode);
        ubidi_getLevelAt(bidi, i);
    }
    for (int32_t i = 0; i < resultLength; ++i) ubidi_getLogicalIndex(bidi, i, &errorCode);
    if (length > 0) ubidi_getLevels(bidi, &errorCode);
    errorCode = U_ZERO_ERROR;
    /* measure, then write into a buffer of exactly that size */
    int32_t needed = ubidi_writeReordered(bidi, nullptr, 0, writeOptions, &errorCode);
    errorCode = U_ZERO_ERROR;
    out.assign((size_t)needed + 1, 0);
    ubidi_writeReordered(bidi, out.data(), needed, writeOptions, &errorCode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 6) return 0;
    const uint8_t levelByte = data[0];
    const UBiDiLevel paraLevel = levelByte >= 0xfe ? levelByte : (UBiDiLevel)(levelByte % 64);
    const UBiDiReorderingMode mode = (UBiDiReorderingMode)(data[1] % UBIDI_REORDER_COUNT);
    const uint32_t reorderingOptions = data[2] & 7;
    const uint16_t writeOptions = data[3] & 0x1f;
    const uint8_t lineByte = data[4];
    const bool callerLevels = data[5] & 1;
    data += 6;
    size -= 6;
    std::vector<UChar> text(size / 2);
    for (size_t i = 0; i < text.size(); ++i) text[i] = (UChar)(data[2 * i] | (data[2 * i + 1] << 8));
    const int32_t length = (int32_t)text.size();

    UErrorCode errorCode = U_ZERO_ERROR;
    UBiDi *bidi = ubidi_open();
    UBiDi *line = ubidi_open();
    ubidi_setReorderingMode(bidi, mode);
    ubidi_setReorderingOptions(bidi, reorderingOptions);
    ubidi_orderParagraphsLTR(bidi, (lineByte & 0x80) != 0);
    std::vector<UBiDiLevel> levels;
    if (callerLevels) {
        /* levels from the text itself; invalid ones must be refused cleanly */
        for (UChar c : text) levels.push_back((UBiDiLevel)(c % 64));
    }
    ubidi_setPara(bidi, text.data(), length, paraLevel, callerLevels && length > 0 ? levels.data() : nullptr,
                  &errorCode);
    std::vector<UChar> out;
    if (U_SUCCESS(errorCode)) {
        exercise(bidi, out, writeOptions);
        const int32_t processed = ubidi_getProcessedLength(bidi);
        if (processed > 0) {
            int32_t start = (lineByte & 0x7f) % processed;
            int32_t paraLimit = processed;
            ubidi_getParagraph(bidi, start, nullptr, &paraLimit, nullptr, &errorCode);
            errorCode = U_ZERO_ERROR;
            ubidi_setLine(bidi, start, paraLimit, line, &errorCode);
            if (U_SUCCESS(errorCode)) exercise(line, out, writeOptions);
        }
    }
    errorCode = U_ZERO_ERROR;
    out.assign(text.size() * 2 + 2, 0);
    ubidi_writeReverse(text.data(), length, out.data(), (int32_t)out.size(), writeOptions, &errorCode);

    /* the same text through the shaper with options from the text */
    if (length > 0) {
        const uint32_t shapeOptions = ((uint32_t)text[0] << 16 | text[length - 1]) & 0x0fffffff;
        errorCode = U_ZERO_ERROR;
        out.assign(text.size() * 2 + 2, 0);
        u_shapeArabic(text.data(), length, out.data(), (int32_t)out.size(), shapeOptions, &errorCode);
    }
    ubidi_close(line);
    ubidi_close(bidi);
    return 0;
}
