// UEnumeration, StringEnumeration and its adapters, and UList.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alloc_hooks.h"
#include "containers/uenumimp.h"
#include "containers/ulist.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "vok/strenum.h"

using vok::StringEnumeration;
using vok::UnicodeString;
using vok::UStringEnumeration;
using vok::UClassID;

namespace {

// Covers string enumeration through the C record UEnumeration, the C++ class StringEnumeration and
// the linked UList, with the adapters between them. Calls on a record go through its function
// pointers, so tests can assemble records from their own functions and let the default functions
// convert between 16-bit and byte strings. Ownership runs downwards: closing a record releases the
// object or list it adopted, and a wrapper closes its record. Status is both input and output, so
// tests set it back to U_ZERO_ERROR after a provoked error.
std::u16string units(const UChar *s, int32_t length) { return std::u16string(s, length); }

TEST(UEnumeration, CharStringsEnumerationYieldsBothForms) {
    // The empty name in the middle is an item like the others and must not be taken for the end,
    // which is a null pointer.
    const char *const names[] = {"ab", "", "longer name"};
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration *en = uenum_openCharStringsEnumeration(names, 3, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(3, uenum_count(en, &status));
    // A value no call would return, so the check below proves that the length was written.
    int32_t length = -5;
    const UChar *u = uenum_unext(en, &length, &status);
    ASSERT_NE(nullptr, u);
    EXPECT_EQ(2, length);
    EXPECT_EQ(u"ab", units(u, 3).substr(0, 2));
    EXPECT_EQ(0, u[2]); // terminated
    // unext and next share one position: after "ab" came out in 16-bit form, the byte form
    // continues with the second name.
    EXPECT_STREQ("", uenum_next(en, &length, &status));
    EXPECT_EQ(0, length);
    EXPECT_STREQ("longer name", uenum_next(en, nullptr, &status));
    length = -5;
    // The end is reported as null with length 0 and a successful status; it is not an error.
    EXPECT_EQ(nullptr, uenum_unext(en, &length, &status));
    EXPECT_EQ(0, length);
    uenum_reset(en, &status);
    EXPECT_EQ(u"ab", std::u16string(uenum_unext(en, nullptr, &status)));
    EXPECT_TRUE(U_SUCCESS(status));
    uenum_close(en);
}

TEST(UEnumeration, CharStringsArgumentsAreChecked) {
    UErrorCode status = U_ZERO_ERROR;
    // A null array is valid when the count is 0 and gives an enumeration without items. A negative
    // count, or null with a count of 2, is an illegal argument.
    UEnumeration *empty = uenum_openCharStringsEnumeration(nullptr, 0, &status);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, uenum_count(empty, &status));
    EXPECT_EQ(nullptr, uenum_next(empty, nullptr, &status));
    EXPECT_TRUE(U_SUCCESS(status));
    uenum_close(empty);

    EXPECT_EQ(nullptr, uenum_openCharStringsEnumeration(nullptr, -1, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, uenum_openCharStringsEnumeration(nullptr, 2, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    // An error from an earlier call must come back unchanged and not be overwritten, even though
    // the arguments are valid.
    status = U_INVALID_FORMAT_ERROR;
    const char *const one[] = {"x"};
    EXPECT_EQ(nullptr, uenum_openCharStringsEnumeration(one, 1, &status));
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
}

TEST(UEnumeration, MissingFunctionsAndFailedStatus) {
    // A record with no functions at all: uenum_close frees it (and its buffer).
    UEnumeration *bare = (UEnumeration *)uprv_malloc(sizeof(UEnumeration));
    // Zeroing the record makes its function pointers null, so each call below has to notice the
    // gap and set U_UNSUPPORTED_ERROR.
    memset(bare, 0, sizeof(UEnumeration));
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(-1, uenum_count(bare, &status));
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, uenum_unext(bare, nullptr, &status));
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, uenum_next(bare, nullptr, &status));
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
    status = U_ZERO_ERROR;
    uenum_reset(bare, &status);
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
    status = U_ZERO_ERROR;
    // The two default functions lean on the opposite member of the pair: unextDefault needs next,
    // and nextDefault needs the 16-bit function. With both missing there is nothing to convert.
    EXPECT_EQ(nullptr, uenum_unextDefault(bare, nullptr, &status));
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, uenum_nextDefault(bare, nullptr, &status));
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
    bare->baseContext = uprv_malloc(16);
    uenum_close(bare); // ASan reports a leak if the buffer is not freed

    EXPECT_EQ(-1, uenum_count(nullptr, &status));
    uenum_close(nullptr);
    const char *const names[] = {"a"};
    status = U_ZERO_ERROR;
    UEnumeration *en = uenum_openCharStringsEnumeration(names, 1, &status);
    UErrorCode failed = U_ILLEGAL_ARGUMENT_ERROR;
    // A failed status makes count return -1 and next return null, though the enumeration itself is
    // in order.
    EXPECT_EQ(-1, uenum_count(en, &failed));
    EXPECT_EQ(nullptr, uenum_next(en, nullptr, &failed));
    EXPECT_STREQ("a", uenum_next(en, nullptr, &status)); // the failed call did not advance
    uenum_close(en);
}

// A UTF-16-only enumeration, to exercise uenum_nextDefault and buffer growth.
struct UnitsContext {
    std::vector<std::u16string> items;
    // Position of the next item. It is kept here because the record carries just a pointer to the
    // context.
    size_t index = 0;
};

// Returns a pointer into the stored string, which stays valid since items is not changed while
// enumerating. The position moves on with each item, and length must point to a real integer
// because it is written without a test.
const UChar *U_CALLCONV unitsNext(UEnumeration *en, int32_t *length, UErrorCode *) {
    UnitsContext *c = (UnitsContext *)en->context;
    if (c->index >= c->items.size()) {
        *length = 0;
        return nullptr;
    }
    const std::u16string &s = c->items[c->index++];
    *length = (int32_t)s.size();
    return s.c_str();
}

TEST(UEnumeration, NextDefaultConvertsAndGrowsItsBuffer) {
    UnitsContext context;
    context.items = {u"short", std::u16string(300, u'x'), u"ok"};
    // The record comes from uprv_malloc because uenum_close frees it. Its close slot is null, so
    // the context on the stack stays with the test and must outlive the record.
    UEnumeration *en = (UEnumeration *)uprv_malloc(sizeof(UEnumeration));
    *en = UEnumeration{nullptr, &context, nullptr, nullptr, unitsNext, uenum_nextDefault, nullptr};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    EXPECT_STREQ("short", uenum_next(en, &length, &status));
    EXPECT_EQ(5, length);
    // 300 characters force the conversion buffer to grow. The short "ok" that follows must then be
    // terminated at its own length, with no leftover x behind it.
    EXPECT_EQ(std::string(300, 'x'), uenum_next(en, nullptr, &status));
    EXPECT_STREQ("ok", uenum_next(en, &length, &status));
    EXPECT_EQ(nullptr, uenum_next(en, &length, &status));
    EXPECT_TRUE(U_SUCCESS(status));
    uenum_close(en);
}

// A small StringEnumeration over fixed byte strings, built on setChars.
class Names : public StringEnumeration {
public:
    explicit Names(std::vector<std::string> n) : names(std::move(n)) {}
    // The total number of names, whatever the current position.
    int32_t count(UErrorCode &) const override { return (int32_t)names.size(); }
    // The one source of items: the inherited next and unext obtain theirs through it. setChars
    // puts the bytes into the string held by the base class, and null marks the end without
    // setting an error.
    const UnicodeString *snext(UErrorCode &status) override {
        if (index >= names.size()) {
            return nullptr;
        }
        const std::string &s = names[index++];
        return setChars(s.c_str(), (int32_t)s.size(), status);
    }
    void reset(UErrorCode &) override { index = 0; }
    UOBJECT_DECLARE_RTTI()
    static int destroyed;
    // Counts every Names that dies, including those on the stack, so a test must clear the counter
    // before relying on it.
    ~Names() override { ++destroyed; }

private:
    std::vector<std::string> names;
    size_t index = 0;
};
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Names)
int Names::destroyed = 0;

TEST(StringEnumeration, DefaultsGrowTheByteBufferAndTerminate) {
    std::string longName(100, 'n');
    Names names({"alpha", longName, "z"});
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    EXPECT_STREQ("alpha", names.next(&length, status));
    EXPECT_EQ(5, length);
    EXPECT_EQ(longName, names.next(&length, status)); // past the 32-byte inline buffer
    EXPECT_EQ(100, length);
    const UChar *u = names.unext(&length, status);
    ASSERT_NE(nullptr, u);
    EXPECT_EQ(std::u16string(u"z"), std::u16string(u));
    EXPECT_EQ(nullptr, names.next(&length, status));
    EXPECT_TRUE(U_SUCCESS(status));
    Names other({});
    // The two hold different names and stand at different positions, yet compare equal: the
    // inherited operator does not look at the items.
    EXPECT_TRUE(names == other);
    // Names does not override clone, and the inherited one returns null instead of a copy.
    EXPECT_EQ(nullptr, names.clone());
}

TEST(StringEnumeration, AdaptersInBothDirections) {
    Names other({});
    // Objects from other tests may have raised the counter. The local "other" lives until the test
    // ends, so it adds nothing to the counts checked below.
    Names::destroyed = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The record adopts the new object, so the test must not delete it.
    UEnumeration *en = uenum_openFromStringEnumeration(new Names({"one", "two"}), &status);
    ASSERT_NE(nullptr, en);
    EXPECT_EQ(2, uenum_count(en, &status));
    int32_t length = 0;
    EXPECT_STREQ("one", uenum_next(en, &length, &status));
    EXPECT_EQ(3, length);
    EXPECT_EQ(std::u16string(u"two"), std::u16string(uenum_unext(en, &length, &status)));
    // "one" and "two" have been consumed; without the reset the wrapper would start at the end.
    uenum_reset(en, &status);
    // And back: the record wrapped as a StringEnumeration.
    {
        // The wrapper takes over the record. When the block ends it closes the record, which
        // deletes the Names inside, so en must not be used or closed afterwards.
        UStringEnumeration wrapper(en);
        EXPECT_EQ(2, wrapper.count(status));
        const UnicodeString *s = wrapper.snext(status);
        ASSERT_NE(nullptr, s);
        EXPECT_TRUE(*s == UnicodeString("one", -1, UnicodeString::kInvariant));
        // Objects of different classes are unequal, whatever they enumerate.
        EXPECT_FALSE(wrapper == other);
        wrapper.snext(status);
        EXPECT_EQ(nullptr, wrapper.snext(status));
    }
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(1, Names::destroyed); // closed with the wrapper

    // The adopted object is deleted on a failed status too.
    UErrorCode failed = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(nullptr, uenum_openFromStringEnumeration(new Names({}), &failed));
    // One object went with the wrapper and one with the refused call, hence 2.
    EXPECT_EQ(2, Names::destroyed);
    EXPECT_EQ(nullptr, uenum_openFromStringEnumeration(nullptr, &status));
}

TEST(UList, AddIterateAndEnumerate) {
    UErrorCode status = U_ZERO_ERROR;
    UList *list = ulist_createEmptyList(&status);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, ulist_getListSize(list));
    EXPECT_EQ(nullptr, ulist_getNext(list));
    ulist_addItemEndList(list, "b", FALSE, &status);
    // The flag says whether the list frees the item: TRUE for the heap copy, FALSE for literals,
    // which must not be freed.
    ulist_addItemEndList(list, uprv_strdup("c"), TRUE, &status);
    ulist_addItemBeginList(list, "a", FALSE, &status);
    ulist_addItemEndList(list, nullptr, FALSE, &status); // ignored
    ulist_addItemEndList(nullptr, "x", FALSE, &status);
    // "b", "c" and "a" count; the null item and the call on a null list do not.
    EXPECT_EQ(3, ulist_getListSize(list));
    EXPECT_TRUE(ulist_containsString(list, "c", 1));
    // The given length decides how much is compared: "cd" with length 1 is looked up as "c". An
    // empty string matches no item here.
    EXPECT_TRUE(ulist_containsString(list, "cd", 1));
    EXPECT_FALSE(ulist_containsString(list, "", 0));
    EXPECT_FALSE(ulist_containsString(nullptr, "a", 1));
    EXPECT_EQ(-1, ulist_getListSize(nullptr));

    // Moves the reading position to the head of the list. "a" was added last but at the front, so
    // the order read is a, b, c.
    ulist_resetList(list);
    std::string order;
    for (void *p; (p = ulist_getNext(list)) != nullptr;) {
        order += (const char *)p;
    }
    EXPECT_EQ("abc", order);

    // The list supplies byte strings, and the default function derives the 16-bit form from them.
    // With the list as context and its own close function in place, the record owns the list.
    UEnumeration *en = (UEnumeration *)uprv_malloc(sizeof(UEnumeration));
    *en = UEnumeration{nullptr,
                       list,
                       ulist_close_keyword_values_iterator,
                       ulist_count_keyword_values,
                       uenum_unextDefault,
                       ulist_next_keyword_value,
                       ulist_reset_keyword_values_iterator};
    EXPECT_EQ(list, ulist_getListFromEnum(en));
    EXPECT_EQ(3, uenum_count(en, &status));
    // The loop above ran the shared reading position to the end, so without this reset the first
    // call would return null.
    uenum_reset(en, &status);
    int32_t length = -1;
    EXPECT_STREQ("a", uenum_next(en, &length, &status));
    EXPECT_EQ(1, length);
    const UChar *u = uenum_unext(en, &length, &status);
    EXPECT_EQ(u'b', u[0]);
    EXPECT_EQ(1, length);
    EXPECT_STREQ("c", uenum_next(en, &length, &status));
    EXPECT_EQ(nullptr, uenum_next(en, &length, &status));
    EXPECT_EQ(0, length);
    EXPECT_TRUE(U_SUCCESS(status));
    uenum_close(en); // deletes the list and the strdup'ed item
}

TEST(UList, AllocationFailures) {
    ASSERT_TRUE(alloc_hooks::install());
    UErrorCode status = U_ZERO_ERROR;
    alloc_hooks::failAfter(0);
    EXPECT_EQ(nullptr, ulist_createEmptyList(&status));
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
    alloc_hooks::stopFailing();
    status = U_ZERO_ERROR;
    UList *list = ulist_createEmptyList(&status);
    // The list exists already, so the failure hits the memory for the new entry. The list must
    // stay empty and still be fit for deletion.
    alloc_hooks::failAfter(0);
    ulist_addItemEndList(list, "a", FALSE, &status);
    alloc_hooks::stopFailing();
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
    EXPECT_EQ(0, ulist_getListSize(list));
    ulist_deleteList(list);

    const char *const names[] = {"a"};
    status = U_ZERO_ERROR;
    alloc_hooks::failAfter(0);
    // Opening must return null with the error set when it cannot get memory, not a half-built
    // record.
    EXPECT_EQ(nullptr, uenum_openCharStringsEnumeration(names, 1, &status));
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
    alloc_hooks::stopFailing();
}

} // namespace
