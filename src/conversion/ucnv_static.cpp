// Static data of the built-in charsets whose conversion functions come in
// files of their own (each such file builds its shared data on these).
#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"

namespace {

// A built-in charset's static data: platform 0, no fallbacks, one substitution byte 1A
// unless given.
constexpr UConverterStaticInfo staticInfo(const char *name, int32_t codepage,
                                          UConverterKind type, int8_t minBytes, int8_t maxBytes,
                                          uint8_t sub, int8_t subLength = 1) {
    // The empty initializer matters. The fields not assigned below, the rest of name and subChar
    // among them, stay zero, and the name gets its terminator that way because the loop copies
    // none.
    UConverterStaticInfo info = {};
    info.structSize = sizeof(UConverterStaticInfo);
    // At most UCNV_MAX_CONVERTER_NAME_LENGTH - 1 characters are copied; a longer name is cut there
    // without any error.
    for (int32_t i = 0; name[i] != 0 && i < UCNV_MAX_CONVERTER_NAME_LENGTH - 1; ++i) {
        info.name[i] = name[i];
    }
    info.codepage = codepage;
    info.platform = UCNV_QTV;
    info.conversionType = (int8_t)type;
    info.minBytesPerChar = minBytes;
    info.maxBytesPerChar = maxBytes;
    // Only the first substitution byte is set, so a subLength above 1 would count zero bytes as
    // part of the sequence. The definitions below all use the default of 1.
    info.subChar[0] = sub;
    info.subCharLen = subLength;
    return info;
}

}  // namespace

const UConverterStaticInfo _ISO2022StaticData = staticInfo("ISO_2022", 2022, UCNV_ISO_2022, 1, 3, 0x1a);
// These three share the conversion type UCNV_ISO_2022 with the generic entry above, so the type
// alone cannot tell them apart; the name can. Their codepage is 0, where the generic one has 2022.
const UConverterStaticInfo _ISO2022JPStaticData = staticInfo("ISO_2022_JP", 0, UCNV_ISO_2022, 1, 6, 0x1a);
const UConverterStaticInfo _ISO2022KRStaticData = staticInfo("ISO_2022_KR", 0, UCNV_ISO_2022, 1, 3, 0x1a);
const UConverterStaticInfo _ISO2022CNStaticData = staticInfo("ISO_2022_CN", 0, UCNV_ISO_2022, 1, 8, 0x1a);
const UConverterStaticInfo _HZStaticData = staticInfo("HZ", 0, UCNV_HZ, 1, 4, 0x1a);
const UConverterStaticInfo _ISCIIStaticData = staticInfo("ISCII", 0, UCNV_ISCII, 1, 4, 0x1a);
const UConverterStaticInfo _CompoundTextStaticData =
    staticInfo("COMPOUND_TEXT", 0, UCNV_COMPOUND_TEXT, 1, 6, 0xef);
// Unlike the ISO 2022 group, each of these has a conversion type of its own, which must match the
// number in its name. The numbers have gaps: 7, 9, 10 and 12 to 15 do not occur. The substitution
// byte is the ASCII question mark.
const UConverterStaticInfo _LMBCSStaticData1 = staticInfo("LMBCS-1", 0, UCNV_LMBCS_1, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData2 = staticInfo("LMBCS-2", 0, UCNV_LMBCS_2, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData3 = staticInfo("LMBCS-3", 0, UCNV_LMBCS_3, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData4 = staticInfo("LMBCS-4", 0, UCNV_LMBCS_4, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData5 = staticInfo("LMBCS-5", 0, UCNV_LMBCS_5, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData6 = staticInfo("LMBCS-6", 0, UCNV_LMBCS_6, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData8 = staticInfo("LMBCS-8", 0, UCNV_LMBCS_8, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData11 = staticInfo("LMBCS-11", 0, UCNV_LMBCS_11, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData16 = staticInfo("LMBCS-16", 0, UCNV_LMBCS_16, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData17 = staticInfo("LMBCS-17", 0, UCNV_LMBCS_17, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData18 = staticInfo("LMBCS-18", 0, UCNV_LMBCS_18, 1, 3, 0x3f);
const UConverterStaticInfo _LMBCSStaticData19 = staticInfo("LMBCS-19", 0, UCNV_LMBCS_19, 1, 3, 0x3f);
