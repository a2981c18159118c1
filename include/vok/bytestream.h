/**
 * @file
 * vok: ByteSink, an output abstraction for bytes, and CheckedArrayByteSink,
 * which writes into a fixed array and records overflow.
 */
#ifndef VOK_BYTESTREAM_H
#define VOK_BYTESTREAM_H

#include "vok/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** Where byte output goes: a destination that accepts appended bytes. */
class U_COMMON_API ByteSink : public UMemory {
public:
    ByteSink() {}
    virtual ~ByteSink();
    ByteSink(const ByteSink &) = delete;
    ByteSink &operator=(const ByteSink &) = delete;

    /** Appends n bytes; they may be the bytes of a buffer from GetAppendBuffer. */
    virtual void Append(const char *bytes, int32_t n) = 0;

    /**
     * A buffer of at least minCapacity bytes to write into before the
     * matching Append, and its capacity in *resultCapacity. By default the
     * scratch buffer when it is large enough, else null (capacity 0).
     */
    virtual char *GetAppendBuffer(int32_t minCapacity, int32_t desiredCapacityHint,
                                  char *scratch, int32_t scratchCapacity,
                                  int32_t *resultCapacity);

    /** Writes out anything buffered; does nothing by default. */
    virtual void Flush();
};

/** A ByteSink that writes into a fixed array and records when bytes did not fit. */
class U_COMMON_API CheckedArrayByteSink : public ByteSink {
public:
    /** A negative capacity counts as 0. */
    CheckedArrayByteSink(char *outbuf, int32_t capacity);
    virtual ~CheckedArrayByteSink();

    /** Forgets what was written and the overflow. */
    virtual CheckedArrayByteSink &Reset();
    /** Copies what fits and sets the overflow flag when something does not. */
    void Append(const char *bytes, int32_t n) override;
    /** The free rest of the array when it is large enough, else the scratch buffer. */
    char *GetAppendBuffer(int32_t minCapacity, int32_t desiredCapacityHint, char *scratch,
                          int32_t scratchCapacity, int32_t *resultCapacity) override;

    /** The number of bytes written into the array. */
    int32_t NumberOfBytesWritten() const { return size_; }
    /** Whether some bytes did not fit. */
    UBool Overflowed() const { return overflowed_; }
    /** All bytes offered, written or not (saturating at INT32_MAX). */
    int32_t NumberOfBytesAppended() const { return appended_; }

private:
    char *outbuf_;
    const int32_t capacity_;
    int32_t size_;
    int32_t appended_;
    UBool overflowed_;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
