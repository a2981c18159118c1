// NormString: the growable UTF-16 string that the normalization loops write
// into (memory from the library allocator).
#ifndef VOK_NORMALIZATION_NORMSTRING_H
#define VOK_NORMALIZATION_NORMSTRING_H

#include "vok/uobject.h"

U_NAMESPACE_BEGIN

class U_COMMON_API NormString : public UMemory {
public:
    NormString() {}
    ~NormString();
    NormString(const NormString &) = delete;
    NormString &operator=(const NormString &) = delete;

    const UChar *data() const { return buffer; }
    UChar *data() { return buffer; }
    int32_t length() const { return len; }
    int32_t capacity() const { return cap; }
    void clear() { len = 0; }
    // Makes room for at least minCapacity units, keeping the contents.
    UBool reserve(int32_t minCapacity, UErrorCode &errorCode);
    // Sets the length after writing into data(); must not exceed the capacity.
    void setLength(int32_t length) { len = length; }
    UBool setTo(const UChar *s, int32_t length, UErrorCode &errorCode);
    UBool append(const UChar *s, int32_t length, UErrorCode &errorCode);
    UBool equals(const UChar *s, int32_t length) const;

private:
    UChar *buffer = nullptr;
    int32_t len = 0, cap = 0;
};

U_NAMESPACE_END

#endif
