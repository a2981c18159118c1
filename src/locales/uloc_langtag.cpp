// The hook through which locale ID parsing converts IDs written as language
// tags. Language tags are not converted yet: every input is reported as not
// converted, and the parsers read it as a plain locale ID.
#include "locales/ulocimp.h"

U_CAPI int32_t U_EXPORT2 ulocimp_forLanguageTag(const char * /*langtag*/, char * /*localeID*/,
                                                int32_t /*localeIDCapacity*/,
                                                UErrorCode * /*status*/) {
    return 0;
}
