/**
 * @file
 * vok: StringPiece, a view of a byte string (pointer and length) that does
 * not own the bytes.
 */
#ifndef VOK_STRINGPIECE_H
#define VOK_STRINGPIECE_H

#include "vok/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** A read-only view of bytes it does not own: a pointer and a length. */
class U_COMMON_API StringPiece : public UMemory {
public:
    /** An empty piece. */
    StringPiece() : ptr_(""), length_(0) {}
    /** A NUL-terminated string; null gives an empty piece. */
    StringPiece(const char *str);
    /** len bytes from offset. */
    StringPiece(const char *offset, int32_t len) : ptr_(offset), length_(len) {}
    /** The suffix from pos, clamped to [0, length]. */
    StringPiece(const StringPiece &x, int32_t pos);
    /** len bytes from pos, both clamped to the piece. */
    StringPiece(const StringPiece &x, int32_t pos, int32_t len);

    /** The first byte (not NUL-terminated in general). */
    const char *data() const { return ptr_; }
    /** The number of bytes. */
    int32_t size() const { return length_; }
    /** The number of bytes. */
    int32_t length() const { return length_; }
    /** Whether the piece has no bytes. */
    UBool empty() const { return length_ == 0; }

    /** Makes the piece empty (with a null data pointer). */
    void clear() {
        ptr_ = nullptr;
        length_ = 0;
    }
    /** Views len bytes from xdata. */
    void set(const char *xdata, int32_t len) {
        ptr_ = xdata;
        length_ = len;
    }
    /** Views a NUL-terminated string; null gives an empty piece. */
    void set(const char *str);

    /** Drop n bytes (clamped) from the front or the back. */
    void remove_prefix(int32_t n);
    void remove_suffix(int32_t n);

    /** "To the end" for substr. */
    static const int32_t npos;
    /** len bytes from pos (both clamped to the piece). */
    StringPiece substr(int32_t pos, int32_t len = npos) const {
        return StringPiece(*this, pos, len);
    }

private:
    const char *ptr_;
    int32_t length_;
};

/** Same length and same bytes. */
U_EXPORT UBool U_EXPORT2 operator==(const StringPiece &x, const StringPiece &y);
/** Different length or bytes. */
inline UBool operator!=(const StringPiece &x, const StringPiece &y) { return !(x == y); }

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
