/**
 * @file
 * vok: DateInterval, a pair of dates (milliseconds since 1970-01-01 UTC).
 */
#ifndef VOK_DTINTRV_H
#define VOK_DTINTRV_H

#include "vok/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** An interval between two dates (milliseconds since 1970, as UDate). */
class U_COMMON_API DateInterval : public UObject {
public:
    /** The interval from from to to. */
    DateInterval(UDate from, UDate to) : fromDate(from), toDate(to) {}
    DateInterval(const DateInterval &other) = default;
    DateInterval &operator=(const DateInterval &other) = default;
    virtual ~DateInterval();

    /** The start date. */
    UDate getFromDate() const { return fromDate; }
    /** The end date. */
    UDate getToDate() const { return toDate; }

    /** Same class and both dates equal. */
    virtual UBool operator==(const DateInterval &other) const;
    UBool operator!=(const DateInterval &other) const { return !operator==(other); }
    /** A heap copy; null when allocation fails. */
    virtual DateInterval *clone() const;

    UOBJECT_DECLARE_RTTI()

private:
    UDate fromDate;
    UDate toDate;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
