/**
 * @file
 * vok: what a converter does with input it cannot convert. A converter calls
 * its toUnicode or fromUnicode callback for every malformed, illegal or
 * unmappable sequence; the callback may write replacement output (see
 * vok/ucnv_cb.h) and clear the error, or leave it so that the conversion
 * stops. This header declares the argument records the callbacks receive and
 * the eight standard callbacks. It compiles as C99 and as C++.
 */
#ifndef VOK_UCNV_ERR_H
#define VOK_UCNV_ERR_H

#include "vok/utypes.h"

struct UConverter;
/** An open converter: one charset, both directions, never shared between threads. */
typedef struct UConverter UConverter;

/** Context strings of the standard callbacks; only the first character counts. */
/** Skip and substitute act only for unassigned input; malformed input stops. */
#define UCNV_SUB_STOP_ON_ILLEGAL "i"
#define UCNV_SKIP_STOP_ON_ILLEGAL "i"
/** fromUnicode escape: \uXXXX for each UTF-16 unit. */
#define UCNV_ESCAPE_JAVA "J"
/** fromUnicode: \uXXXX or \UXXXXXXXX; toUnicode: \xXX for each byte. */
#define UCNV_ESCAPE_C "C"
/** Decimal XML reference &#DDDD; */
#define UCNV_ESCAPE_XML_DEC "D"
/** Hexadecimal XML reference &#xXXXX; */
#define UCNV_ESCAPE_XML_HEX "X"
/** fromUnicode escape {U+XXXX}. */
#define UCNV_ESCAPE_UNICODE "U"
/** fromUnicode escape: backslash, hex digits, one space. */
#define UCNV_ESCAPE_CSS2 "S"

/** Why a callback is called. The first three ask it to resolve an error; the
   last three only tell it about the converter's life (the standard callbacks
   ignore them). */
typedef enum UConverterReason {
    /** Well-formed input without a mapping. */
    UCNV_REASON_UNASSIGNED = 0,
    /** Malformed input. */
    UCNV_REASON_ILLEGAL = 1,
    /** Well formed in some sense but not allowed (for example a non-shortest form). */
    UCNV_REASON_IRREGULAR = 2,
    UCNV_REASON_RESET = 3,
    UCNV_REASON_CLOSE = 4,
    UCNV_REASON_CLONE = 5
} UConverterReason;

/**
 * The record handed to a charset's fromUnicode functions and to fromUnicode
 * callbacks. Whoever fills it sets size. source..sourceLimit is UTF-16 input,
 * target..targetLimit byte output; both pointers are advanced. offsets, when
 * not null, runs parallel to the output: each byte gets the index (from the
 * start of the caller's input of this call) of the input that produced it,
 * or -1.
 */
typedef struct UConverterFromUArgs {
    uint16_t size;
    UBool flush;
    UConverter *converter;
    const UChar *source;
    const UChar *sourceLimit;
    char *target;
    const char *targetLimit;
    int32_t *offsets;
} UConverterFromUArgs;

/** The same for toUnicode: bytes in, UTF-16 out. */
typedef struct UConverterToUArgs {
    uint16_t size;
    UBool flush;
    UConverter *converter;
    const char *source;
    const char *sourceLimit;
    UChar *target;
    const UChar *targetLimit;
    int32_t *offsets;
} UConverterToUArgs;

/** A toUnicode callback: the offending bytes are codeUnits[0..length). */
typedef void(U_CALLCONV *UConverterToUCallback)(const void *context, UConverterToUArgs *args,
                                                const char *codeUnits, int32_t length,
                                                UConverterReason reason,
                                                UErrorCode *pErrorCode);

/** A fromUnicode callback: the offending units are codeUnits[0..length) (one
   or two), forming the code point codePoint. */
typedef void(U_CALLCONV *UConverterFromUCallback)(const void *context, UConverterFromUArgs *args,
                                                  const UChar *codeUnits, int32_t length,
                                                  UChar32 codePoint, UConverterReason reason,
                                                  UErrorCode *pErrorCode);

/** Stop: the error stays and the conversion returns with it. */
U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_STOP(const void *context, UConverterFromUArgs *fromUArgs,
                                                const UChar *codeUnits, int32_t length,
                                                UChar32 codePoint, UConverterReason reason,
                                                UErrorCode *err);
/** Stop, for to-Unicode conversion. */
U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_STOP(const void *context, UConverterToUArgs *toUArgs,
                                              const char *codeUnits, int32_t length,
                                              UConverterReason reason, UErrorCode *err);

/** Skip: the offending input is dropped (with context "i" only unassigned input). */
U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_SKIP(const void *context, UConverterFromUArgs *fromUArgs,
                                                const UChar *codeUnits, int32_t length,
                                                UChar32 codePoint, UConverterReason reason,
                                                UErrorCode *err);
/** Skip, for to-Unicode conversion. */
U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_SKIP(const void *context, UConverterToUArgs *toUArgs,
                                              const char *codeUnits, int32_t length,
                                              UConverterReason reason, UErrorCode *err);

/** Substitute (the default): writes the converter's substitution (with
   context "i" only for unassigned input). */
U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_SUBSTITUTE(const void *context,
                                                      UConverterFromUArgs *fromUArgs,
                                                      const UChar *codeUnits, int32_t length,
                                                      UChar32 codePoint, UConverterReason reason,
                                                      UErrorCode *err);
/** Substitute, for to-Unicode conversion (U+FFFD or U+001A). */
U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_SUBSTITUTE(const void *context, UConverterToUArgs *toUArgs,
                                                    const char *codeUnits, int32_t length,
                                                    UConverterReason reason, UErrorCode *err);

/** Escape: writes a text naming the offending input, in the format the
   context selects (the UCNV_ESCAPE_ strings; null or any other: %UXXXX for
   fromUnicode, %XXX for toUnicode). */
U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_ESCAPE(const void *context,
                                                  UConverterFromUArgs *fromUArgs,
                                                  const UChar *codeUnits, int32_t length,
                                                  UChar32 codePoint, UConverterReason reason,
                                                  UErrorCode *err);
/** Escape, for to-Unicode conversion. */
U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_ESCAPE(const void *context, UConverterToUArgs *toUArgs,
                                                const char *codeUnits, int32_t length,
                                                UConverterReason reason, UErrorCode *err);

#endif
