// The standard conversion callbacks: stop, skip, substitute and escape, for
// each direction.
#include "vok/ucnv.h"
#include "vok/ucnv_cb.h"
#include "vok/ucnv_err.h"

#include "conversion/ucnv_bld.h"

namespace {

// Reset, close and clone only notify; the standard callbacks ignore them.
bool isNotification(UConverterReason reason) { return reason > UCNV_REASON_IRREGULAR; }

// Skip and substitute act without a context, and with context "i" for
// unassigned input only; any other context leaves the error.
bool acts(const void *context, UConverterReason reason) {
    // Only the first character of the context string is compared. With that context, illegal and
    // irregular input keeps its error code, so the callback has no effect on it.
    return context == nullptr ||
           (*(const char *)context == UCNV_SUB_STOP_ON_ILLEGAL[0] &&
            reason == UCNV_REASON_UNASSIGNED);
}

// Just the first character of the context selects the format. A null context gives 0, which
// matches no case label and so takes the default format in both escape callbacks.
char escapeFormat(const void *context) {
    return context == nullptr ? 0 : *(const char *)context;
}

// Appends value in the radix (10 or 16, uppercase) with at least minDigits digits.
void appendNumber(UChar *buffer, int32_t &length, uint32_t value, uint32_t radix,
                  int32_t minDigits) {
    // Ten places hold the largest 32-bit value in decimal, 4294967295; hexadecimal needs at most
    // eight. minDigits must not exceed ten either.
    UChar digits[10];
    int32_t n = 0;
    // The test comes after the first pass so that zero still yields one digit: a 0 byte in format
    // D becomes "&#0;" although minDigits is 0.
    do {
        uint32_t d = value % radix;
        digits[n++] = (UChar)(d < 10 ? '0' + d : 'A' + d - 10);
        value /= radix;
    } while (value != 0);
    while (n < minDigits) {
        digits[n++] = '0';
    }
    // The digits were collected lowest first and are copied out in reverse. For 0xE9 in radix 16
    // with minDigits 4, the array holds 9, E, 0, 0 and the buffer receives 00E9.
    while (n > 0) {
        buffer[length++] = digits[--n];
    }
}

// Widens each char to one UTF-16 unit, which is correct for ASCII text only. No terminator is
// written; length alone marks the end, and the caller must provide the room.
void appendAscii(UChar *buffer, int32_t &length, const char *s) {
    while (*s != 0) {
        buffer[length++] = (UChar)*s++;
    }
}

// One escape: prefix, the value's digits (at least minDigits), suffix.
void appendEscape(UChar *buffer, int32_t &length, const char *prefix, uint32_t value,
                  uint32_t radix, int32_t minDigits, const char *suffix = "") {
    appendAscii(buffer, length, prefix);
    appendNumber(buffer, length, value, radix, minDigits);
    appendAscii(buffer, length, suffix);
}

}  // namespace

// Leaving the error code untouched is what stops the conversion, since the driver goes on only if
// the callback clears it.
U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_STOP(const void *, UConverterFromUArgs *,
                                                const UChar *, int32_t, UChar32,
                                                UConverterReason, UErrorCode *) {}

U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_STOP(const void *, UConverterToUArgs *, const char *,
                                              int32_t, UConverterReason, UErrorCode *) {}

U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_SKIP(const void *context, UConverterFromUArgs *,
                                                const UChar *, int32_t, UChar32,
                                                UConverterReason reason, UErrorCode *err) {
    // Clearing the error without writing anything drops the offending input from the output.
    if (!isNotification(reason) && acts(context, reason)) {
        *err = U_ZERO_ERROR;
    }
}

U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_SKIP(const void *context, UConverterToUArgs *,
                                              const char *, int32_t, UConverterReason reason,
                                              UErrorCode *err) {
    if (!isNotification(reason) && acts(context, reason)) {
        *err = U_ZERO_ERROR;
    }
}

U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_SUBSTITUTE(const void *context,
                                                      UConverterFromUArgs *fromArgs,
                                                      const UChar *, int32_t, UChar32,
                                                      UConverterReason reason, UErrorCode *err) {
    if (!isNotification(reason) && acts(context, reason)) {
        *err = U_ZERO_ERROR;
        // The error is cleared before the write, so whatever the write reports, such as a full
        // target, is what the caller sees.
        ucnv_cbFromUWriteSub(fromArgs, 0, err);
    }
}

U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_SUBSTITUTE(const void *context,
                                                    UConverterToUArgs *toArgs, const char *,
                                                    int32_t, UConverterReason reason,
                                                    UErrorCode *err) {
    if (!isNotification(reason) && acts(context, reason)) {
        *err = U_ZERO_ERROR;
        ucnv_cbToUWriteSub(toArgs, 0, err);
    }
}

U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_ESCAPE(const void *context,
                                                  UConverterFromUArgs *fromArgs,
                                                  const UChar *codeUnits, int32_t length,
                                                  UChar32 codePoint, UConverterReason reason,
                                                  UErrorCode *err) {
    if (isNotification(reason)) {
        return;
    }
    // A code point has at most two UTF-16 units. The cap also bounds the per-unit loops below,
    // whose longest output is two escapes of six units, well within text.
    if (length > 2) {
        length = 2;
    }
    // Characters of the escape that the charset cannot encode are substituted.
    UConverterFromUCallback original;
    const void *originalContext;
    // A separate status is needed because *err still holds the conversion error that led to this
    // call.
    UErrorCode status = U_ZERO_ERROR;
    // With the escape callback still installed, an unencodable character in the escape text would
    // call this function again and could recurse without end.
    ucnv_setFromUCallBack(fromArgs->converter, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr,
                          &original, &originalContext, &status);
    if (U_FAILURE(status)) {
        *err = status;
        return;
    }

    UChar text[32];
    int32_t n = 0;
    // A surrogate pair is reported as its combined code point; a single unit, including an
    // unpaired surrogate, is reported as it stands. At least one unit must be passed.
    uint32_t value = length == 2 ? (uint32_t)codePoint : (uint32_t)codeUnits[0];
    switch (escapeFormat(context)) {
    case 'J':
        for (int32_t i = 0; i < length; ++i) {
            appendEscape(text, n, "\\u", codeUnits[i], 16, 4);
        }
        break;
    case 'C':
        if (length == 2) {
            appendEscape(text, n, "\\U", value, 16, 8);
        } else {
            appendEscape(text, n, "\\u", value, 16, 4);
        }
        break;
    case 'D':
        appendEscape(text, n, "&#", value, 10, 0, ";");
        break;
    case 'X':
        appendEscape(text, n, "&#x", value, 16, 0, ";");
        break;
    case 'U':
        appendEscape(text, n, "{U+", value, 16, 4, "}");
        break;
    case 'S':
        appendEscape(text, n, "\\", value, 16, 0, " ");
        break;
    default:
        // The default also works unit by unit: U+1F600 gives %UD83D%UDE00.
        for (int32_t i = 0; i < length; ++i) {
            appendEscape(text, n, "%U", codeUnits[i], 16, 4);
        }
        break;
    }

    *err = U_ZERO_ERROR;
    const UChar *source = text;
    // The text goes through the converter itself, so it comes out in the target charset, with the
    // substitute callback handling what cannot be encoded.
    ucnv_cbFromUWriteUChars(fromArgs, &source, text + n, 0, err);
    // This must run whether or not the write succeeded, or the converter would keep the substitute
    // callback. It does, because a write failure is in *err and status still shows success.
    ucnv_setFromUCallBack(fromArgs->converter, original, originalContext, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status)) {
        *err = status;
    }
}

U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_ESCAPE(const void *context, UConverterToUArgs *toArgs,
                                                const char *codeUnits, int32_t length,
                                                UConverterReason reason, UErrorCode *err) {
    if (isNotification(reason)) {
        return;
    }
    // The cap keeps the loop within text, which is sized for UCNV_MAX_CHAR_LEN bytes.
    if (length > UCNV_MAX_CHAR_LEN) {
        length = UCNV_MAX_CHAR_LEN;
    }
    // Up to 6 units ("&#255;") for each byte.
    UChar text[UCNV_MAX_CHAR_LEN * 6];
    int32_t n = 0;
    char format = escapeFormat(context);
    for (int32_t i = 0; i < length; ++i) {
        // Where char is signed, the byte 0xE9 would otherwise widen to 0xFFFFFFE9 and be printed
        // with eight digits.
        uint32_t b = (uint8_t)codeUnits[i];
        switch (format) {
        case 'C':
            appendEscape(text, n, "\\x", b, 16, 2);
            break;
        case 'D':
            appendEscape(text, n, "&#", b, 10, 0, ";");
            break;
        case 'X':
            appendEscape(text, n, "&#x", b, 16, 0, ";");
            break;
        default:
            appendEscape(text, n, "%X", b, 16, 2);
            break;
        }
    }
    *err = U_ZERO_ERROR;
    // The escape is already UTF-16 and needs no charset conversion, so no callback is exchanged
    // here as it is in the other direction.
    ucnv_cbToUWriteUChars(toArgs, text, n, 0, err);
}
