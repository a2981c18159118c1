/**
 * @file
 * vok: a small holder of one status code for C++ callers.
 */
#ifndef VOK_ERRORCODE_H
#define VOK_ERRORCODE_H

#include "vok/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/**
 * Holds a UErrorCode and passes as one to library calls, so C++ code can
 * check it in one place; subclasses react to failures in reportFailure.
 */
class U_COMMON_API ErrorCode : public UMemory {
public:
    /** Holds U_ZERO_ERROR. */
    ErrorCode() : errorCode(U_ZERO_ERROR) {}
    virtual ~ErrorCode();

    /** The held code, for functions that take a UErrorCode reference. */
    operator UErrorCode &() { return errorCode; }
    /** The held code, for functions that take a UErrorCode pointer. */
    operator UErrorCode *() { return &errorCode; }
    /** Whether the held code is a success (warnings included). */
    UBool isSuccess() const { return U_SUCCESS(errorCode); }
    /** Whether the held code is a failure. */
    UBool isFailure() const { return U_FAILURE(errorCode); }
    /** The held code. */
    UErrorCode get() const { return errorCode; }
    /** Stores value. */
    void set(UErrorCode value) { errorCode = value; }

    /** Stores U_ZERO_ERROR and returns the code held before. */
    UErrorCode reset();
    /** Calls reportFailure() when the held code is a failure. */
    void assertSuccess() const;
    /** u_errorName() of the held code. */
    const char *errorName() const;

protected:
    UErrorCode errorCode;
    /** Subclasses react to a failure here; the base does nothing. */
    virtual void reportFailure() const;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
