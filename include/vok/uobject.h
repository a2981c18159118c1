/**
 * @file
 * vok: roots of the class tree. Every library object lives in memory from
 * the library allocator, and every concrete class answers its class identity.
 */
#ifndef VOK_UOBJECT_H
#define VOK_UOBJECT_H

#include "vok/utypes.h"

#ifdef __cplusplus

#include <new>

U_NAMESPACE_BEGIN

/** The address of a class-private static byte; equal addresses mean equal classes. */
typedef void *UClassID;

/** No data and no virtual functions: routes new and delete through the library allocator. */
class U_COMMON_API UMemory {
public:
    /** Allocates with the library allocator; null when it fails (no exception). */
    static void *operator new(size_t size) noexcept;
    /** Allocates an array with the library allocator; null when it fails. */
    static void *operator new[](size_t size) noexcept;
    /** Releases to the library allocator. */
    static void operator delete(void *p) noexcept;
    /** Releases an array to the library allocator. */
    static void operator delete[](void *p) noexcept;
    /** Placement forms. */
    static void *operator new(size_t, void *where) noexcept { return where; }
    static void operator delete(void *, void *) noexcept {}
};

/** The root of the polymorphic classes: a virtual destructor and a class identity. */
class U_COMMON_API UObject : public UMemory {
public:
    virtual ~UObject();
    /** The identity of the object's concrete class (its getStaticClassID()). */
    virtual UClassID getDynamicClassID() const = 0;
};

U_NAMESPACE_END

/** Declares the identity functions of a concrete class. */
#define UOBJECT_DECLARE_RTTI()                                                     \
public:                                                                            \
    static UClassID getStaticClassID();                                            \
    virtual UClassID getDynamicClassID() const override;

/** Defines them, in the class's own source file. */
#define UOBJECT_DEFINE_RTTI_IMPLEMENTATION(myClass)                                \
    UClassID myClass::getStaticClassID() {                                         \
        static char classID = 0;                                                   \
        return (UClassID)&classID;                                                 \
    }                                                                              \
    UClassID myClass::getDynamicClassID() const { return myClass::getStaticClassID(); }

#endif /* __cplusplus */

#endif
