// Script runs: UTF-16 text split into runs of one script, where common and
// inherited characters join the run around them and a closing bracket takes
// the script of its opening bracket.
#include "foundation/cmemory.h"
#include "vok/uscript.h"
#include "vok/utf16.h"

namespace {

// Walks UTF-16 text from front to back and hands out one run per uscript_nextRun call, each
// starting where the last one ended. Common and inherited characters fit any run, and the first
// character with a script of its own decides the run's script. Opening brackets go on a ring of 32
// entries that is kept between calls, so a closing bracket can return to the script from before an
// embedded run. Latin a, "(", Cyrillic be, ")" thus gives [0,2) Latin, [2,3) Cyrillic and [3,4)
// Latin.
constexpr int32_t kParenStackDepth = 32;

// Opening and closing characters of each pair, ascending: even index opens, odd closes.
const UChar32 kPairedChars[] = {
    0x0028, 0x0029, 0x003C, 0x003E, 0x005B, 0x005D, 0x007B, 0x007D, 0x00AB, 0x00BB, 0x2018, 0x2019,
    0x201C, 0x201D, 0x2039, 0x203A, 0x3008, 0x3009, 0x300A, 0x300B, 0x300C, 0x300D, 0x300E, 0x300F,
    0x3010, 0x3011, 0x3014, 0x3015, 0x3016, 0x3017, 0x3018, 0x3019, 0x301A, 0x301B};

int32_t pairIndex(UChar32 c) {
    // Binary search over 34 entries: the probes 16 to 1 add up to 31, so the start at 2 is needed
    // to reach index 33. For 0x005D the index goes 2, 4, 5 and 5 is returned. A change of the
    // table's size must change the start or the probes too.
    int32_t index = c >= kPairedChars[2] ? 2 : 0;
    for (int32_t probe = 16; probe > 0; probe >>= 1) {
        if (c >= kPairedChars[index + probe]) index += probe;
    }
    return kPairedChars[index] == c ? index : -1;
}

bool sameScript(int32_t a, int32_t b) {
    return a <= USCRIPT_INHERITED || b <= USCRIPT_INHERITED || a == b;
}

struct ParenStackEntry {
    int32_t pairIndex;
    UScriptCode scriptCode;
};

}  // namespace

struct UScriptRunState {
    int32_t textLength;
    const UChar *text;
    int32_t runStart;
    int32_t runLimit;
    UScriptCode runScript;
    ParenStackEntry parenStack[kParenStackDepth];
    int32_t parenTop;
    // Live entries, capped at the stack depth once old ones are overwritten.
    int32_t pushCount;
    // Topmost entries pushed during the current run; never more than pushCount.
    int32_t fixupCount;
};

namespace {

// Adding the depth first keeps the remainder from going negative: -1 becomes 31.
int32_t wrap(int32_t index) { return (index + kParenStackDepth) % kParenStackDepth; }

// The stack wraps: deeper nesting overwrites the oldest entries.
void push(UScriptRun *run, int32_t pair, UScriptCode script) {
    if (run->pushCount < kParenStackDepth) ++run->pushCount;
    if (run->fixupCount < kParenStackDepth) ++run->fixupCount;
    run->parenTop = wrap(run->parenTop + 1);
    run->parenStack[run->parenTop] = {pair, script};
}

void pop(UScriptRun *run) {
    if (run->pushCount <= 0) return;
    if (run->fixupCount > 0) --run->fixupCount;
    --run->pushCount;
    run->parenTop = wrap(run->parenTop - 1);
    if (run->pushCount == 0) run->parenTop = -1;
}

// Gives the entries pushed while the run's script was still open the script it now has.
void fixup(UScriptRun *run, UScriptCode script) {
    // Starts just below the oldest pending entry. With parenTop 0 and fixupCount 1 that is slot
    // 31, and the first step wraps to slot 0.
    int32_t index = wrap(run->parenTop - run->fixupCount);
    while (run->fixupCount > 0) {
        --run->fixupCount;
        index = wrap(index + 1);
        run->parenStack[index].scriptCode = script;
    }
}

}  // namespace

U_CAPI UScriptRun *U_EXPORT2 uscript_openRun(const UChar *src, int32_t length, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    // The memory is uninitialized; uscript_setRunText fills all fields but parenStack, which is
    // not read while pushCount is 0.
    UScriptRun *run = static_cast<UScriptRun *>(uprv_malloc(sizeof(UScriptRun)));
    if (run == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uscript_setRunText(run, src, length, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        uprv_free(run);
        return nullptr;
    }
    return run;
}

U_CAPI void U_EXPORT2 uscript_closeRun(UScriptRun *scriptRun) { uprv_free(scriptRun); }

U_CAPI void U_EXPORT2 uscript_resetRun(UScriptRun *scriptRun) {
    if (scriptRun == nullptr) return;
    scriptRun->runStart = 0;
    scriptRun->runLimit = 0;
    scriptRun->runScript = USCRIPT_INVALID_CODE;
    scriptRun->parenTop = -1;
    scriptRun->pushCount = 0;
    scriptRun->fixupCount = 0;
}

// Keeps the pointer and does not copy, so the text must outlive its use by the run. The length
// counts UTF-16 units, and a negative one is an error. On failure the previous text and position
// stay.
U_CAPI void U_EXPORT2 uscript_setRunText(UScriptRun *scriptRun, const UChar *src, int32_t length,
                                         UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    // An empty text may come with or without a pointer.
    if (scriptRun == nullptr || length < 0 || (src == nullptr && length != 0)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    scriptRun->textLength = length;
    scriptRun->text = src;
    uscript_resetRun(scriptRun);
}

U_CAPI UBool U_EXPORT2 uscript_nextRun(UScriptRun *scriptRun, int32_t *pRunStart, int32_t *pRunLimit,
                                       UScriptCode *pRunScript) {
    if (scriptRun == nullptr || scriptRun->runLimit >= scriptRun->textLength) return false;
    UScriptRun *run = scriptRun;
    // Entries from earlier runs already have their final script; only pushes from here on may need
    // a fixup.
    run->fixupCount = 0;
    run->runScript = USCRIPT_COMMON;
    run->runStart = run->runLimit;
    for (; run->runLimit < run->textLength; ++run->runLimit) {
        UChar32 c = run->text[run->runLimit];
        if (U16_IS_LEAD(c) && run->runLimit + 1 < run->textLength &&
            U16_IS_TRAIL(run->text[run->runLimit + 1])) {
            c = U16_GET_SUPPLEMENTARY(c, run->text[run->runLimit + 1]);
            ++run->runLimit;
        }
        UErrorCode errorCode = U_ZERO_ERROR;
        UScriptCode sc = uscript_getScript(c, &errorCode);
        int32_t pair = pairIndex(c);
        if (pair >= 0) {
            if ((pair & 1) == 0) {
                push(run, pair, run->runScript);
            } else {
                // Clearing the low bit gives the opener: "]" is 5, "[" is 4. Unclosed brackets
                // above the match are dropped, and a closing bracket without a match empties the
                // stack.
                int32_t opening = pair & ~1;
                while (run->pushCount > 0 && run->parenStack[run->parenTop].pairIndex != opening) pop(run);
                if (run->pushCount > 0) sc = run->parenStack[run->parenTop].scriptCode;
            }
        }
        if (!sameScript(run->runScript, sc)) {
            // A supplementary character ends the run before its lead surrogate.
            if (c >= 0x10000) --run->runLimit;
            break;
        }
        if (run->runScript <= USCRIPT_INHERITED && sc > USCRIPT_INHERITED) {
            run->runScript = sc;
            fixup(run, sc);
        }
        // Popped only once the bracket is accepted. If it ended the run above, the next call reads
        // it again and still needs the entry.
        if (pair >= 0 && (pair & 1) != 0) pop(run);
    }
    if (pRunStart != nullptr) *pRunStart = run->runStart;
    if (pRunLimit != nullptr) *pRunLimit = run->runLimit;
    if (pRunScript != nullptr) *pRunScript = run->runScript;
    return true;
}
