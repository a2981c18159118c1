/**
 * vok: StringPrep (RFC 3454) profiles: opening a profile by name or type and
 * preparing strings with it.
 */
#ifndef VOK_USPREP_H
#define VOK_USPREP_H

#include "vok/parseerr.h"
#include "vok/utypes.h"

/** A loaded profile, shared through the profile cache. */
struct UStringPrepProfile;
typedef struct UStringPrepProfile UStringPrepProfile;

/** Options of usprep_prepare. */
#define USPREP_DEFAULT 0x0000
#define USPREP_OPT_DEFAULT USPREP_DEFAULT
/** Unassigned code points pass unchanged instead of failing. */
#define USPREP_ALLOW_UNASSIGNED 0x0001
#define USPREP_OPT_ALLOW_UNASSIGNED USPREP_ALLOW_UNASSIGNED

/** The built-in profiles of usprep_openByType. */
typedef enum UStringPrepProfileType {
    USPREP_RFC3491_NAMEPREP = 0,
    USPREP_RFC3530_NFS4_CS_PREP = 1,
    USPREP_RFC3530_NFS4_CS_PREP_CI = 2,
    USPREP_RFC3530_NFS4_CIS_PREP = 3,
    USPREP_RFC3530_NFS4_MIXED_PREP_PREFIX = 4,
    USPREP_RFC3530_NFS4_MIXED_PREP_SUFFIX = 5,
    USPREP_RFC3722_ISCSI = 6,
    USPREP_RFC3920_NODEPREP = 7,
    USPREP_RFC3920_RESOURCEPREP = 8,
    USPREP_RFC4011_MIB = 9,
    USPREP_RFC4013_SASLPREP = 10,
    USPREP_RFC4505_TRACE = 11,
    USPREP_RFC4518_LDAP = 12,
    USPREP_RFC4518_LDAP_CI = 13
} UStringPrepProfileType;

/**
 * The profile item `name` (type "spp") from the package `path`, or from the
 * built-in data when path is null; counted, close it with usprep_close.
 * Names with path separators, a leading '.', or non-invariant characters are
 * refused with U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UStringPrepProfile *U_EXPORT2 usprep_open(const char *path, const char *name,
                                                 UErrorCode *status);
/** A built-in profile; a type outside the enumeration is U_ILLEGAL_ARGUMENT_ERROR. */
U_CAPI UStringPrepProfile *U_EXPORT2 usprep_openByType(UStringPrepProfileType type,
                                                       UErrorCode *status);
/** Releases one reference; the profile stays cached. Null is ignored. */
U_CAPI void U_EXPORT2 usprep_close(UStringPrepProfile *profile);

/**
 * Maps, normalizes and checks src (srcLength -1: NUL-terminated) into dest
 * under the fill-in convention; returns the prepared length. Prohibited,
 * unassigned and bidirectional failures set parseError (if not null) at the
 * offending position.
 */
U_CAPI int32_t U_EXPORT2 usprep_prepare(const UStringPrepProfile *prep, const UChar *src,
                                        int32_t srcLength, UChar *dest, int32_t destCapacity,
                                        int32_t options, UParseError *parseError,
                                        UErrorCode *status);

#endif
