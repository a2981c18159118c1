// The cleanup registry and u_init/u_cleanup.
#include <gtest/gtest.h>

#include <string>

#include "foundation/ucln.h"
#include "vok/uclean.h"

namespace {

// Log shared by the four callbacks below. Each one appends its own tag and a space, so the string
// shows both which callbacks ran and in what order. It outlives a single test, so a test that
// compares it must clear it first.
std::string gOrder;

UBool cleanupCommon3() { gOrder += "c3 "; return TRUE; }
UBool cleanupCommon15() { gOrder += "c15 "; return TRUE; }
UBool cleanupLayer0() { gOrder += "l0 "; return TRUE; }
UBool cleanupLayer7() { gOrder += "l7 "; return TRUE; }

TEST(CleanupRegistry, LayersFirstThenCommonSlotsInOrder) {
    gOrder.clear();
    // Registration runs in the reverse of the expected order, so "l0 l7 c3 c15 " can only come
    // from slot order, not from registration order.
    ucln_common_registerCleanup(UCLN_COMMON_PUTIL, cleanupCommon15);
    ucln_common_registerCleanup(UCLN_COMMON_SERVICE, cleanupCommon3);
    ucln_common_registerCleanup(UCLN_COMMON_SERVICE, cleanupCommon3);  // storing again is harmless
    ucln_registerCleanup(UCLN_I18N, cleanupLayer7);
    ucln_registerCleanup(UCLN_UPLUG, cleanupLayer0);
    u_cleanup();
    EXPECT_EQ(gOrder, "l0 l7 c3 c15 ");

    gOrder.clear();
    u_cleanup();  // the slots were emptied
    EXPECT_EQ(gOrder, "");
}

TEST(CleanupRegistry, OutOfRangeSlotsAreIgnored) {
    gOrder.clear();
    ucln_common_registerCleanup((ECleanupCommonType)16, cleanupCommon3);
    ucln_common_registerCleanup((ECleanupCommonType)-1, cleanupCommon3);
    ucln_registerCleanup(UCLN_COMMON, cleanupLayer0);  // type 8 is this layer, not a slot
    ucln_registerCleanup((ECleanupLibraryType)9, cleanupLayer0);
    ucln_lib_cleanup();
    EXPECT_EQ(gOrder, "");
}

TEST(CleanupRegistry, CleanupOneRunsOneLayerOrEverything) {
    gOrder.clear();
    ucln_registerCleanup(UCLN_UPLUG, cleanupLayer0);
    ucln_registerCleanup(UCLN_I18N, cleanupLayer7);
    ucln_common_registerCleanup(UCLN_COMMON_PUTIL, cleanupCommon15);
    ucln_cleanupOne(UCLN_I18N);
    EXPECT_EQ(gOrder, "l7 ");
    // The first call emptied the slot, so a repeat adds nothing to the log.
    ucln_cleanupOne(UCLN_I18N);
    EXPECT_EQ(gOrder, "l7 ");
    // UCLN_COMMON runs whatever is still registered, layers before common slots. The l7 callback
    // is missing from the new part because it has already run.
    ucln_cleanupOne(UCLN_COMMON);
    EXPECT_EQ(gOrder, "l7 l0 c15 ");
}

TEST(Init, SucceedsOnceAndHonoursIncomingFailure) {
    UErrorCode status = U_ZERO_ERROR;
    u_init(&status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    u_init(&status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    status = U_ILLEGAL_ARGUMENT_ERROR;
    u_init(&status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // A null status must be tolerated; returning at all is the check.
    u_init(nullptr);
    u_cleanup();
}

}  // namespace
