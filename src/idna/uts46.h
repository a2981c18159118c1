// The UTS #46 processor behind IDNA::createUTS46Instance and uidna_openUTS46.
#ifndef VOK_IDNA_UTS46_H
#define VOK_IDNA_UTS46_H

#include "vok/idna.h"
#include "vok/normalizer2.h"

// Declares an IDNA processor whose public conversions cover one label or a whole name, to ASCII or
// to Unicode, over UTF-16 strings or UTF-8 bytes. The private process() and processUTF8() take the
// first two choices as the flags isLabel and toASCII. The conversions are const, and the object
// holds just a normalizer pointer and the option bits, so the progress of a call travels in its
// arguments: dest, the start offsets, info and errorCode.
U_NAMESPACE_BEGIN

class UTS46 : public IDNA {
public:
    // A constructor has no return value, so errorCode is where it can report a failure; test it
    // before using the object.
    UTS46(uint32_t options, UErrorCode &errorCode);
    ~UTS46() override;

    static UClassID getStaticClassID();
    UClassID getDynamicClassID() const override;

    UnicodeString &labelToASCII(const UnicodeString &label, UnicodeString &dest, IDNAInfo &info,
                                UErrorCode &errorCode) const override;
    UnicodeString &labelToUnicode(const UnicodeString &label, UnicodeString &dest, IDNAInfo &info,
                                  UErrorCode &errorCode) const override;
    UnicodeString &nameToASCII(const UnicodeString &name, UnicodeString &dest, IDNAInfo &info,
                               UErrorCode &errorCode) const override;
    UnicodeString &nameToUnicode(const UnicodeString &name, UnicodeString &dest, IDNAInfo &info,
                                 UErrorCode &errorCode) const override;

    void labelToASCII_UTF8(const StringPiece &label, ByteSink &dest, IDNAInfo &info,
                           UErrorCode &errorCode) const override;
    void labelToUnicodeUTF8(const StringPiece &label, ByteSink &dest, IDNAInfo &info,
                            UErrorCode &errorCode) const override;
    void nameToASCII_UTF8(const StringPiece &name, ByteSink &dest, IDNAInfo &info,
                          UErrorCode &errorCode) const override;
    void nameToUnicodeUTF8(const StringPiece &name, ByteSink &dest, IDNAInfo &info,
                           UErrorCode &errorCode) const override;

private:
    UnicodeString &process(const UnicodeString &src, UBool isLabel, UBool toASCII, UnicodeString &dest,
                           IDNAInfo &info, UErrorCode &errorCode) const;
    void processUTF8(const StringPiece &src, UBool isLabel, UBool toASCII, ByteSink &dest, IDNAInfo &info,
                     UErrorCode &errorCode) const;
    // The ASCII fast path over src into dest (both of length srcLength at
    // least); returns where it stopped, srcLength when all of src passed.
    template <typename Unit>
    int32_t processASCII(const Unit *src, int32_t srcLength, Unit *dest, UBool isLabel, UBool toASCII,
                         int32_t &labelStart, IDNAInfo &info) const;
    // Takes no text, just the stop position returned by processASCII() and the labelStart it
    // passes back by reference.
    void finishASCII(int32_t length, int32_t labelStart, UBool isLabel, UBool toASCII, IDNAInfo &info) const;
    UnicodeString &processUnicode(const UnicodeString &src, int32_t labelStart, int32_t mappingStart,
                                  UBool isLabel, UBool toASCII, UnicodeString &dest, IDNAInfo &info,
                                  UErrorCode &errorCode) const;
    // Static, so it can depend on neither the options nor the normalizer; what it finds can go
    // only into info.
    static void checkDomainNameLength(const UnicodeString &dest, IDNAInfo &info);
    // errorCode is const here: an earlier failure can be read, but none can be set.
    void checkASCIIBiDi(const UnicodeString &dest, int32_t labelStart, IDNAInfo &info,
                        const UErrorCode &errorCode) const;
    // There is no IDNAInfo parameter, so trouble can be reported through errorCode but not as an
    // IDNA error of the label.
    int32_t mapDevChars(UnicodeString &dest, int32_t labelStart, int32_t mappingStart,
                        UErrorCode &errorCode) const;
    int32_t processLabel(UnicodeString &dest, int32_t labelStart, int32_t labelLength, UBool toASCII,
                         IDNAInfo &info, UErrorCode &errorCode) const;
    int32_t markBadACELabel(UnicodeString &dest, int32_t labelStart, int32_t labelLength, UBool toASCII,
                            IDNAInfo &info) const;
    // The two label checks below get a const pointer and cannot edit the text. This one reports
    // through info, the other by its return value.
    void checkLabelBiDi(const UChar *label, int32_t labelLength, IDNAInfo &info) const;
    UBool isLabelOkContextJ(const UChar *label, int32_t labelLength) const;

    const Normalizer2 *uts46Norm2;  // shared, not owned
    uint32_t options;
};

/* Writes s to sink as UTF-8 (unpaired surrogates as U+FFFD) and flushes it. */
void idna_appendUTF8(const UnicodeString &s, ByteSink &sink, UErrorCode &errorCode);

U_NAMESPACE_END

#endif
