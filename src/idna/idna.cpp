// The IDNA base class: creation of the UTS #46 processor and the UTF-8
// operations of processors that only implement UTF-16.
#include "idna/uts46.h"

#include "foundation/cmemory.h"

// Creates the UTS #46 processor and provides UTF-8 forms of the four label and name operations.
// Each converts its input to UTF-16, runs the matching UTF-16 operation through a member pointer
// and sends the result to the sink as UTF-8. A failure in errorCode stops the chain before the
// sink receives anything.
U_NAMESPACE_BEGIN

namespace {

typedef UnicodeString &(IDNA::*UTF16Operation)(const UnicodeString &, UnicodeString &, IDNAInfo &,
                                                UErrorCode &) const;

void throughUTF16(const IDNA &idna, UTF16Operation op, const StringPiece &src, ByteSink &dest,
                  IDNAInfo &info, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return;
    UnicodeString src16 = UnicodeString::fromUTF8(src.data(), src.length());
    UnicodeString dest16;
    (idna.*op)(src16, dest16, info, errorCode);
    idna_appendUTF8(dest16, dest, errorCode);
}

}  // namespace

// The first toUTF8 call only measures. A UTF-16 unit can need three UTF-8 bytes, so 100 units may
// take 300 and outgrow the 256 on the stack.
void idna_appendUTF8(const UnicodeString &s, ByteSink &sink, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return;
    int32_t length8 = s.toUTF8(0, s.length(), nullptr, 0);
    MaybeStackArray<char, 256> out;
    if (length8 > out.getCapacity() && out.resize(length8) == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    s.toUTF8(0, s.length(), out.getAlias(), out.getCapacity());
    sink.Append(out.getAlias(), length8);
    sink.Flush();
}

IDNA::~IDNA() {}

// The caller owns the result and gets null on any failure.
IDNA *IDNA::createUTS46Instance(uint32_t options, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    IDNA *idna = new UTS46(options, errorCode);
    // Tested first, because a constructor that never ran cannot have set errorCode.
    if (idna == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
    } else if (U_FAILURE(errorCode)) {
        delete idna;
        idna = nullptr;
    }
    return idna;
}

void IDNA::labelToASCII_UTF8(const StringPiece &label, ByteSink &dest, IDNAInfo &info,
                             UErrorCode &errorCode) const {
    throughUTF16(*this, &IDNA::labelToASCII, label, dest, info, errorCode);
}

void IDNA::labelToUnicodeUTF8(const StringPiece &label, ByteSink &dest, IDNAInfo &info,
                              UErrorCode &errorCode) const {
    throughUTF16(*this, &IDNA::labelToUnicode, label, dest, info, errorCode);
}

void IDNA::nameToASCII_UTF8(const StringPiece &name, ByteSink &dest, IDNAInfo &info,
                            UErrorCode &errorCode) const {
    throughUTF16(*this, &IDNA::nameToASCII, name, dest, info, errorCode);
}

void IDNA::nameToUnicodeUTF8(const StringPiece &name, ByteSink &dest, IDNAInfo &info,
                             UErrorCode &errorCode) const {
    throughUTF16(*this, &IDNA::nameToUnicode, name, dest, info, errorCode);
}

U_NAMESPACE_END
