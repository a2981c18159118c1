/**
 * vok: the IDNA class (UTS #46 processing of domain names and labels, in
 * UTF-16 and UTF-8) and IDNAInfo, the record of what one call found.
 */
#ifndef VOK_IDNA_H
#define VOK_IDNA_H

#include "vok/uidna.h"

#ifdef __cplusplus

#include "vok/bytestream.h"
#include "vok/stringpiece.h"
#include "vok/uobject.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

class IDNAInfo;

class U_COMMON_API IDNA : public UObject {
public:
    ~IDNA() override;
    UClassID getDynamicClassID() const override = 0;

    /* A UTS #46 processor with the given UIDNA_OPT_* bits; null on failure. */
    static IDNA *createUTS46Instance(uint32_t options, UErrorCode &errorCode);

    /* dest = the processed label or name; problems are reported in info. */
    virtual UnicodeString &labelToASCII(const UnicodeString &label, UnicodeString &dest,
                                        IDNAInfo &info, UErrorCode &errorCode) const = 0;
    virtual UnicodeString &labelToUnicode(const UnicodeString &label, UnicodeString &dest,
                                          IDNAInfo &info, UErrorCode &errorCode) const = 0;
    virtual UnicodeString &nameToASCII(const UnicodeString &name, UnicodeString &dest,
                                       IDNAInfo &info, UErrorCode &errorCode) const = 0;
    virtual UnicodeString &nameToUnicode(const UnicodeString &name, UnicodeString &dest,
                                         IDNAInfo &info, UErrorCode &errorCode) const = 0;

    /* The same in UTF-8; by default through the UTF-16 operations. */
    virtual void labelToASCII_UTF8(const StringPiece &label, ByteSink &dest, IDNAInfo &info,
                                   UErrorCode &errorCode) const;
    virtual void labelToUnicodeUTF8(const StringPiece &label, ByteSink &dest, IDNAInfo &info,
                                    UErrorCode &errorCode) const;
    virtual void nameToASCII_UTF8(const StringPiece &name, ByteSink &dest, IDNAInfo &info,
                                  UErrorCode &errorCode) const;
    virtual void nameToUnicodeUTF8(const StringPiece &name, ByteSink &dest, IDNAInfo &info,
                                   UErrorCode &errorCode) const;
};

class UTS46;

class U_COMMON_API IDNAInfo : public UMemory {
public:
    IDNAInfo() : errors(0), labelErrors(0), isTransDiff(FALSE), isBiDi(FALSE), isOkBiDi(TRUE) {}
    UBool hasErrors() const { return errors != 0; }
    /* The UIDNA_ERR_* bits of the whole call. */
    uint32_t getErrors() const { return errors; }
    /* Whether the input holds a deviation character (ß, ς, ZWNJ, ZWJ), so that
       transitional and nontransitional processing differ. */
    UBool isTransitionalDifferent() const { return isTransDiff; }

private:
    friend class UTS46;

    void reset() {
        errors = labelErrors = 0;
        isTransDiff = FALSE;
        isBiDi = FALSE;
        isOkBiDi = TRUE;
    }

    uint32_t errors, labelErrors;
    UBool isTransDiff;
    UBool isBiDi;
    UBool isOkBiDi;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
