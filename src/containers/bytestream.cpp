// ByteSink defaults and CheckedArrayByteSink.
#include "vok/bytestream.h"

#include "foundation/cmemory.h"

// Collects bytes in a fixed array, never writing beyond its capacity but still counting what was
// offered. A caller may get space from GetAppendBuffer, fill it and pass the same pointer to
// Append. Only Append commits bytes, by moving size_.
U_NAMESPACE_BEGIN

ByteSink::~ByteSink() {}

char *ByteSink::GetAppendBuffer(int32_t minCapacity, int32_t /*desiredCapacityHint*/,
                                char *scratch, int32_t scratchCapacity,
                                int32_t *resultCapacity) {
    if (minCapacity < 1 || scratchCapacity < minCapacity) {
        *resultCapacity = 0;
        return nullptr;
    }
    *resultCapacity = scratchCapacity;
    return scratch;
}

void ByteSink::Flush() {}

// A negative capacity becomes 0, so capacity_ - size_ cannot start out negative.
CheckedArrayByteSink::CheckedArrayByteSink(char *outbuf, int32_t capacity)
    : outbuf_(outbuf), capacity_(capacity < 0 ? 0 : capacity), size_(0), appended_(0),
      overflowed_(FALSE) {}

CheckedArrayByteSink::~CheckedArrayByteSink() {}

CheckedArrayByteSink &CheckedArrayByteSink::Reset() {
    size_ = appended_ = 0;
    overflowed_ = FALSE;
    return *this;
}

void CheckedArrayByteSink::Append(const char *bytes, int32_t n) {
    if (n <= 0) {
        return;
    }
    // The total saturates at INT32_MAX instead of overflowing, and is taken before n is cut so
    // that it includes bytes that do not fit.
    appended_ = n > INT32_MAX - appended_ ? INT32_MAX : appended_ + n;
    int32_t available = capacity_ - size_;
    // With capacity 10 and 8 bytes stored, appending 5 stores 2, sets overflowed_ and raises
    // appended_ by 5.
    if (n > available) {
        n = available;
        overflowed_ = TRUE;
    }
    // Bytes written into the buffer from GetAppendBuffer are already in place.
    if (n > 0 && bytes != outbuf_ + size_) {
        uprv_memcpy(outbuf_ + size_, bytes, n);
    }
    size_ += n;
}

char *CheckedArrayByteSink::GetAppendBuffer(int32_t minCapacity,
                                            int32_t /*desiredCapacityHint*/, char *scratch,
                                            int32_t scratchCapacity, int32_t *resultCapacity) {
    if (minCapacity < 1 || scratchCapacity < minCapacity) {
        *resultCapacity = 0;
        return nullptr;
    }
    int32_t available = capacity_ - size_;
    // Offers the free tail of the array without moving size_; if that is too short, the scratch is
    // used and Append has to copy from it.
    if (available >= minCapacity) {
        *resultCapacity = available;
        return outbuf_ + size_;
    }
    *resultCapacity = scratchCapacity;
    return scratch;
}

U_NAMESPACE_END
