/**
 * @file
 * vok: platform, compiler and linkage definitions shared by every public header.
 * This header compiles as C99 and as C++.
 */
#ifndef VOK_PLATFORM_H
#define VOK_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

/** Library version, and the suffix that every exported plain name carries. */
#define U_VOK_VERSION_MAJOR_NUM 4
#define U_VOK_VERSION_MINOR_NUM 8
#define U_VOK_VERSION_PATCHLEVEL_NUM 0
#define U_VOK_VERSION "4.8"
#define U_VOK_VERSION_SHORT "48"
#define U_VOK_RENAME_SUFFIX _48_48_qmx
#define U_VOK_NAMESPACE vok_48_48_qmx

/** Linux x86-64: little-endian, ASCII family, 32-bit wchar_t. */
#define U_IS_BIG_ENDIAN 0
#define U_ASCII_FAMILY 0
#define U_EBCDIC_FAMILY 1
#define U_CHARSET_FAMILY U_ASCII_FAMILY
#define U_SIZEOF_UCHAR 2
#define U_SIZEOF_WCHAR_T 4

/** Symbol visibility: the library builds with hidden visibility by default. */
#define U_EXPORT __attribute__((visibility("default")))
#define U_EXPORT2
#define U_CALLCONV

#ifdef __cplusplus
#define U_CFUNC extern "C"
#define U_CDECL_BEGIN extern "C" {
#define U_CDECL_END }
#else
#define U_CFUNC extern
#define U_CDECL_BEGIN
#define U_CDECL_END
#endif

/** Declares an exported plain function or variable. */
#define U_CAPI U_CFUNC U_EXPORT
/** Marks an exported class. */
#define U_COMMON_API U_EXPORT

#ifdef __cplusplus
#define U_NAMESPACE_BEGIN namespace vok_48_48_qmx {
#define U_NAMESPACE_END }
#define U_NAMESPACE_USE using namespace vok_48_48_qmx;
#define U_NAMESPACE_QUALIFIER vok_48_48_qmx::
namespace vok_48_48_qmx {}
/** Short alias for application code. */
namespace vok = vok_48_48_qmx;
#endif

/** Basic types. */
typedef int8_t UBool;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#ifdef __cplusplus
typedef char16_t UChar;
#else
typedef uint16_t UChar;
#endif
typedef int32_t UChar32;
typedef double UDate; /**< milliseconds since 1970-01-01 UTC */

#define U_SENTINEL (-1)

/** Number of elements of a fixed-size array. */
#define U_ARRAY_LENGTH(array) ((int32_t)(sizeof(array) / sizeof((array)[0])))

#endif
