/**
 * @file
 * vok: a small holder of one status code for C++ callers.
 */
#ifndef VOK_ERRORCODE_H
#define VOK_ERRORCODE_H

#include "vok/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class U_COMMON_API ErrorCode : public UMemory {
public:
    ErrorCode() : errorCode(U_ZERO_ERROR) {}
    virtual ~ErrorCode();

    operator UErrorCode &() { return errorCode; }
    operator UErrorCode *() { return &errorCode; }
    UBool isSuccess() const { return U_SUCCESS(errorCode); }
    UBool isFailure() const { return U_FAILURE(errorCode); }
    UErrorCode get() const { return errorCode; }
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

#endif /**< __cplusplus */

#endif
