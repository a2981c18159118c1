/*
 * Pattern_Syntax and Pattern_White_Space of Unicode 6.0 on UTF-16 code
 * units, for the parsers of rules and patterns. Supplementary code points
 * are never syntax or white space.
 */
#ifndef VOK_PATTERNPROPS_H
#define VOK_PATTERNPROPS_H

#include "vok/utypes.h"

U_NAMESPACE_BEGIN

class U_COMMON_API PatternProps {
public:
    PatternProps() = delete;

    static UBool isSyntax(UChar32 c);
    static UBool isSyntaxOrWhiteSpace(UChar32 c);
    static UBool isWhiteSpace(UChar32 c);

    /* The first unit of s that is not white space, or s + length. */
    static const UChar *skipWhiteSpace(const UChar *s, int32_t length);
    /* The first unit that is not white space; length shrinks to exclude
     * leading and trailing white space. */
    static const UChar *trimWhiteSpace(const UChar *s, int32_t &length);
    /* True if length > 0 and no unit is syntax or white space. */
    static UBool isIdentifier(const UChar *s, int32_t length);
    /* The first unit that is syntax or white space, or s + length. */
    static const UChar *skipIdentifier(const UChar *s, int32_t length);
};

U_NAMESPACE_END

#endif
