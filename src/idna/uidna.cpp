// IDNA2003: ToASCII and ToUnicode of labels and domain names with Nameprep
// and Punycode, and the comparison of names.
#include <string.h>

#include "foundation/cmemory.h"
#include "idna/punycode.h"
#include "idna/sprpimpl.h"
#include "vok/uidna.h"
#include "vok/ustring.h"

// Turns single labels and dotted names into their ASCII or Unicode form by pairing a driver with a
// label function. The public functions hand internalToASCII or internalToUnicode to convertLabel,
// or to convertName, which splits the name at its separators. The driver checks the arguments,
// opens the Nameprep profile, runs the label function with it and closes it again. A label
// function returns the length it needs even when dest is too small, so callers can measure first.
// internalToUnicode in turn runs internalToASCII to verify what it decoded.
U_NAMESPACE_USE

namespace {

constexpr int32_t MAX_LABEL_LENGTH = 63;
constexpr int32_t MAX_DOMAIN_NAME_LENGTH = 255;
// Starting size on the stack, not a limit: intoBuffer moves to a larger buffer when a step needs
// one.
constexpr int32_t MAX_LABEL_BUFFER_SIZE = 100;
const UChar ACE_PREFIX[] = {0x78, 0x6e, 0x2d, 0x2d};  // "xn--"
constexpr int32_t ACE_PREFIX_LENGTH = 4;
constexpr UChar FULL_STOP = 0x2e;

typedef MaybeStackArray<UChar, MAX_LABEL_BUFFER_SIZE> LabelBuffer;

// Folds A to Z and leaves other units alone, so no locale or Unicode case mapping can make two
// different labels look equal.
inline UChar toASCIILower(UChar c) { return (0x41 <= c && c <= 0x5a) ? (UChar)(c + 0x20) : c; }

// Letters, digits and '-' among the ASCII characters.
struct LDHTable {
    // Indexed by the unit itself, so a caller must test for a value below 0x80 first, as scanLabel
    // does.
    UBool isLDH[128];
    constexpr LDHTable() : isLDH() {
        for (int c = 0; c < 128; ++c)
            isLDH[c] = (0x30 <= c && c <= 0x39) || (0x41 <= c && c <= 0x5a) || (0x61 <= c && c <= 0x7a) || c == 0x2d;
    }
};
constexpr LDHTable kLDH;

// ORs the units together: a bit above 0x7f in one unit survives into the result. For example 0x61
// | 0x62 is 0x63, which passes, while 0x61 | 0xfc is 0xfd, which fails. An empty string counts as
// ASCII.
UBool isASCII(const UChar *s, int32_t length) {
    UChar ored = 0;
    for (int32_t i = 0; i < length; ++i) ored |= s[i];
    return ored <= 0x7f;
}

// One pass over a label: whether it is all ASCII and, when asked, where its
// last ASCII character that is not a letter, digit or '-' is (-1: none).
struct LabelScan {
    UBool isASCII;
    int32_t lastNonLDH;
};

// Without findNonLDH the position stays -1, which then means "not looked for" rather than "none
// found". The caller must ask for it before relying on it.
LabelScan scanLabel(const UChar *s, int32_t length, UBool findNonLDH) {
    LabelScan scan = {TRUE, -1};
    if (!findNonLDH) {
        scan.isASCII = isASCII(s, length);
        return scan;
    }
    UChar ored = 0;
    for (int32_t i = 0; i < length; ++i) {
        UChar c = s[i];
        ored |= c;
        if (c < 0x80 && !kLDH.isLDH[c]) scan.lastNonLDH = i;
    }
    scan.isASCII = (UBool)(ored <= 0x7f);
    return scan;
}

// Most text is below U+3002, which leaves one comparison for most units.
inline UBool isLabelSeparator(UChar c) {
    // U+002E is tested first, so the 0x3002 comparison settles the other low units at once.
    return c == 0x2e || (c >= 0x3002 && (c == 0x3002 || c == 0xff0e || c == 0xff61));
}

// The prefix matches in either case, so "XN--" and "Xn--" count as well.
UBool startsWithPrefix(const UChar *src, int32_t srcLength) {
    if (srcLength < ACE_PREFIX_LENGTH) return FALSE;
    for (int32_t i = 0; i < ACE_PREFIX_LENGTH; ++i)
        if (toASCIILower(src[i]) != ACE_PREFIX[i]) return FALSE;
    return TRUE;
}

// Compares ignoring the case of ASCII letters: the difference of the first
// differing units, else -1, 0 or 1 by the lengths.
int32_t compareCaseInsensitiveASCII(const UChar *s1, int32_t s1Len, const UChar *s2, int32_t s2Len) {
    int32_t limit = s1Len < s2Len ? s1Len : s2Len;
    for (int32_t i = 0; i < limit; ++i) {
        UChar c1 = s1[i], c2 = s2[i];
        if (c1 != c2) {
            // The units may differ while their lowercase forms are equal, so the loop goes on when
            // the difference is zero. "Ab" against "aC" passes A and a, then returns 0x62 - 0x63 =
            // -1.
            int32_t rc = (int32_t)toASCIILower(c1) - (int32_t)toASCIILower(c2);
            if (rc != 0) return rc;
        }
    }
    return s1Len < s2Len ? -1 : s1Len > s2Len ? 1 : 0;
}

// A null dest is accepted with capacity 0, which is how a caller asks for the length alone. A
// length of -1 stands for NUL-terminated text.
UBool badArguments(const UChar *src, int32_t srcLength, const UChar *dest, int32_t destCapacity) {
    return src == nullptr || srcLength < -1 || destCapacity < 0 || (dest == nullptr && destCapacity > 0);
}

// Runs a step that writes into buffer, growing buffer to the result's size when it overflows.
template <typename Step>
int32_t intoBuffer(LabelBuffer &buffer, UErrorCode &status, Step step) {
    // The step can run twice, so it must produce the same result from the same input and must not
    // depend on what the first run left in the buffer.
    int32_t length = step(buffer.getAlias(), buffer.getCapacity(), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        // One unit more than the reported length leaves room for the NUL. The buffer can move
        // here, so the second run fetches its address again.
        if (buffer.resize(length + 1) == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return 0;
        }
        length = step(buffer.getAlias(), buffer.getCapacity(), &status);
    }
    return length;
}

// Text that does not fit is not copied in part. The full length still goes to u_terminateUChars,
// which reports the overflow and returns the length needed.
int32_t copyOut(const UChar *src, int32_t length, UChar *dest, int32_t destCapacity, UErrorCode *status) {
    if (length <= destCapacity) u_memcpy(dest, src, length);
    return u_terminateUChars(dest, destCapacity, length, status);
}

// The label functions take the label's length and whether it is all ASCII,
// which the callers find while they split names.
int32_t internalToASCII(const UChar *src, int32_t srcLength, UBool srcIsASCII, UChar *dest,
                        int32_t destCapacity, int32_t options, UStringPrepProfile *nameprep,
                        UParseError *parseError, UErrorCode *status) {
    UBool useSTD3ASCIIRules = (UBool)((options & UIDNA_USE_STD3_RULES) != 0);

    // An ASCII label is used as it is; any other one is prepared with Nameprep.
    LabelBuffer prepared;
    // b1 is the label that the later checks work on: src itself, or the text in prepared. That
    // buffer lives until the function returns, so b1 stays valid.
    const UChar *b1 = src;
    int32_t b1Len = srcLength;
    LabelScan scan = {srcIsASCII, -1};
    // The callers have already found out whether the label is ASCII, so this second pass is made
    // just for the position that the STD3 rules need.
    if (srcIsASCII && useSTD3ASCIIRules) scan = scanLabel(src, srcLength, TRUE);
    if (!srcIsASCII) {
        int32_t namePrepOptions = (options & UIDNA_ALLOW_UNASSIGNED) ? USPREP_ALLOW_UNASSIGNED : 0;
        b1Len = intoBuffer(prepared, *status, [&](UChar *d, int32_t cap, UErrorCode *s) {
            return usprep_prepare(nameprep, src, srcLength, d, cap, namePrepOptions, parseError, s);
        });
        if (U_FAILURE(*status)) return 0;
        b1 = prepared.getAlias();
        // The scan is repeated on the prepared text because Nameprep can turn a non-ASCII label
        // into an ASCII one: fullwidth U+FF21 becomes "a", which then needs no Punycode.
        scan = scanLabel(b1, b1Len, useSTD3ASCIIRules);
    }
    // Tested after preparation, since a label made up of characters that Nameprep deletes, such as
    // a lone soft hyphen U+00AD, is empty by now. The test also protects the reads of b1[0] and
    // b1[b1Len - 1] below.
    if (b1Len == 0) {
        *status = U_IDNA_ZERO_LENGTH_LABEL_ERROR;
        return 0;
    }
    if (useSTD3ASCIIRules) {
        // STD3 host names hold letters, digits and hyphens, with no hyphen at either end. When
        // several rules are broken, parseError gets the last forbidden character first, then a
        // leading hyphen, then a trailing one.
        if (scan.lastNonLDH >= 0 || b1[0] == 0x2d || b1[b1Len - 1] == 0x2d) {
            if (scan.lastNonLDH >= 0) uprv_syntaxError(b1, scan.lastNonLDH, b1Len, parseError);
            else if (b1[0] == 0x2d) uprv_syntaxError(b1, 0, b1Len, parseError);
            else uprv_syntaxError(b1, b1Len - 1, b1Len, parseError);
            *status = U_IDNA_STD3_ASCII_RULES_ERROR;
            return 0;
        }
    }

    int32_t reqLength;
    if (scan.isASCII) {
        reqLength = b1Len;
        // b1 may be src itself, so u_memmove keeps the copy correct when dest overlaps the source.
        // An ASCII label keeps its case here, as it did not pass through Nameprep.
        if (reqLength <= destCapacity) u_memmove(dest, b1, b1Len);
    } else {
        // Only a label that still has non-ASCII characters gets here. If it began with "xn--", the
        // output would carry the prefix twice and could not be told from an encoded label.
        if (startsWithPrefix(b1, b1Len)) {
            *status = U_IDNA_ACE_PREFIX_ERROR;
            return 0;
        }
        LabelBuffer b2;
        int32_t b2Len = intoBuffer(b2, *status, [&](UChar *d, int32_t cap, UErrorCode *s) {
            return u_strToPunycode(b1, b1Len, d, cap, nullptr, s);
        });
        if (U_FAILURE(*status)) return 0;
        // The prefix counts towards the length: "bücher" encodes to "bcher-kva", 9 units, which
        // gives 13 with "xn--".
        reqLength = b2Len + ACE_PREFIX_LENGTH;
        if (reqLength > destCapacity) {
            *status = U_BUFFER_OVERFLOW_ERROR;
        } else {
            u_memcpy(dest, ACE_PREFIX, ACE_PREFIX_LENGTH);
            u_memcpy(dest + ACE_PREFIX_LENGTH, b2.getAlias(), b2Len);
        }
    }
    // The limit applies to the finished label, so 60 units of Punycode make 64 with the prefix and
    // fail. This error replaces an overflow set above, because a larger buffer would not help.
    if (reqLength > MAX_LABEL_LENGTH) *status = U_IDNA_LABEL_TOO_LONG_ERROR;
    return u_terminateUChars(dest, destCapacity, reqLength, status);
}

int32_t internalToUnicode(const UChar *src, int32_t srcLength, UBool srcIsASCII, UChar *dest,
                          int32_t destCapacity, int32_t options, UStringPrepProfile *nameprep,
                          UParseError *parseError, UErrorCode *status) {
    // Failures of the steps are gathered in work and not in *status, because a label that cannot
    // be converted is returned unchanged instead of being an error.
    UErrorCode work = U_ZERO_ERROR;
    LabelBuffer b1, b2, b3;
    const UChar *prepared = src;
    int32_t preparedLength = srcLength;
    if (!srcIsASCII) {
        int32_t namePrepOptions = (options & UIDNA_ALLOW_UNASSIGNED) ? USPREP_ALLOW_UNASSIGNED : 0;
        preparedLength = intoBuffer(b1, work, [&](UChar *d, int32_t cap, UErrorCode *s) {
            return usprep_prepare(nameprep, src, srcLength, d, cap, namePrepOptions, parseError, s);
        });
        prepared = b1.getAlias();
    }
    const UChar *result = src;
    int32_t resultLength = srcLength;
    // Without the prefix there is nothing to decode, and result still points at src, so the
    // original label is returned and not its prepared form.
    if (U_SUCCESS(work) && preparedLength >= ACE_PREFIX_LENGTH && startsWithPrefix(prepared, preparedLength)) {
        const UChar *encoded = prepared + ACE_PREFIX_LENGTH;
        int32_t encodedLength = preparedLength - ACE_PREFIX_LENGTH;
        int32_t b2Len = intoBuffer(b2, work, [&](UChar *d, int32_t cap, UErrorCode *s) {
            return u_strFromPunycode(encoded, encodedLength, d, cap, nullptr, s);
        });
        // The decoded label must encode back to the prepared label.
        int32_t b3Len = 0;
        if (U_SUCCESS(work)) {
            // The check uses the caller's options, so a decoded label that breaks the STD3 rules,
            // or one with unassigned characters that were not allowed, fails here as well.
            b3Len = intoBuffer(b3, work, [&](UChar *d, int32_t cap, UErrorCode *s) {
                return internalToASCII(b2.getAlias(), b2Len, isASCII(b2.getAlias(), b2Len), d, cap, options,
                                       nameprep, parseError, s);
            });
        }
        // Case is ignored because the encoder writes a lowercase prefix, while an ASCII label
        // reaches this point with its own case, for example "XN--".
        if (U_SUCCESS(work) && compareCaseInsensitiveASCII(b3.getAlias(), b3Len, prepared, preparedLength) != 0) {
            work = U_IDNA_VERIFICATION_ERROR;
        }
        if (U_SUCCESS(work)) {
            result = b2.getAlias();
            resultLength = b2Len;
        }
    }
    // Running out of memory says nothing about the label, so this one failure is passed on to the
    // caller.
    if (work == U_MEMORY_ALLOCATION_ERROR) {
        *status = work;
        return 0;
    }
    // Any other failure gives back the label as it was.
    if (U_FAILURE(work)) {
        result = src;
        resultLength = srcLength;
    }
    return copyOut(result, resultLength, dest, destCapacity, status);
}

// The shared signature lets convertLabel and convertName drive either direction.
typedef int32_t LabelFunction(const UChar *, int32_t, UBool, UChar *, int32_t, int32_t, UStringPrepProfile *,
                              UParseError *, UErrorCode *);

// Converts one label with the Nameprep profile opened for the call.
int32_t convertLabel(LabelFunction *fn, const UChar *src, int32_t srcLength, UChar *dest,
                     int32_t destCapacity, int32_t options, UParseError *parseError, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return 0;
    if (badArguments(src, srcLength, dest, destCapacity)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    UStringPrepProfile *nameprep = usprep_openByType(USPREP_RFC3491_NAMEPREP, status);
    // A profile that cannot be opened gives -1, while bad arguments give 0. Callers should look at
    // the status and not at the length.
    if (U_FAILURE(*status)) return -1;
    if (srcLength == -1) srcLength = u_strlen(src);
    int32_t length = fn(src, srcLength, isASCII(src, srcLength), dest, destCapacity, options, nameprep,
                        parseError, status);
    usprep_close(nameprep);
    return length;
}

// Converts a name label by label; toASCII joins with U+002E, toUnicode with the
// separators found.
int32_t convertName(LabelFunction *fn, UBool toASCII, const UChar *src, int32_t srcLength, UChar *dest,
                    int32_t destCapacity, int32_t options, UParseError *parseError, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return 0;
    if (badArguments(src, srcLength, dest, destCapacity)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    UStringPrepProfile *nameprep = usprep_openByType(USPREP_RFC3491_NAMEPREP, status);
    if (U_FAILURE(*status)) return -1;
    if (srcLength == -1) srcLength = u_strlen(src);

    int32_t reqLength = 0;
    for (int32_t labelStart = 0;;) {
        int32_t labelLimit = labelStart;
        // Starts afresh with each label, so in "bücher.example" the first label goes through
        // Nameprep and "example" does not. The separator leaves the loop before it is ORed in, so
        // U+3002 does not make its label non-ASCII.
        UChar ored = 0;
        for (; labelLimit < srcLength; ++labelLimit) {
            UChar c = src[labelLimit];
            if (isLabelSeparator(c)) break;
            ored |= c;
        }
        UBool done = labelLimit == srcLength;
        // "example." ends with an empty label after its dot, and the dot is already in the output.
        // An empty name has labelStart 0 and does go to the label function, where ToASCII reports
        // a zero-length label.
        if (done && labelLimit == labelStart && labelStart > 0) break;  // a trailing root dot
        // Once dest is full, the remaining labels run with a null dest and capacity 0. They are
        // still checked and measured, so the final length covers the whole name.
        UChar *labelDest = reqLength < destCapacity ? dest + reqLength : nullptr;
        int32_t labelCapacity = reqLength < destCapacity ? destCapacity - reqLength : 0;
        int32_t labelLength = fn(src + labelStart, labelLimit - labelStart, (UBool)(ored <= 0x7f), labelDest,
                                 labelCapacity, options, nameprep, parseError, status);
        if (*status == U_BUFFER_OVERFLOW_ERROR || *status == U_STRING_NOT_TERMINATED_WARNING) {
            *status = U_ZERO_ERROR;  // only counted from here on
        }
        if (U_FAILURE(*status)) break;
        reqLength += labelLength;
        if (done) break;
        if (reqLength < destCapacity) dest[reqLength] = toASCII ? FULL_STOP : src[labelLimit];
        // The separator is counted even when it did not fit, to keep the required length exact.
        ++reqLength;
        labelStart = labelLimit + 1;
    }
    usprep_close(nameprep);
    if (U_FAILURE(*status)) return 0;
    // The sum includes the separators, with a trailing dot if there is one. The test applies to
    // both directions.
    if (reqLength > MAX_DOMAIN_NAME_LENGTH) *status = U_IDNA_DOMAIN_NAME_TOO_LONG_ERROR;
    return u_terminateUChars(dest, destCapacity, reqLength, status);
}

}  // namespace

U_CAPI int32_t U_EXPORT2 uidna_toASCII(const UChar *src, int32_t srcLength, UChar *dest, int32_t destCapacity,
                                       int32_t options, UParseError *parseError, UErrorCode *status) {
    return convertLabel(internalToASCII, src, srcLength, dest, destCapacity, options, parseError, status);
}

U_CAPI int32_t U_EXPORT2 uidna_toUnicode(const UChar *src, int32_t srcLength, UChar *dest,
                                         int32_t destCapacity, int32_t options, UParseError *parseError,
                                         UErrorCode *status) {
    return convertLabel(internalToUnicode, src, srcLength, dest, destCapacity, options, parseError, status);
}

U_CAPI int32_t U_EXPORT2 uidna_IDNToASCII(const UChar *src, int32_t srcLength, UChar *dest,
                                          int32_t destCapacity, int32_t options, UParseError *parseError,
                                          UErrorCode *status) {
    return convertName(internalToASCII, TRUE, src, srcLength, dest, destCapacity, options, parseError, status);
}

U_CAPI int32_t U_EXPORT2 uidna_IDNToUnicode(const UChar *src, int32_t srcLength, UChar *dest,
                                            int32_t destCapacity, int32_t options, UParseError *parseError,
                                            UErrorCode *status) {
    return convertName(internalToUnicode, FALSE, src, srcLength, dest, destCapacity, options, parseError,
                       status);
}

// Compares the ASCII forms of the two names, so different spellings of one name are equal. An
// error also returns -1, the same value as "less", so the caller has to check status before using
// the result.
U_CAPI int32_t U_EXPORT2 uidna_compare(const UChar *s1, int32_t length1, const UChar *s2, int32_t length2,
                                       int32_t options, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return -1;
    // A converted name has at most 255 units, so 256 hold it with its NUL.
    MaybeStackArray<UChar, 256> b1, b2;
    auto toASCII = [&](MaybeStackArray<UChar, 256> &b, const UChar *s, int32_t length) -> int32_t {
        int32_t n = uidna_IDNToASCII(s, length, b.getAlias(), b.getCapacity(), options, nullptr, status);
        if (*status == U_BUFFER_OVERFLOW_ERROR) {
            *status = U_ZERO_ERROR;
            if (b.resize(n + 1) == nullptr) {
                *status = U_MEMORY_ALLOCATION_ERROR;
                return 0;
            }
            n = uidna_IDNToASCII(s, length, b.getAlias(), b.getCapacity(), options, nullptr, status);
        }
        return n;
    };
    int32_t b1Len = toASCII(b1, s1, length1);
    // If the first name failed, this call returns at once because the status is already a failure,
    // and the first error is the one reported.
    int32_t b2Len = toASCII(b2, s2, length2);
    if (U_FAILURE(*status)) return -1;
    return compareCaseInsensitiveASCII(b1.getAlias(), b1Len, b2.getAlias(), b2Len);
}
