// Tracing hooks and the trace formatter.

#include "foundation/utracimp.h"

#include <mutex>

// Delivers trace events to application callbacks and offers a formatter that turns their format
// strings and arguments into text. The entry, exit and data calls copy the callbacks with their
// context under one lock, release it and then call out, so the callback decides what becomes of
// the event. A callback can pass the format and va_list it receives to utrace_vformat, which
// writes through a TraceOutput that stores what fits and goes on counting. The trace level is a
// separate atomic value; the event calls do not test it themselves.
U_CDECL_BEGIN
U_EXPORT int32_t utrace_level = UTRACE_ERROR;
U_CDECL_END

namespace {

// The callbacks and their context change together; readers take a consistent
// copy under this lock, so installing callbacks while others trace is safe.
std::mutex gTraceLock;
const void *gTraceContext = nullptr;
UTraceEntry *pTraceEntryFunc = nullptr;
UTraceExit *pTraceExitFunc = nullptr;
UTraceData *pTraceDataFunc = nullptr;

struct TraceHooks {
    const void *context;
    UTraceEntry *entry;
    UTraceExit *exit;
    UTraceData *data;
};

// The lock is released before a callback runs, so a callback may itself replace the hooks without
// deadlock. It also means that a thread holding an earlier copy can still call the old function,
// whose context must remain valid until then.
TraceHooks currentHooks() {
    std::lock_guard<std::mutex> guard(gTraceLock);
    return {gTraceContext, pTraceEntryFunc, pTraceExitFunc, pTraceDataFunc};
}

// Expanded by utrace_vformat, %d gives eight hex digits, not decimal: value 10 with status 0 reads
// "Returns 0000000a.  Status = 00000000."
const char gExitFmt[] = "Returns.";
const char gExitFmtValue[] = "Returns %d.";
const char gExitFmtStatus[] = "Returns.  Status = %d.";
const char gExitFmtValueStatus[] = "Returns %d.  Status = %d.";
const char gExitFmtPtrStatus[] = "Returns %p.  Status = %d.";

const char gHexChars[] = "0123456789abcdef";

// Each table is indexed by the function number minus the start of its range, so the order of the
// names must follow the numbering.
const char *const trFnName[] = {"u_init", "u_cleanup", nullptr};
const char *const trConvNames[] = {
    "ucnv_open", "ucnv_openPackage", "ucnv_openAlgorithmic", "ucnv_clone",
    "ucnv_close", "ucnv_flushCache", "ucnv_load", "ucnv_unload", nullptr};
const char *const trCollNames[] = {
    "ucol_open", "ucol_close", "ucol_strcoll", "ucol_getSortKey",
    "ucol_getLocale", "ucol_nextSortKeyPart", "ucol_strcollIter", nullptr};

const char kBogusFunctionName[] = "[BOGUS Trace Function Number]";

// Output into a caller buffer of `capacity` bytes; `index` counts what would
// be written with unlimited room.
struct TraceOutput {
    char *buffer;
    int32_t index;
    int32_t capacity;
    int32_t indent;

    void put(char c, int32_t indentation) {
        // Indentation goes before the first character and before one that follows a newline in the
        // buffer. Past the capacity the previous character is not there to inspect, so the spaces
        // are counted at the newline itself. The capacity test must precede the read of
        // buffer[index - 1].
        if (indentation > 0 &&
            (index == 0 ||
             (c != '\n' && c != 0 && index < capacity && buffer[index - 1] == '\n') ||
             (c == '\n' && index >= capacity))) {
            for (int32_t i = 0; i < indentation; ++i) {
                if (index < capacity) {
                    buffer[index] = ' ';
                }
                ++index;
            }
        }
        if (index < capacity) {
            buffer[index] = c;
        }
        // A NUL is stored but not counted, so the next character overwrites it.
        if (c != 0) {
            ++index;
        }
    }
    void put(char c) { put(c, indent); }

    // Digits from the most significant nibble, without indentation.
    void hex(uint64_t value, int32_t digits) {
        // With value 0x1f and 4 digits the shifts are 12, 8, 4 and 0, giving "001f".
        for (int32_t shift = digits * 4 - 4; shift >= 0; shift -= 4) {
            put(gHexChars[(value >> shift) & 0xf], 0);
        }
    }

    // Sixteen digits whatever the platform's pointer size; null prints as sixteen zeros.
    void pointer(const void *p) { hex((uint64_t)(uintptr_t)p, 16); }

    // The characters and the terminating NUL (which does not advance).
    void string(const char *s) {
        if (s == nullptr) {
            s = "*NULL*";
        }
        do {
            put(*s);
        } while (*s++ != 0);
    }

    // Each code unit as four hex digits and a space; length -1 runs up to and
    // including the terminating zero unit.
    void ustring(const UChar *s, int32_t length) {
        if (s == nullptr) {
            string("*NULL*");
            return;
        }
        for (int32_t i = 0; length < 0 || i < length; ++i) {
            hex(s[i], 4);
            put(' ');
            if (length < 0 && s[i] == 0) {
                break;
            }
        }
    }

    // Prints the elements and then the length in brackets: type 'h' with {0x41, 0x42} and length 2
    // gives "0041 0042 [00000002]". Length -1 means that a zero element ends the array. With
    // length 0 or below -1 only the bracketed length appears.
    void vector(char type, const void *array, int32_t length) {
        if (array == nullptr) {
            // The length still follows, so a null array stays distinguishable from an empty one.
            string("*NULL* ");
        } else if (length > 0 || length == -1) {
            for (int32_t i = 0; length == -1 || i < length; ++i) {
                bool zero;
                switch (type) {
                case 'b': {
                    uint8_t v = ((const uint8_t *)array)[i];
                    hex(v, 2), put(' ');
                    zero = v == 0;
                    break;
                }
                case 'h': {
                    uint16_t v = ((const uint16_t *)array)[i];
                    hex(v, 4), put(' ');
                    zero = v == 0;
                    break;
                }
                case 'd': {
                    uint32_t v = ((const uint32_t *)array)[i];
                    hex(v, 8), put(' ');
                    zero = v == 0;
                    break;
                }
                case 'l': {
                    uint64_t v = ((const uint64_t *)array)[i];
                    hex(v, 16), put(' ');
                    zero = v == 0;
                    break;
                }
                case 'p': {
                    const void *v = ((const void *const *)array)[i];
                    pointer(v);
                    zero = v == nullptr;
                    break;
                }
                case 's': {
                    const char *v = ((const char *const *)array)[i];
                    // The newline takes the place of the NUL that string() leaves behind.
                    string(v), put('\n');
                    zero = v == nullptr;
                    break;
                }
                case 'S': {
                    const UChar *v = ((const UChar *const *)array)[i];
                    ustring(v, -1), put('\n');
                    zero = v == nullptr;
                    break;
                }
                case 'c': {
                    char v = ((const char *)array)[i];
                    put(v);
                    zero = v == 0;
                    break;
                }
                // Setting zero ends an open-ended array, and moving i to the end stops a counted
                // one, so neither loops over elements of unknown size.
                default:
                    // Unknown element type: nothing to print for the elements.
                    zero = true;
                    i = length;
                    break;
                }
                // Tested after printing, so the terminating element is part of the output. In a
                // counted array zeros are ordinary elements.
                if (length == -1 && zero) {
                    break;
                }
            }
        }
        put('[');
        // Length -1 appears as ffffffff.
        hex((uint32_t)length, 8);
        put(']');
    }
};

}  // namespace

U_CAPI void U_EXPORT2 utrace_setFunctions(const void *context, UTraceEntry *e, UTraceExit *x,
                                          UTraceData *d) {
    std::lock_guard<std::mutex> guard(gTraceLock);
    gTraceContext = context;
    pTraceEntryFunc = e;
    pTraceExitFunc = x;
    pTraceDataFunc = d;
}

U_CAPI void U_EXPORT2 utrace_getFunctions(const void **context, UTraceEntry **e,
                                          UTraceExit **x, UTraceData **d) {
    // One copy serves all four results, so they belong to the same utrace_setFunctions call. A
    // null argument skips that result.
    TraceHooks hooks = currentHooks();
    if (context != nullptr) *context = hooks.context;
    if (e != nullptr) *e = hooks.entry;
    if (x != nullptr) *x = hooks.exit;
    if (d != nullptr) *d = hooks.data;
}

// Values outside UTRACE_OFF to UTRACE_VERBOSE are clamped to the nearer end. Relaxed order is
// enough because the level publishes no other data; the hooks have their own lock.
U_CAPI void U_EXPORT2 utrace_setLevel(int32_t traceLevel) {
    if (traceLevel < UTRACE_OFF) {
        traceLevel = UTRACE_OFF;
    } else if (traceLevel > UTRACE_VERBOSE) {
        traceLevel = UTRACE_VERBOSE;
    }
    __atomic_store_n(&utrace_level, traceLevel, __ATOMIC_RELAXED);
}

U_CAPI int32_t U_EXPORT2 utrace_getLevel(void) {
    return __atomic_load_n(&utrace_level, __ATOMIC_RELAXED);
}

U_CAPI void U_EXPORT2 utrace_entry(int32_t fnNumber) {
    TraceHooks hooks = currentHooks();
    if (hooks.entry != nullptr) {
        hooks.entry(hooks.context, fnNumber);
    }
}

// The variable arguments must match returnType: the value first, if there is one, then the status.
// They reach the callback unread, together with the format that describes them.
U_CAPI void U_EXPORT2 utrace_exit(int32_t fnNumber, int32_t returnType, ...) {
    TraceHooks hooks = currentHooks();
    if (hooks.exit == nullptr) {
        return;
    }
    const char *fmt;
    switch (returnType) {
    case UTRACE_EXITV_I32: fmt = gExitFmtValue; break;
    case UTRACE_EXITV_STATUS: fmt = gExitFmtStatus; break;
    case UTRACE_EXITV_STATUS | UTRACE_EXITV_I32: fmt = gExitFmtValueStatus; break;
    case UTRACE_EXITV_STATUS | UTRACE_EXITV_PTR: fmt = gExitFmtPtrStatus; break;
    // Also taken for a pointer without a status, so that value is not printed.
    default: fmt = gExitFmt; break;
    }
    va_list args;
    va_start(args, returnType);
    hooks.exit(hooks.context, fnNumber, fmt, args);
    va_end(args);
}

U_CAPI void U_EXPORT2 utrace_data(int32_t fnNumber, int32_t level, const char *fmt, ...) {
    TraceHooks hooks = currentHooks();
    if (hooks.data == nullptr) {
        return;
    }
    va_list args;
    va_start(args, fmt);
    hooks.data(hooks.context, fnNumber, level, fmt, args);
    va_end(args);
}

U_CAPI int32_t U_EXPORT2 utrace_vformat(char *outBuf, int32_t capacity, int32_t indent,
                                        const char *fmt, va_list args) {
    // Capacity 0 turns the call into a pure measurement: no byte is stored and a null buffer is
    // not touched.
    if (outBuf == nullptr || capacity < 0) {
        capacity = 0;
    }
    TraceOutput out = {outBuf, 0, capacity, indent};
    for (int32_t i = 0;; ++i) {
        char c = fmt[i];
        if (c == 0) {
            out.put(0);
            break;
        }
        if (c != '%') {
            out.put(c);
            continue;
        }
        char conversion = fmt[++i];
        switch (conversion) {
        case 0:
            // A lone "%" at the end of the format.
            out.put('%');
            // Steps back so that the loop's increment lands on the NUL again and ends the format
            // normally.
            --i;
            break;
        // A char travels through variable arguments as an int.
        case 'c': out.put((char)va_arg(args, int)); break;
        case 's': {
            const char *s = va_arg(args, const char *);
            if (s == nullptr) {
                s = "*NULL*";
            }
            // Copies without the NUL, since more text may follow.
            while (*s != 0) {
                out.put(*s++);
            }
            break;
        }
        case 'S': {
            const UChar *s = va_arg(args, const UChar *);
            // %S takes two arguments, the pointer and then the length. They are fetched in
            // separate statements because the evaluation order of function arguments is not fixed.
            int32_t length = va_arg(args, int32_t);
            out.ustring(s, length);
            break;
        }
        // Narrowing drops the sign extension: -1 prints as "ff" here and as "ffff" under %h.
        case 'b': out.hex((uint8_t)va_arg(args, int32_t), 2); break;
        case 'h': out.hex((uint16_t)va_arg(args, int32_t), 4); break;
        case 'd': out.hex((uint32_t)va_arg(args, int32_t), 8); break;
        case 'l': out.hex((uint64_t)va_arg(args, int64_t), 16); break;
        case 'p': out.pointer(va_arg(args, const void *)); break;
        case 'v': {
            char type = fmt[i + 1];
            // The element type follows the v, as in "%vh". If the format ends there, i stays put
            // so that the loop still meets the NUL.
            if (type != 0) {
                ++i;
            }
            const void *array = va_arg(args, const void *);
            int32_t length = va_arg(args, int32_t);
            out.vector(type, array, length);
            break;
        }
        default:
            // Makes "%%" print one percent sign. Another unknown letter is printed without its
            // percent sign and consumes no argument.
            out.put(conversion);
            break;
        }
    }
    // The count includes the NUL. A result above capacity means that the NUL did not fit: ten
    // characters with capacity 10 return 11 and leave the buffer unterminated.
    return out.index + 1;
}

U_CAPI int32_t U_EXPORT2 utrace_format(char *outBuf, int32_t capacity, int32_t indent,
                                       const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int32_t length = utrace_vformat(outBuf, capacity, indent, fmt, args);
    va_end(args);
    return length;
}

U_CAPI const char *U_EXPORT2 utrace_functionName(int32_t fnNumber) {
    if (UTRACE_FUNCTION_START <= fnNumber && fnNumber < UTRACE_FUNCTION_LIMIT) {
        return trFnName[fnNumber - UTRACE_FUNCTION_START];
    }
    if (UTRACE_CONVERSION_START <= fnNumber && fnNumber < UTRACE_CONVERSION_LIMIT) {
        return trConvNames[fnNumber - UTRACE_CONVERSION_START];
    }
    // The collation table names 8192..8198; 8199 has no name of its own.
    if (UTRACE_COLLATION_START <= fnNumber && fnNumber < UTRACE_UCOL_OPEN_FROM_SHORT_STRING) {
        return trCollNames[fnNumber - UTRACE_COLLATION_START];
    }
    return kBogusFunctionName;
}

U_CAPI UBool U_EXPORT2 utrace_cleanup(void) {
    utrace_setFunctions(nullptr, nullptr, nullptr, nullptr);
    // The level ends at UTRACE_OFF, not at the UTRACE_ERROR it has at load time.
    utrace_setLevel(UTRACE_OFF);
    return TRUE;
}
