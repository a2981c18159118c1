// StringPiece.
#include "vok/stringpiece.h"

#include "foundation/cmemory.h"
#include "foundation/cstring.h"

// Implements a view of bytes held as a pointer and a length. Nothing is copied or freed, so the
// bytes must outlive the pieces that refer to them.
U_NAMESPACE_BEGIN

namespace {
int32_t clamp(int32_t x, int32_t low, int32_t high) { return x < low ? low : (x > high ? high : x); }
} // namespace

const int32_t StringPiece::npos = 0x7fffffff;

StringPiece::StringPiece(const char *str)
    : ptr_(str), length_(str == nullptr ? 0 : uprv_strlen(str)) {}

StringPiece::StringPiece(const StringPiece &x, int32_t pos) {
    // Clamping pos first keeps the remaining length from going negative; a pos past the end gives
    // an empty piece.
    pos = clamp(pos, 0, x.length_);
    ptr_ = x.ptr_ + pos;
    length_ = x.length_ - pos;
}

StringPiece::StringPiece(const StringPiece &x, int32_t pos, int32_t len) {
    pos = clamp(pos, 0, x.length_);
    ptr_ = x.ptr_ + pos;
    // For a piece of 5 bytes, pos 3 and len npos give the last 2.
    length_ = clamp(len, 0, x.length_ - pos);
}

void StringPiece::set(const char *str) {
    ptr_ = str;
    length_ = str == nullptr ? 0 : uprv_strlen(str);
}

void StringPiece::remove_prefix(int32_t n) {
    // A negative n changes nothing.
    if (n >= 0) {
        n = n > length_ ? length_ : n;
        ptr_ += n;
        length_ -= n;
    }
}

void StringPiece::remove_suffix(int32_t n) {
    if (n >= 0) {
        length_ -= n > length_ ? length_ : n;
    }
}

U_EXPORT UBool U_EXPORT2 operator==(const StringPiece &x, const StringPiece &y) {
    int32_t len = x.size();
    if (len != y.size()) {
        return FALSE;
    }
    // Empty pieces are equal whatever their pointers, and p[0] below needs at least one byte.
    if (len == 0) {
        return TRUE;
    }
    const char *p = x.data(), *q = y.data();
    if (p[0] != q[0]) {
        return FALSE;
    }
    // Pieces are often keys that share a prefix: compare from the end.
    for (int32_t i = len - 1; i > 0; --i) {
        if (p[i] != q[i]) {
            return FALSE;
        }
    }
    return TRUE;
}

U_NAMESPACE_END
