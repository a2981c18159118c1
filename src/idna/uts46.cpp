// UTS #46 processing of domain names: mapping with the "uts46" normalization
// data, deviation characters, label checks, the BiDi and CONTEXTJ rules, and
// Punycode for the ASCII form.
#include "idna/uts46.h"

#include "foundation/cmemory.h"
#include "idna/punycode.h"
#include "vok/uchar.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

U_NAMESPACE_BEGIN

namespace {

const uint32_t severeErrors = UIDNA_ERROR_LEADING_COMBINING_MARK | UIDNA_ERROR_DISALLOWED |
                              UIDNA_ERROR_PUNYCODE | UIDNA_ERROR_LABEL_HAS_DOT |
                              UIDNA_ERROR_INVALID_ACE_LABEL;

constexpr int32_t MAX_LABEL_LENGTH = 63;
constexpr UChar REPLACEMENT = 0xfffd;

// 0: letter (lowercase), digit, '-' or '.'; 1: uppercase letter; -1: not LDH.
const int8_t asciiData[128] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0,  0,  -1,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  -1, -1, -1, -1, -1, -1,
    -1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,
    1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  -1, -1, -1, -1, -1,
    -1, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  -1, -1, -1, -1, -1};

// Characters that are valid in the mapping data but decompose to non-LDH ASCII.
inline UBool isNonASCIIDisallowedSTD3Valid(UChar c) { return c == 0x2260 || c == 0x226e || c == 0x226f; }

inline uint16_t unitValue(char c) { return (uint8_t)c; }
inline uint16_t unitValue(UChar c) { return c; }

inline UBool startsWithACEPrefix(const UChar *label, int32_t length) {
    return length >= 4 && label[0] == 0x78 && label[1] == 0x6e && label[2] == 0x2d && label[3] == 0x2d;
}

// Replaces dest[destLabelStart, +destLabelLength) with label unless it is dest; returns labelLength.
int32_t replaceLabel(UnicodeString &dest, int32_t destLabelStart, int32_t destLabelLength,
                     const UnicodeString &label, int32_t labelLength) {
    if (&label != &dest) dest.replace(destLabelStart, destLabelLength, label);
    return labelLength;
}

// ASCII labels before the processed part of a BiDi name: each starts with a
// letter, ends with a letter or digit and holds no B, S or WS character.
UBool isASCIIOkBiDi(const UChar *s, int32_t length) {
    int32_t labelStart = 0;
    for (int32_t i = 0; i < length; ++i) {
        UChar c = s[i];
        if (c == 0x2e) {
            if (i > labelStart) {
                c = s[i - 1];
                if (!(0x61 <= c && c <= 0x7a) && !(0x30 <= c && c <= 0x39)) return FALSE;
            }
            labelStart = i + 1;
        } else if (i == labelStart) {
            if (!(0x61 <= c && c <= 0x7a)) return FALSE;
        } else if (c <= 0x20 && (c >= 0x1c || (9 <= c && c <= 0xd))) {
            return FALSE;
        }
    }
    return TRUE;
}

const uint32_t L_MASK = U_MASK(U_LEFT_TO_RIGHT);
const uint32_t R_AL_MASK = U_MASK(U_RIGHT_TO_LEFT) | U_MASK(U_RIGHT_TO_LEFT_ARABIC);
const uint32_t L_R_AL_MASK = L_MASK | R_AL_MASK;
const uint32_t R_AL_AN_MASK = R_AL_MASK | U_MASK(U_ARABIC_NUMBER);
const uint32_t EN_AN_MASK = U_MASK(U_EUROPEAN_NUMBER) | U_MASK(U_ARABIC_NUMBER);
const uint32_t R_AL_EN_AN_MASK = R_AL_MASK | EN_AN_MASK;
const uint32_t L_EN_MASK = L_MASK | U_MASK(U_EUROPEAN_NUMBER);
const uint32_t ES_CS_ET_ON_BN_NSM_MASK =
    U_MASK(U_EUROPEAN_NUMBER_SEPARATOR) | U_MASK(U_COMMON_NUMBER_SEPARATOR) |
    U_MASK(U_EUROPEAN_NUMBER_TERMINATOR) | U_MASK(U_OTHER_NEUTRAL) | U_MASK(U_BOUNDARY_NEUTRAL) |
    U_MASK(U_DIR_NON_SPACING_MARK);
const uint32_t L_EN_ES_CS_ET_ON_BN_NSM_MASK = L_EN_MASK | ES_CS_ET_ON_BN_NSM_MASK;
const uint32_t R_AL_AN_EN_ES_CS_ET_ON_BN_NSM_MASK = R_AL_MASK | EN_AN_MASK | ES_CS_ET_ON_BN_NSM_MASK;

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UTS46)

UTS46::UTS46(uint32_t opt, UErrorCode &errorCode)
    : uts46Norm2(Normalizer2::getInstance(nullptr, "uts46", UNORM2_COMPOSE, errorCode)), options(opt) {}

UTS46::~UTS46() {}

UnicodeString &UTS46::labelToASCII(const UnicodeString &label, UnicodeString &dest, IDNAInfo &info,
                                   UErrorCode &errorCode) const {
    return process(label, TRUE, TRUE, dest, info, errorCode);
}

UnicodeString &UTS46::labelToUnicode(const UnicodeString &label, UnicodeString &dest, IDNAInfo &info,
                                     UErrorCode &errorCode) const {
    return process(label, TRUE, FALSE, dest, info, errorCode);
}

UnicodeString &UTS46::nameToASCII(const UnicodeString &name, UnicodeString &dest, IDNAInfo &info,
                                  UErrorCode &errorCode) const {
    process(name, FALSE, TRUE, dest, info, errorCode);
    checkDomainNameLength(dest, info);
    return dest;
}

// An all-ASCII name of 254 units or more is too long unless it is 254 with a trailing dot.
void UTS46::checkDomainNameLength(const UnicodeString &dest, IDNAInfo &info) {
    int32_t length = dest.length();
    if (length < 254 || (info.errors & UIDNA_ERROR_DOMAIN_NAME_TOO_LONG) != 0 ||
        (length == 254 && dest[253] == 0x2e)) {
        return;
    }
    const UChar *s = dest.getBuffer();
    for (int32_t i = 0; i < length; ++i)
        if (s[i] > 0x7f) return;
    info.errors |= UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
}

UnicodeString &UTS46::nameToUnicode(const UnicodeString &name, UnicodeString &dest, IDNAInfo &info,
                                    UErrorCode &errorCode) const {
    return process(name, FALSE, FALSE, dest, info, errorCode);
}

void UTS46::labelToASCII_UTF8(const StringPiece &label, ByteSink &dest, IDNAInfo &info,
                              UErrorCode &errorCode) const {
    processUTF8(label, TRUE, TRUE, dest, info, errorCode);
}

void UTS46::labelToUnicodeUTF8(const StringPiece &label, ByteSink &dest, IDNAInfo &info,
                               UErrorCode &errorCode) const {
    processUTF8(label, TRUE, FALSE, dest, info, errorCode);
}

void UTS46::nameToASCII_UTF8(const StringPiece &name, ByteSink &dest, IDNAInfo &info,
                             UErrorCode &errorCode) const {
    processUTF8(name, FALSE, TRUE, dest, info, errorCode);
}

void UTS46::nameToUnicodeUTF8(const StringPiece &name, ByteSink &dest, IDNAInfo &info,
                              UErrorCode &errorCode) const {
    processUTF8(name, FALSE, FALSE, dest, info, errorCode);
}

// Lowercases ASCII letters while the text is LDH (or any ASCII without STD3
// rules) and tracks the label errors that ASCII alone decides.
template <typename Unit>
int32_t UTS46::processASCII(const Unit *src, int32_t srcLength, Unit *dest, UBool isLabel, UBool toASCII,
                            int32_t &labelStart, IDNAInfo &info) const {
    UBool disallowNonLDHDot = (UBool)((options & UIDNA_USE_STD3_RULES) != 0);
    int32_t i = 0;
    for (; i < srcLength; ++i) {
        uint16_t c = unitValue(src[i]);
        if (c > 0x7f) break;
        int8_t cData = asciiData[c];
        if (cData > 0) {
            dest[i] = (Unit)(c + 0x20);
            continue;
        }
        if (cData < 0 && disallowNonLDHDot) break;
        dest[i] = (Unit)c;
        if (c == 0x2d) {
            if (i == labelStart + 3 && src[i - 1] == 0x2d) {
                // "??--": perhaps Punycode, perhaps a hyphen error; the full path decides.
                ++i;
                break;
            }
            if (i == labelStart) info.labelErrors |= UIDNA_ERROR_LEADING_HYPHEN;
            if (i + 1 == srcLength || src[i + 1] == 0x2e) info.labelErrors |= UIDNA_ERROR_TRAILING_HYPHEN;
        } else if (c == 0x2e) {
            if (isLabel) {
                ++i;  // a label with a dot goes the full path
                break;
            }
            if (toASCII) {
                if (i == labelStart && i < srcLength - 1) info.labelErrors |= UIDNA_ERROR_EMPTY_LABEL;
                else if (i - labelStart > MAX_LABEL_LENGTH) info.labelErrors |= UIDNA_ERROR_LABEL_TOO_LONG;
            }
            info.errors |= info.labelErrors;
            info.labelErrors = 0;
            labelStart = i + 1;
        }
    }
    return i;
}

// The checks at the end of an input that passed the ASCII fast path.
void UTS46::finishASCII(int32_t length, int32_t labelStart, UBool isLabel, UBool toASCII,
                        IDNAInfo &info) const {
    if (toASCII) {
        if (length - labelStart > MAX_LABEL_LENGTH) info.labelErrors |= UIDNA_ERROR_LABEL_TOO_LONG;
        // labelStart == length means a trailing dot.
        if (!isLabel && length >= 254 && (length > 254 || labelStart < length)) {
            info.errors |= UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
        }
    }
    info.errors |= info.labelErrors;
}

void UTS46::checkASCIIBiDi(const UnicodeString &dest, int32_t labelStart, IDNAInfo &info,
                           const UErrorCode &errorCode) const {
    if (info.isBiDi && U_SUCCESS(errorCode) && (info.errors & severeErrors) == 0 &&
        (!info.isOkBiDi || (labelStart > 0 && !isASCIIOkBiDi(dest.getBuffer(), labelStart)))) {
        info.errors |= UIDNA_ERROR_BIDI;
    }
}

UnicodeString &UTS46::process(const UnicodeString &src, UBool isLabel, UBool toASCII, UnicodeString &dest,
                              IDNAInfo &info, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) {
        dest.setToBogus();
        return dest;
    }
    const UChar *srcArray = src.getBuffer();
    if (&dest == &src || srcArray == nullptr) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        dest.setToBogus();
        return dest;
    }
    dest.remove();
    info.reset();
    int32_t srcLength = src.length();
    if (srcLength == 0) {
        if (toASCII) info.errors |= UIDNA_ERROR_EMPTY_LABEL;
        return dest;
    }
    UChar *destArray = dest.getBuffer(srcLength);
    if (destArray == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return dest;
    }
    int32_t labelStart = 0;
    int32_t i = processASCII(srcArray, srcLength, destArray, isLabel, toASCII, labelStart, info);
    dest.releaseBuffer(i);
    if (i == srcLength) {
        finishASCII(i, labelStart, isLabel, toASCII, info);
        return dest;
    }
    info.errors |= info.labelErrors;
    processUnicode(src, labelStart, i, isLabel, toASCII, dest, info, errorCode);
    checkASCIIBiDi(dest, labelStart, info, errorCode);
    return dest;
}

void UTS46::processUTF8(const StringPiece &src, UBool isLabel, UBool toASCII, ByteSink &dest,
                        IDNAInfo &info, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return;
    const char *srcArray = src.data();
    int32_t srcLength = src.length();
    if (srcArray == nullptr && srcLength != 0) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    info.reset();
    if (srcLength == 0) {
        if (toASCII) info.errors |= UIDNA_ERROR_EMPTY_LABEL;
        dest.Flush();
        return;
    }
    // The fast path writes straight into the sink's buffer.
    MaybeStackArray<char, 256> scratch;
    if (srcLength > scratch.getCapacity() && scratch.resize(srcLength) == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    int32_t capacity;
    char *destArray = dest.GetAppendBuffer(srcLength, srcLength + 20, scratch.getAlias(),
                                           scratch.getCapacity(), &capacity);
    int32_t labelStart = 0;
    int32_t i = processASCII(srcArray, srcLength, destArray, isLabel, toASCII, labelStart, info);
    if (i == srcLength) {
        finishASCII(i, labelStart, isLabel, toASCII, info);
        dest.Append(destArray, i);
        dest.Flush();
        return;
    }
    // The rest in UTF-16: the ASCII prefix stays, mapping starts at i.
    UnicodeString src16 = UnicodeString::fromUTF8(srcArray, srcLength);
    UnicodeString dest16 = UnicodeString::fromUTF8(destArray, i);
    if (src16.isBogus() || dest16.isBogus()) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    info.errors |= info.labelErrors;
    processUnicode(src16, labelStart, i, isLabel, toASCII, dest16, info, errorCode);
    checkASCIIBiDi(dest16, labelStart, info, errorCode);
    if (U_FAILURE(errorCode)) return;
    if (toASCII && !isLabel) checkDomainNameLength(dest16, info);
    idna_appendUTF8(dest16, dest, errorCode);
}

UnicodeString &UTS46::processUnicode(const UnicodeString &src, int32_t labelStart, int32_t mappingStart,
                                     UBool isLabel, UBool toASCII, UnicodeString &dest, IDNAInfo &info,
                                     UErrorCode &errorCode) const {
    if (mappingStart == 0) {
        uts46Norm2->normalize(src, dest, errorCode);
    } else {
        uts46Norm2->normalizeSecondAndAppend(dest, src.tempSubString(mappingStart), errorCode);
    }
    if (U_FAILURE(errorCode)) return dest;
    UBool doMapDevChars = toASCII ? (options & UIDNA_NONTRANSITIONAL_TO_ASCII) == 0
                                  : (options & UIDNA_NONTRANSITIONAL_TO_UNICODE) == 0;
    const UChar *destArray = dest.getBuffer();
    int32_t destLength = dest.length();
    int32_t labelLimit = labelStart;
    while (labelLimit < destLength) {
        UChar c = destArray[labelLimit];
        if (c == 0x2e && !isLabel) {
            int32_t labelLength = labelLimit - labelStart;
            int32_t newLength = processLabel(dest, labelStart, labelLength, toASCII, info, errorCode);
            info.errors |= info.labelErrors;
            info.labelErrors = 0;
            if (U_FAILURE(errorCode)) return dest;
            destArray = dest.getBuffer();
            destLength += newLength - labelLength;
            labelLimit = labelStart += newLength + 1;
        } else if (0xdf <= c && c <= 0x200d && (c == 0xdf || c == 0x3c2 || c >= 0x200c)) {
            info.isTransDiff = TRUE;
            if (doMapDevChars) {
                destLength = mapDevChars(dest, labelStart, labelLimit, errorCode);
                if (U_FAILURE(errorCode)) return dest;
                destArray = dest.getBuffer();
                doMapDevChars = FALSE;  // all of the rest is mapped now
                // labelLimit stays: the character there may have been removed.
            } else {
                ++labelLimit;
            }
        } else {
            ++labelLimit;
        }
    }
    // An empty label after a dot at the end is allowed; a single empty label is processed.
    if (labelStart == 0 || labelStart < labelLimit) {
        processLabel(dest, labelStart, labelLimit - labelStart, toASCII, info, errorCode);
        info.errors |= info.labelErrors;
    }
    return dest;
}

int32_t UTS46::mapDevChars(UnicodeString &dest, int32_t labelStart, int32_t mappingStart,
                           UErrorCode &errorCode) const {
    int32_t length = dest.length();
    UnicodeString mapped;
    UBool didMap = FALSE;
    for (int32_t i = mappingStart; i < length; ++i) {
        UChar c = dest[i];
        switch (c) {
        case 0xdf:  // sharp s becomes "ss"
            mapped.append((UChar)0x73).append((UChar)0x73);
            didMap = TRUE;
            break;
        case 0x3c2:  // final sigma becomes sigma
            mapped.append((UChar)0x3c3);
            didMap = TRUE;
            break;
        case 0x200c:  // ZWNJ and ZWJ are removed
        case 0x200d:
            didMap = TRUE;
            break;
        default:
            mapped.append(c);
            break;
        }
    }
    if (didMap) {
        dest.replace(mappingStart, length - mappingStart, mapped);
        // The new text may compose differently with what precedes it in the label.
        UnicodeString normalized;
        uts46Norm2->normalize(dest.tempSubString(labelStart), normalized, errorCode);
        if (U_SUCCESS(errorCode)) dest.replace(labelStart, INT32_MAX, normalized);
    }
    if (mapped.isBogus() || dest.isBogus()) errorCode = U_MEMORY_ALLOCATION_ERROR;
    return dest.length();
}

int32_t UTS46::processLabel(UnicodeString &dest, int32_t labelStart, int32_t labelLength, UBool toASCII,
                            IDNAInfo &info, UErrorCode &errorCode) const {
    UnicodeString fromPunycode;
    UnicodeString *labelString;
    const UChar *label = dest.getBuffer() + labelStart;
    int32_t destLabelStart = labelStart;
    int32_t destLabelLength = labelLength;
    UBool wasPunycode = FALSE;
    if (startsWithACEPrefix(label, labelLength)) {
        wasPunycode = TRUE;
        UErrorCode punycodeErrorCode = U_ZERO_ERROR;
        int32_t capacity = labelLength > 64 ? labelLength : 64;
        UChar *buffer = fromPunycode.getBuffer(capacity);
        if (buffer == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return labelLength;
        }
        int32_t unicodeLength = u_strFromPunycode(label + 4, labelLength - 4, buffer,
                                                  fromPunycode.getCapacity(), nullptr, &punycodeErrorCode);
        if (punycodeErrorCode == U_BUFFER_OVERFLOW_ERROR) {
            fromPunycode.releaseBuffer(0);
            buffer = fromPunycode.getBuffer(unicodeLength);
            if (buffer == nullptr) {
                errorCode = U_MEMORY_ALLOCATION_ERROR;
                return labelLength;
            }
            punycodeErrorCode = U_ZERO_ERROR;
            unicodeLength = u_strFromPunycode(label + 4, labelLength - 4, buffer, fromPunycode.getCapacity(),
                                              nullptr, &punycodeErrorCode);
        }
        fromPunycode.releaseBuffer(U_SUCCESS(punycodeErrorCode) ? unicodeLength : 0);
        if (U_FAILURE(punycodeErrorCode)) {
            info.labelErrors |= UIDNA_ERROR_PUNYCODE;
            return markBadACELabel(dest, labelStart, labelLength, toASCII, info);
        }
        // A Punycode label must decode to text in the normalized mapped form.
        UBool isValid = uts46Norm2->isNormalized(fromPunycode, errorCode);
        if (U_FAILURE(errorCode)) return labelLength;
        if (!isValid) {
            info.labelErrors |= UIDNA_ERROR_INVALID_ACE_LABEL;
            return markBadACELabel(dest, labelStart, labelLength, toASCII, info);
        }
        labelString = &fromPunycode;
        label = fromPunycode.getBuffer();
        labelStart = 0;
        labelLength = fromPunycode.length();
    } else {
        labelString = &dest;
    }
    if (labelLength == 0) {
        if (toASCII) info.labelErrors |= UIDNA_ERROR_EMPTY_LABEL;
        return replaceLabel(dest, destLabelStart, destLabelLength, *labelString, labelLength);
    }
    if (labelLength >= 4 && label[2] == 0x2d && label[3] == 0x2d) info.labelErrors |= UIDNA_ERROR_HYPHEN_3_4;
    if (label[0] == 0x2d) info.labelErrors |= UIDNA_ERROR_LEADING_HYPHEN;
    if (label[labelLength - 1] == 0x2d) info.labelErrors |= UIDNA_ERROR_TRAILING_HYPHEN;

    // Bad characters become U+FFFD; the OR of the non-ASCII units tells what checks can matter.
    UBool disallowNonLDHDot = (UBool)((options & UIDNA_USE_STD3_RULES) != 0);
    UChar oredChars = 0;
    for (int32_t i = 0; i < labelLength; ++i) {
        UChar c = label[i];
        UBool replace = FALSE;
        if (c <= 0x7f) {
            if (c == 0x2e) {
                info.labelErrors |= UIDNA_ERROR_LABEL_HAS_DOT;
                replace = TRUE;
            } else if (disallowNonLDHDot && asciiData[c] < 0) {
                info.labelErrors |= UIDNA_ERROR_DISALLOWED;
                replace = TRUE;
            }
        } else {
            oredChars |= c;
            if (disallowNonLDHDot && isNonASCIIDisallowedSTD3Valid(c)) {
                info.labelErrors |= UIDNA_ERROR_DISALLOWED;
                replace = TRUE;
            } else if (c == REPLACEMENT) {
                info.labelErrors |= UIDNA_ERROR_DISALLOWED;
            }
        }
        if (replace) {
            labelString->setCharAt(labelStart + i, REPLACEMENT);
            label = labelString->getBuffer() + labelStart;
        }
    }
    // A leading combining mark, checked after the other characters.
    UChar32 c;
    int32_t cpLength = 0;
    U16_NEXT(label, cpLength, labelLength, c);
    if ((U_MASK(u_charType(c)) & U_GC_M_MASK) != 0) {
        info.labelErrors |= UIDNA_ERROR_LEADING_COMBINING_MARK;
        labelString->replace(labelStart, cpLength, REPLACEMENT);
        label = labelString->getBuffer() + labelStart;
        labelLength += 1 - cpLength;
        if (labelString == &dest) destLabelLength = labelLength;
    }
    if ((info.labelErrors & severeErrors) == 0) {
        if ((options & UIDNA_CHECK_BIDI) != 0 && (!info.isBiDi || info.isOkBiDi)) {
            checkLabelBiDi(label, labelLength, info);
        }
        if ((options & UIDNA_CHECK_CONTEXTJ) != 0 && (oredChars & 0x200c) == 0x200c &&
            !isLabelOkContextJ(label, labelLength)) {
            info.labelErrors |= UIDNA_ERROR_CONTEXTJ;
        }
        if (toASCII) {
            if (wasPunycode) {
                // A valid Punycode label stays as it was given.
                if (destLabelLength > MAX_LABEL_LENGTH) info.labelErrors |= UIDNA_ERROR_LABEL_TOO_LONG;
                return destLabelLength;
            }
            if (oredChars >= 0x80) {
                UnicodeString punycode;
                UChar *buffer = punycode.getBuffer(MAX_LABEL_LENGTH);
                if (buffer == nullptr) {
                    errorCode = U_MEMORY_ALLOCATION_ERROR;
                    return destLabelLength;
                }
                buffer[0] = 0x78;  // "xn--"
                buffer[1] = 0x6e;
                buffer[2] = buffer[3] = 0x2d;
                UErrorCode punycodeErrorCode = U_ZERO_ERROR;
                int32_t punycodeLength = u_strToPunycode(label, labelLength, buffer + 4,
                                                         punycode.getCapacity() - 4, nullptr, &punycodeErrorCode);
                if (punycodeErrorCode == U_BUFFER_OVERFLOW_ERROR) {
                    punycode.releaseBuffer(4);
                    buffer = punycode.getBuffer(4 + punycodeLength);
                    if (buffer == nullptr) {
                        errorCode = U_MEMORY_ALLOCATION_ERROR;
                        return destLabelLength;
                    }
                    punycodeErrorCode = U_ZERO_ERROR;
                    punycodeLength = u_strToPunycode(label, labelLength, buffer + 4, punycode.getCapacity() - 4,
                                                     nullptr, &punycodeErrorCode);
                }
                if (U_FAILURE(punycodeErrorCode)) {
                    // More code points than Punycode encodes: far beyond any label length.
                    punycode.releaseBuffer(0);
                    info.labelErrors |= UIDNA_ERROR_LABEL_TOO_LONG;
                    return replaceLabel(dest, destLabelStart, destLabelLength, *labelString, labelLength);
                }
                punycodeLength += 4;
                punycode.releaseBuffer(punycodeLength);
                if (punycodeLength > MAX_LABEL_LENGTH) info.labelErrors |= UIDNA_ERROR_LABEL_TOO_LONG;
                return replaceLabel(dest, destLabelStart, destLabelLength, punycode, punycodeLength);
            }
            if (labelLength > MAX_LABEL_LENGTH) info.labelErrors |= UIDNA_ERROR_LABEL_TOO_LONG;
        }
    } else if (wasPunycode) {
        // A Punycode label with severe errors stays, made to look invalid.
        info.labelErrors |= UIDNA_ERROR_INVALID_ACE_LABEL;
        return markBadACELabel(dest, destLabelStart, destLabelLength, toASCII, info);
    }
    return replaceLabel(dest, destLabelStart, destLabelLength, *labelString, labelLength);
}

int32_t UTS46::markBadACELabel(UnicodeString &dest, int32_t labelStart, int32_t labelLength, UBool toASCII,
                               IDNAInfo &info) const {
    UBool disallowNonLDHDot = (UBool)((options & UIDNA_USE_STD3_RULES) != 0);
    UBool isASCII = TRUE, onlyLDH = TRUE;
    for (int32_t i = labelStart + 4; i < labelStart + labelLength; ++i) {
        UChar c = dest[i];
        if (c <= 0x7f) {
            if (c == 0x2e) {
                info.labelErrors |= UIDNA_ERROR_LABEL_HAS_DOT;
                dest.setCharAt(i, REPLACEMENT);
                isASCII = onlyLDH = FALSE;
            } else if (asciiData[c] < 0) {
                onlyLDH = FALSE;
                if (disallowNonLDHDot) {
                    dest.setCharAt(i, REPLACEMENT);
                    isASCII = FALSE;
                }
            }
        } else {
            isASCII = onlyLDH = FALSE;
        }
    }
    if (onlyLDH) {
        dest.insert(labelStart + labelLength, REPLACEMENT);
        ++labelLength;
    } else if (toASCII && isASCII && labelLength > MAX_LABEL_LENGTH) {
        info.labelErrors |= UIDNA_ERROR_LABEL_TOO_LONG;
    }
    return labelLength;
}

void UTS46::checkLabelBiDi(const UChar *label, int32_t labelLength, IDNAInfo &info) const {
    // The first character must be L, R or AL.
    UChar32 c;
    int32_t i = 0;
    U16_NEXT(label, i, labelLength, c);
    uint32_t firstMask = U_MASK(u_charDirection(c));
    if ((firstMask & ~L_R_AL_MASK) != 0) info.isOkBiDi = FALSE;
    // The last character, ignoring trailing NSM, must be L or EN in an LTR label,
    // and R, AL, EN or AN in an RTL label.
    uint32_t lastMask;
    for (;;) {
        if (i >= labelLength) {
            lastMask = firstMask;
            break;
        }
        U16_PREV(label, 0, labelLength, c);
        UCharDirection dir = u_charDirection(c);
        if (dir != U_DIR_NON_SPACING_MARK) {
            lastMask = U_MASK(dir);
            break;
        }
    }
    if ((firstMask & L_MASK) != 0 ? (lastMask & ~L_EN_MASK) != 0 : (lastMask & ~R_AL_EN_AN_MASK) != 0) {
        info.isOkBiDi = FALSE;
    }
    // The characters in between.
    uint32_t mask = 0;
    while (i < labelLength) {
        U16_NEXT(label, i, labelLength, c);
        mask |= U_MASK(u_charDirection(c));
    }
    if ((firstMask & L_MASK) != 0) {
        if ((mask & ~L_EN_ES_CS_ET_ON_BN_NSM_MASK) != 0) info.isOkBiDi = FALSE;
    } else {
        if ((mask & ~R_AL_AN_EN_ES_CS_ET_ON_BN_NSM_MASK) != 0) info.isOkBiDi = FALSE;
        // EN and AN exclude each other anywhere in the label, the last character included.
        if (((mask | lastMask) & EN_AN_MASK) == EN_AN_MASK) info.isOkBiDi = FALSE;
    }
    if (((firstMask | mask | lastMask) & R_AL_AN_MASK) != 0) info.isBiDi = TRUE;
}

UBool UTS46::isLabelOkContextJ(const UChar *label, int32_t labelLength) const {
    for (int32_t i = 0; i < labelLength; ++i) {
        if (label[i] == 0x200c) {
            // After a virama, or between a left- or dual-joining character and
            // a right- or dual-joining one with only transparent ones between.
            if (i == 0) return FALSE;
            UChar32 c;
            int32_t j = i;
            U16_PREV(label, 0, j, c);
            if (u_getCombiningClass(c) == 9) continue;
            for (;;) {
                UJoiningType type = (UJoiningType)u_getIntPropertyValue(c, UCHAR_JOINING_TYPE);
                if (type == U_JT_TRANSPARENT) {
                    if (j == 0) return FALSE;
                    U16_PREV(label, 0, j, c);
                } else if (type == U_JT_LEFT_JOINING || type == U_JT_DUAL_JOINING) {
                    break;
                } else {
                    return FALSE;
                }
            }
            for (j = i + 1;;) {
                if (j == labelLength) return FALSE;
                U16_NEXT(label, j, labelLength, c);
                UJoiningType type = (UJoiningType)u_getIntPropertyValue(c, UCHAR_JOINING_TYPE);
                if (type == U_JT_TRANSPARENT) continue;
                if (type == U_JT_RIGHT_JOINING || type == U_JT_DUAL_JOINING) break;
                return FALSE;
            }
        } else if (label[i] == 0x200d) {
            // Only after a virama.
            if (i == 0) return FALSE;
            UChar32 c;
            int32_t j = i;
            U16_PREV(label, 0, j, c);
            if (u_getCombiningClass(c) != 9) return FALSE;
        }
    }
    return TRUE;
}

U_NAMESPACE_END
