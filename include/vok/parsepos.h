/**
 * @file
 * vok: ParsePosition, the current index of a parse and the index where it
 * failed (-1 while there is no error).
 */
#ifndef VOK_PARSEPOS_H
#define VOK_PARSEPOS_H

#include "vok/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** Where a parser starts and stops (index), and where it failed (errorIndex, -1 for none). */
class U_COMMON_API ParsePosition : public UObject {
public:
    /** Index 0, no error. */
    ParsePosition() : index(0), errorIndex(-1) {}
    /** Index newIndex, no error. */
    explicit ParsePosition(int32_t newIndex) : index(newIndex), errorIndex(-1) {}
    ParsePosition(const ParsePosition &copy) = default;
    virtual ~ParsePosition();
    ParsePosition &operator=(const ParsePosition &copy) = default;

    /** Same index and error index. */
    UBool operator==(const ParsePosition &that) const {
        return index == that.index && errorIndex == that.errorIndex;
    }
    UBool operator!=(const ParsePosition &that) const { return !operator==(that); }

    /** A heap copy; null when allocation fails. */
    ParsePosition *clone() const;

    /** The index: where parsing starts, and after parsing where it ended. */
    int32_t getIndex() const { return index; }
    /** Sets the index. */
    void setIndex(int32_t offset) { index = offset; }
    /** Where parsing failed; -1 when it did not. */
    int32_t getErrorIndex() const { return errorIndex; }
    /** Sets the error index. */
    void setErrorIndex(int32_t ei) { errorIndex = ei; }

    UOBJECT_DECLARE_RTTI()

private:
    int32_t index;
    int32_t errorIndex;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
