// The normalizer classes built on a Normalizer2Impl (one per mode), the
// no-op normalizer, the per-item bundle of all modes and the shared instances.
#ifndef VOK_NORMALIZATION_NORM2ALLMODES_H
#define VOK_NORMALIZATION_NORM2ALLMODES_H

#include "normalization/normalizer2impl.h"
#include "vok/normalizer2.h"
#include "vok/udata.h"

U_NAMESPACE_BEGIN

// The normalizer of one mode over a Normalizer2Impl. Each operation says
// what it does in each mode.
class U_COMMON_API Normalizer2WithImpl : public Normalizer2 {
public:
    enum Mode { DECOMPOSE, COMPOSE, COMPOSE_CONTIGUOUS, FCD };
    Normalizer2WithImpl(const Normalizer2Impl &ni, Mode m) : impl(ni), mode(m) {}
    ~Normalizer2WithImpl() override;

    UnicodeString &normalize(const UnicodeString &src, UnicodeString &dest,
                             UErrorCode &errorCode) const override;
    UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                            UErrorCode &errorCode) const override;
    UnicodeString &append(UnicodeString &first, const UnicodeString &second,
                          UErrorCode &errorCode) const override;
    UBool getDecomposition(UChar32 c, UnicodeString &decomposition) const override;
    UBool isNormalized(const UnicodeString &s, UErrorCode &errorCode) const override;
    UNormalizationCheckResult quickCheck(const UnicodeString &s,
                                         UErrorCode &errorCode) const override;
    int32_t spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const override;
    UBool hasBoundaryBefore(UChar32 c) const override;
    UBool hasBoundaryAfter(UChar32 c) const override;
    UBool isInert(UChar32 c) const override;

    // The buffer-level operations.
    void normalize(const UChar *src, const UChar *limit, ReorderingBuffer &buffer,
                   UErrorCode &errorCode) const;
    void normalizeAndAppend(const UChar *src, const UChar *limit, UBool doNormalize,
                            ReorderingBuffer &buffer, UErrorCode &errorCode) const;
    const UChar *spanQuickCheckYes(const UChar *src, const UChar *limit,
                                   UErrorCode &errorCode) const;
    UNormalizationCheckResult getQuickCheck(UChar32 c) const;
    // Exact is-normalized test over [src, limit).
    UBool isNormalized(const UChar *src, const UChar *limit, UErrorCode &errorCode) const;

    const Normalizer2Impl &impl;
    const Mode mode;

private:
    UBool composes() const { return mode == COMPOSE || mode == COMPOSE_CONTIGUOUS; }
    UBool onlyContiguous() const { return mode == COMPOSE_CONTIGUOUS; }
    UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                            UBool doNormalize, UErrorCode &errorCode) const;
};

class U_COMMON_API NoopNormalizer2 : public Normalizer2 {
public:
    ~NoopNormalizer2() override;
    UnicodeString &normalize(const UnicodeString &src, UnicodeString &dest,
                             UErrorCode &errorCode) const override;
    UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                            UErrorCode &errorCode) const override;
    UnicodeString &append(UnicodeString &first, const UnicodeString &second,
                          UErrorCode &errorCode) const override;
    UBool getDecomposition(UChar32, UnicodeString &) const override { return false; }
    UBool isNormalized(const UnicodeString &, UErrorCode &) const override { return true; }
    UNormalizationCheckResult quickCheck(const UnicodeString &, UErrorCode &) const override {
        return UNORM_YES;
    }
    int32_t spanQuickCheckYes(const UnicodeString &s, UErrorCode &) const override {
        return s.length();
    }
    UBool hasBoundaryBefore(UChar32) const override { return true; }
    UBool hasBoundaryAfter(UChar32) const override { return true; }
    UBool isInert(UChar32) const override { return true; }
};

// One data item with its four mode objects.
class U_COMMON_API Norm2AllModes : public UMemory {
public:
    Norm2AllModes()
        : comp(impl, Normalizer2WithImpl::COMPOSE),
          decomp(impl, Normalizer2WithImpl::DECOMPOSE),
          fcd(impl, Normalizer2WithImpl::FCD),
          fcc(impl, Normalizer2WithImpl::COMPOSE_CONTIGUOUS) {}
    ~Norm2AllModes();
    // Loads (package, name) of type "nrm"; null with the status set on failure.
    static Norm2AllModes *createInstance(const char *packageName, const char *name,
                                         UErrorCode &errorCode);
    // Reads an item image (with its data header) that the caller keeps alive.
    static Norm2AllModes *createInstance(const void *item, int32_t length, UErrorCode &errorCode);
    const Normalizer2 *getMode(int32_t mode) const;

    Normalizer2Impl impl;
    Normalizer2WithImpl comp, decomp, fcd, fcc;

private:
    UDataMemory *memory = nullptr;
};

// The shared instances; null with the status set when the data cannot be loaded.
class U_COMMON_API Normalizer2Factory {
public:
    static const Normalizer2 *getNFCInstance(UErrorCode &errorCode);
    static const Normalizer2 *getNFDInstance(UErrorCode &errorCode);
    static const Normalizer2 *getFCDInstance(UErrorCode &errorCode);
    static const Normalizer2 *getFCCInstance(UErrorCode &errorCode);
    static const Normalizer2 *getNFKCInstance(UErrorCode &errorCode);
    static const Normalizer2 *getNFKDInstance(UErrorCode &errorCode);
    static const Normalizer2 *getNFKC_CFInstance(UErrorCode &errorCode);
    static const Normalizer2 *getNoopInstance(UErrorCode &errorCode);
    // By older mode number: 2 NFD, 3 NFKD, 4 NFC, 5 NFKC, 6 FCD, anything else no-op.
    static const Normalizer2 *getInstance(int32_t unormMode, UErrorCode &errorCode);
    // Normalizer2::getInstance, with the mode as the integer a C caller passes.
    static const Normalizer2 *getNamedInstance(const char *packageName, const char *name,
                                               int32_t mode, UErrorCode &errorCode);
    static const Normalizer2Impl *getNFCImpl(UErrorCode &errorCode);
    static const Normalizer2Impl *getNFKCImpl(UErrorCode &errorCode);
    static const Normalizer2Impl *getNFKC_CFImpl(UErrorCode &errorCode);
    static const Normalizer2Impl *getImpl(const Normalizer2 *norm2);
};

U_NAMESPACE_END

#endif
