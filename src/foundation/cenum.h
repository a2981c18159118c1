// Enumeration arguments from C callers. C lets any int stand in an
// enumeration parameter, and the entry points answer out-of-range values
// with an error; C++ may not read such a value as the enumeration, so those
// entry points read the argument as the integer it is.
#ifndef VOK_FOUNDATION_CENUM_H
#define VOK_FOUNDATION_CENUM_H

#include <stdint.h>
#include <string.h>

template <typename Enum>
inline int32_t enumArgument(const Enum &argument) {
    static_assert(sizeof(Enum) == sizeof(int32_t), "C enumerations are int-sized here");
    int32_t value;
    memcpy(&value, &argument, sizeof(value));
    return value;
}

#endif
