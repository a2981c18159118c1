// DateInterval.
#include "vok/dtintrv.h"

#include <typeinfo>

// Compares and copies date intervals by value, telling apart objects of different dynamic classes.
U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(DateInterval)

DateInterval::~DateInterval() {}

UBool DateInterval::operator==(const DateInterval &other) const {
    // The typeid test makes an object of a subclass unequal to a plain DateInterval with the same
    // dates.
    return this == &other || (typeid(*this) == typeid(other) && fromDate == other.fromDate &&
                              toDate == other.toDate);
}

DateInterval *DateInterval::clone() const { return new DateInterval(*this); }

U_NAMESPACE_END
