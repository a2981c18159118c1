// ParsePosition.
#include "vok/parsepos.h"

// Copies a parse position onto the heap, where the caller owns the result.
U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(ParsePosition)

ParsePosition::~ParsePosition() {}

ParsePosition *ParsePosition::clone() const { return new ParsePosition(*this); }

U_NAMESPACE_END
