// The C interface of the UTS #46 processor: an IDNA object behind a handle.
#include "idna/uts46.h"

#include <string.h>

#include "vok/ustring.h"

// Puts plain C functions in front of the methods of an IDNA object, which callers hold as an
// opaque UIDNA pointer. The eight conversion functions differ in the method they name and pass it
// to run16 for UTF-16 or run8 for UTF-8. Both check the arguments, clear pInfo, wrap the caller's
// buffers, call the method and copy its findings into pInfo. Problems with the text arrive in
// pInfo->errors, separate from pErrorCode, so a caller has to look at both. The handle comes from
// uidna_openUTS46 and goes back to uidna_close.
U_NAMESPACE_USE

namespace {

// The handle is the IDNA pointer under another type, so the cast is valid just for pointers that
// uidna_openUTS46 returned.
const IDNA *fromUIDNA(const UIDNA *idna) { return reinterpret_cast<const IDNA *>(idna); }

// Returns FALSE when the call must stop, either for bad arguments or because an earlier error is
// still set. In the second case pInfo is left untouched. The caller must fill in pInfo->size
// before the call.
UBool checkArgs(const void *label, int32_t length, const void *dest, int32_t capacity, UIDNAInfo *pInfo,
                UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return FALSE;
    // The size must cover the fields that are written.
    if (pInfo == nullptr || pInfo->size < (int16_t)sizeof(UIDNAInfo)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    // A null label needs length 0 and a null dest needs capacity 0. A length of -1 is accepted for
    // a label that is not null. Source and destination may not be the same buffer, because the
    // output is written while the source is still being read.
    if ((label == nullptr ? length != 0 : length < -1) || (dest == nullptr ? capacity != 0 : capacity < 0) ||
        (dest != nullptr && dest == label)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    // Everything after size is cleared.
    pInfo->isTransitionalDifferent = FALSE;
    pInfo->reservedB3 = FALSE;
    pInfo->errors = 0;
    pInfo->reservedI2 = pInfo->reservedI3 = 0;
    return TRUE;
}

void idnaInfoToStruct(const IDNAInfo &info, UIDNAInfo *pInfo) {
    pInfo->isTransitionalDifferent = info.isTransitionalDifferent();
    pInfo->errors = info.getErrors();
}

// Pointers to member functions let run16 and run8 each serve four operations. Labels and names
// share a signature, so the compiler will not notice when the wrong method is passed.
typedef UnicodeString &(IDNA::*UTF16Operation)(const UnicodeString &, UnicodeString &, IDNAInfo &,
                                                UErrorCode &) const;
typedef void (IDNA::*UTF8Operation)(const StringPiece &, ByteSink &, IDNAInfo &, UErrorCode &) const;

int32_t run16(const UIDNA *idna, UTF16Operation op, const UChar *src, int32_t length, UChar *dest,
              int32_t capacity, UIDNAInfo *pInfo, UErrorCode *pErrorCode) {
    if (!checkArgs(src, length, dest, capacity, pInfo, pErrorCode)) return 0;
    if (idna == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // A read-only alias of the caller's text, with no copy made. A null src has length 0 by now,
    // and the empty literal gives the alias something to point to.
    UnicodeString srcString(length < 0, src != nullptr ? src : u"", length);
    // Starts as an empty string that writes straight into dest. If the result outgrows capacity,
    // the string moves to storage of its own and dest no longer holds the result.
    UnicodeString destString(dest, 0, capacity);
    IDNAInfo info;
    (fromUIDNA(idna)->*op)(srcString, destString, info, *pErrorCode);
    idnaInfoToStruct(info, pInfo);
    // Skips the copy when the text is already in dest, adds the NUL if there is room, and
    // otherwise reports the overflow with the full length.
    return destString.extract(dest, capacity, *pErrorCode);
}

int32_t run8(const UIDNA *idna, UTF8Operation op, const char *src, int32_t length, char *dest,
             int32_t capacity, UIDNAInfo *pInfo, UErrorCode *pErrorCode) {
    if (!checkArgs(src, length, dest, capacity, pInfo, pErrorCode)) return 0;
    if (idna == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // strlen runs just for a negative length, which checkArgs has ruled out for a null src.
    StringPiece srcPiece(src != nullptr ? src : "", length < 0 ? (int32_t)strlen(src) : length);
    // The sink drops bytes beyond capacity but goes on counting them, so the total below is the
    // length needed even when dest is too small or null.
    CheckedArrayByteSink sink(dest, capacity);
    IDNAInfo info;
    (fromUIDNA(idna)->*op)(srcPiece, sink, info, *pErrorCode);
    idnaInfoToStruct(info, pInfo);
    return u_terminateChars(dest, capacity, sink.NumberOfBytesAppended(), pErrorCode);
}

}  // namespace

// The caller owns the returned handle and releases it with uidna_close.
U_CAPI UIDNA *U_EXPORT2 uidna_openUTS46(uint32_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    return reinterpret_cast<UIDNA *>(IDNA::createUTS46Instance(options, *pErrorCode));
}

U_CAPI void U_EXPORT2 uidna_close(UIDNA *idna) { delete reinterpret_cast<IDNA *>(idna); }

U_CAPI int32_t U_EXPORT2 uidna_labelToASCII(const UIDNA *idna, const UChar *label, int32_t length,
                                            UChar *dest, int32_t capacity, UIDNAInfo *pInfo,
                                            UErrorCode *pErrorCode) {
    return run16(idna, &IDNA::labelToASCII, label, length, dest, capacity, pInfo, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 uidna_labelToUnicode(const UIDNA *idna, const UChar *label, int32_t length,
                                              UChar *dest, int32_t capacity, UIDNAInfo *pInfo,
                                              UErrorCode *pErrorCode) {
    return run16(idna, &IDNA::labelToUnicode, label, length, dest, capacity, pInfo, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 uidna_nameToASCII(const UIDNA *idna, const UChar *name, int32_t length, UChar *dest,
                                           int32_t capacity, UIDNAInfo *pInfo, UErrorCode *pErrorCode) {
    return run16(idna, &IDNA::nameToASCII, name, length, dest, capacity, pInfo, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 uidna_nameToUnicode(const UIDNA *idna, const UChar *name, int32_t length,
                                             UChar *dest, int32_t capacity, UIDNAInfo *pInfo,
                                             UErrorCode *pErrorCode) {
    return run16(idna, &IDNA::nameToUnicode, name, length, dest, capacity, pInfo, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 uidna_labelToASCII_UTF8(const UIDNA *idna, const char *label, int32_t length,
                                                 char *dest, int32_t capacity, UIDNAInfo *pInfo,
                                                 UErrorCode *pErrorCode) {
    return run8(idna, &IDNA::labelToASCII_UTF8, label, length, dest, capacity, pInfo, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 uidna_labelToUnicodeUTF8(const UIDNA *idna, const char *label, int32_t length,
                                                  char *dest, int32_t capacity, UIDNAInfo *pInfo,
                                                  UErrorCode *pErrorCode) {
    return run8(idna, &IDNA::labelToUnicodeUTF8, label, length, dest, capacity, pInfo, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 uidna_nameToASCII_UTF8(const UIDNA *idna, const char *name, int32_t length,
                                                char *dest, int32_t capacity, UIDNAInfo *pInfo,
                                                UErrorCode *pErrorCode) {
    return run8(idna, &IDNA::nameToASCII_UTF8, name, length, dest, capacity, pInfo, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 uidna_nameToUnicodeUTF8(const UIDNA *idna, const char *name, int32_t length,
                                                 char *dest, int32_t capacity, UIDNAInfo *pInfo,
                                                 UErrorCode *pErrorCode) {
    return run8(idna, &IDNA::nameToUnicodeUTF8, name, length, dest, capacity, pInfo, pErrorCode);
}
