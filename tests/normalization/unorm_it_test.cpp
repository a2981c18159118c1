// The normalizing UCharIterator: long segments that outgrow its buffer, both
// directions, restoring states, and caller-provided state memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vok/unorm_it.h"

namespace {

// Drives a normalizing UCharIterator over UTF-16 strings and compares what it returns with
// hand-composed text. unorm_openIter supplies a state, unorm_setIter binds it to a source and a
// mode and returns the iterator, and unorm_closeIter ends it. readForward drains the iterator from
// its current position until next returns a negative value, so it leaves the position at the end
// of the text.
std::u16string readForward(UCharIterator *iter) {
    std::u16string out;
    for (UChar32 c; (c = iter->next(iter)) >= 0;) out.push_back((char16_t)c);
    return out;
}

TEST(NormalizingIterator, SegmentLongerThanTheBufferBothWays) {
    // One NFC segment of 1 + 250 units, then plain text.
    std::u16string text = u"a";
    for (int i = 0; i < 250; ++i) text += u"\u0301";
    text += u"xyz\u00C5";
    // Only the first acute composes with the a, and the other 249 stay as combining marks.
    // substr(2) drops the a and that one mark, so 255 source units become 254 expected ones.
    std::u16string want = u"\u00E1" + text.substr(2);
    UCharIterator source;
    uiter_setString(&source, text.data(), (int32_t)text.size());
    UErrorCode status = U_ZERO_ERROR;
    UNormIterator *uni = unorm_openIter(nullptr, 0, &status);
    UCharIterator *iter = unorm_setIter(uni, &source, UNORM_NFC, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(readForward(iter), want);
    std::u16string backward;
    // The forward read left the position at the end, so no move is needed. Units arrive last to
    // first, hence the insertion at the front.
    for (UChar32 c; (c = iter->previous(iter)) >= 0;) backward.insert(backward.begin(), (char16_t)c);
    EXPECT_EQ(backward, want);
    // From the end, backwards first.
    iter->move(iter, 0, UITER_LIMIT);
    backward.clear();
    for (UChar32 c; (c = iter->previous(iter)) >= 0;) backward.insert(backward.begin(), (char16_t)c);
    EXPECT_EQ(backward, want);
    unorm_closeIter(uni);
}

TEST(NormalizingIterator, StatesRestorePositions) {
    const std::u16string text = u"A\u030A\u0301bc\u1100\u1161d";
    UCharIterator source;
    uiter_setString(&source, text.data(), (int32_t)text.size());
    UErrorCode status = U_ZERO_ERROR;
    UNormIterator *uni = unorm_openIter(nullptr, 0, &status);
    UCharIterator *iter = unorm_setIter(uni, &source, UNORM_NFC, &status);
    // A, U+030A and U+0301 compose to the single unit U+01FA, so one next call uses up three
    // source units.
    EXPECT_EQ(iter->next(iter), 0x1FA);
    uint32_t state = iter->getState(iter);
    ASSERT_NE(state, UITER_NO_STATE);
    std::u16string rest = readForward(iter);
    EXPECT_EQ(rest, u"bc\uAC00d");
    // The position is at the end by now. Restoring the state must bring it back to just after
    // U+01FA, so the second read repeats the first.
    iter->setState(iter, state, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(readForward(iter), rest);
    iter->setState(iter, UITER_NO_STATE, &status);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    unorm_closeIter(uni);
}

TEST(NormalizingIterator, CallerMemory) {
    // Enough caller memory is used (and never freed); one byte too little is not.
    std::vector<uint64_t> block(UNORM_ITER_SIZE / 8);
    UErrorCode status = U_ZERO_ERROR;
    UNormIterator *inBlock = unorm_openIter(block.data(), UNORM_ITER_SIZE, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_GE((void *)inBlock, (void *)block.data());
    EXPECT_LT((void *)inBlock, (void *)(block.data() + block.size()));
    unorm_closeIter(inBlock);
    int32_t exact = 0;
    // Offers one more byte each time until the state lands at the start of the block; that first
    // size is the smallest one accepted.
    for (int32_t size = 1; size <= UNORM_ITER_SIZE && exact == 0; ++size) {
        UNormIterator *uni = unorm_openIter(block.data(), size, &status);
        if ((void *)uni == (void *)block.data()) exact = size;
        unorm_closeIter(uni);  // frees only heap states
    }
    ASSERT_GT(exact, 0);
    UNormIterator *heap = unorm_openIter(block.data(), exact - 1, &status);
    EXPECT_NE((void *)heap, (void *)block.data());
    unorm_closeIter(heap);
    // The status was never reset, so this also shows that falling back from memory that is too
    // small is no error.
    EXPECT_TRUE(U_SUCCESS(status));
}

TEST(NormalizingIterator, BadArguments) {
    UErrorCode status = U_ZERO_ERROR;
    UNormIterator *uni = unorm_openIter(nullptr, 0, &status);
    UCharIterator *iter = unorm_setIter(uni, nullptr, UNORM_NFC, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // Even after the error an iterator comes back, and it behaves as if it had no text.
    ASSERT_NE(iter, nullptr);
    EXPECT_FALSE(iter->hasNext(iter));
    status = U_ZERO_ERROR;
    UCharIterator source;
    uiter_setString(&source, u"a", 1);
    unorm_setIter(uni, &source, (UNormalizationMode)7, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    unorm_closeIter(uni);
    unorm_closeIter(nullptr);
}

}  // namespace
