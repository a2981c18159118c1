// Loads arbitrary bytes as a trie dictionary and, when they are accepted,
// looks words up, lists some of them, divides Thai text with a Thai engine on
// them and swaps the item. The built Thai and Khmer dictionaries are the seeds.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "breaks/dictbe.h"
#include "breaks/triedict.h"
#include "containers/uvector.h"
#include "data/udataswp.h"
#include "fuzz_check.h"
#include "fuzz_data_files.h"
#include "vok/strenum.h"
#include "vok/unistr.h"
#include "vok/utext.h"

using namespace vok_48_48_qmx;

namespace {

// Looks up every suffix of the text; the results stay within the text.
void lookUp(const TrieWordDictionary &dict, const UChar *text, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    UText *ut = utext_openUChars(nullptr, text, length, &status);
    for (int32_t start = 0; start < length; ++start) {
        utext_setNativeIndex(ut, start);
        int32_t lengths[20];
        int count = -1;
        int32_t consumed = dict.matches(ut, length - start, lengths, count, 20);
        require(consumed >= 0 && consumed <= length - start && count >= 0 && count <= 20);
        require(utext_getNativeIndex(ut) == start + consumed);
        for (int k = 0; k < count; ++k) require(lengths[k] <= consumed && (k == 0 || lengths[k] > lengths[k - 1]));
    }
    utext_close(ut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1 << 20)) return 0;
    // Seeds are whole items: skip the header when there is one, as the loader does.
    ItemBody body(data, size);
    const int32_t length = body.length;

    UErrorCode status = U_ZERO_ERROR;
    CompactTrieDictionary dict(body.aligned.data(), length, status);
    require(U_FAILURE(status) == (dict.data() == nullptr));
    if (U_SUCCESS(status)) {
        require(dict.dataSize() <= (uint32_t)length);
        static const UChar kThai[] = u"\u0e01\u0e32\u0e23\u0e17\u0e14\u0e2a\u0e2d\u0e1a\u0e20\u0e32\u0e29\u0e32"
                                     u"\u0e44\u0e17\u0e22\u0e46\u0e2f\u0e48\u0e01\u0e01\u0e01\u0e01";
        lookUp(dict, kThai, (int32_t)(sizeof(kThai) / sizeof(UChar) - 1));
        // Words of the dictionary: their code units are what it matches.
        StringEnumeration *words = dict.openWords(status);
        int32_t listed = 0;
        for (const UnicodeString *w; listed < 2000 && (w = words->snext(status)) != nullptr; ++listed) {
            UText *ut = utext_openConstUnicodeString(nullptr, w, &status);
            int32_t lengths[20];
            int count = 0;
            require(dict.matches(ut, w->length(), lengths, count, 20) == w->length());
            require(count > 0 && (count == 20 || lengths[count - 1] == w->length()));
            utext_close(ut);
        }
        delete words;
        // A Thai engine on the same trie (the engine owns a second view of it).
        CompactTrieDictionary *view = new CompactTrieDictionary(body.aligned.data(), length, status);
        ThaiBreakEngine engine(view, status);
        UText *ut = utext_openUChars(nullptr, kThai, -1, &status);
        UStack breaks(status);
        int32_t n = engine.findBreaks(ut, 0, 22, FALSE, 1, breaks);
        require(U_FAILURE(status) || (n >= 0 && breaks.size() <= 22));
        for (int32_t i = 0; i < breaks.size(); ++i) require(breaks.elementAti(i) > 0 && breaks.elementAti(i) < 22);
        utext_close(ut);
    }
    // The swapper reads the same bytes with a header of its own making.
    if (body.headerSize > 0) checkSwapStaysInItem(triedict_swap, data, size);
    return 0;
}
