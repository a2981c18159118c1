// Normalizer: iterates over the normalized form of a CharacterIterator's
// text, normalizing one segment at a time, forwards and backwards.
#include "vok/normlzr.h"

#include "normalization/modenormalizer.h"
#include "vok/schriter.h"
#include "vok/uchriter.h"

// Walks through a text and hands out the code points of its normalized form without normalizing
// all of it at once. The buffer holds the normalized source segment from currentIndex to
// nextIndex, and bufferPos is the place within it. Stepping past either end of the buffer loads
// the neighbouring segment. Code that repositions the text has to empty the buffer and set both
// indexes with it. The static functions work on whole strings and share none of this state.
U_NAMESPACE_BEGIN

namespace {

// Puts a new text iterator in place of the old one; false without memory for it.
UBool replaceText(CharacterIterator *&text, CharacterIterator *newText, UErrorCode &status) {
    // On success text takes ownership of newText. On failure the old iterator stays in place with
    // its position.
    if (newText == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    delete text;
    text = newText;
    return true;
}

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Normalizer)

Normalizer::Normalizer(const UnicodeString &str, UNormalizationMode mode)
    : fUMode(mode), text(new StringCharacterIterator(str)) {
    init();
}

Normalizer::Normalizer(const UChar *str, int32_t length, UNormalizationMode mode)
    : fUMode(mode), text(new UCharCharacterIterator(str, length)) {
    init();
}

Normalizer::Normalizer(const CharacterIterator &iter, UNormalizationMode mode)
    : fUMode(mode), text(iter.clone()) {
    init();
}

// Position and buffered text are carried over, so the copy goes on at the same character. The
// normalizer pointers are not: the destructor deletes fFilteredNorm2, so init() has to give the
// copy a filter of its own.
Normalizer::Normalizer(const Normalizer &copy)
    : UObject(copy), fUMode(copy.fUMode), fOptions(copy.fOptions),
      text(copy.text != nullptr ? copy.text->clone() : nullptr), currentIndex(copy.currentIndex),
      nextIndex(copy.nextIndex), buffer(copy.buffer), bufferPos(copy.bufferPos) {
    init();
}

Normalizer::~Normalizer() {
    delete fFilteredNorm2;
    delete text;
}

Normalizer *Normalizer::clone() const { return new Normalizer(*this); }

// Has to run after a change to fUMode or fOptions. It deletes the old filter, so fFilteredNorm2
// must be null or owned on entry.
void Normalizer::init() {
    UErrorCode errorCode = U_ZERO_ERROR;
    fNorm2 = Normalizer2Factory::getInstance(fUMode, errorCode);
    delete fFilteredNorm2;
    fFilteredNorm2 = nullptr;
    if (U_SUCCESS(errorCode) && (fOptions & UNORM_UNICODE_3_2)) {
        const UnicodeSet *uni32 = uniset_getUnicode32Instance(errorCode);
        if (U_SUCCESS(errorCode)) {
            fFilteredNorm2 = new FilteredNormalizer2(*fNorm2, *uni32);
            fNorm2 = fFilteredNorm2;
        }
    }
    // Iteration uses fNorm2 without a null test, so a failure is replaced by the no-op instance
    // and not reported. errorCode is cleared first, because by the library's convention functions
    // do nothing when it already holds a failure.
    if (U_FAILURE(errorCode) || fNorm2 == nullptr) {
        errorCode = U_ZERO_ERROR;
        fNorm2 = Normalizer2Factory::getNoopInstance(errorCode);
    }
}

// ---- static functions -------------------------------------------------------

void Normalizer::normalize(const UnicodeString &source, UNormalizationMode mode, int32_t options,
                           UnicodeString &result, UErrorCode &status) {
    if (source.isBogus() || U_FAILURE(status)) {
        result.setToBogus();
        if (U_SUCCESS(status)) status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UnicodeString localDest;
    // Writing to result would destroy the source if both are the same object, so that case goes
    // through a local string.
    UnicodeString &dest = &source == &result ? localDest : result;
    ModeNormalizer n(mode, options, status);
    if (U_SUCCESS(status)) n.normalizer()->normalize(source, dest, status);
    if (&dest == &localDest && U_SUCCESS(status)) result = dest;
    if (U_FAILURE(status)) result.setToBogus();
}

void Normalizer::compose(const UnicodeString &source, UBool compat, int32_t options,
                         UnicodeString &result, UErrorCode &status) {
    normalize(source, compat ? UNORM_NFKC : UNORM_NFC, options, result, status);
}

void Normalizer::decompose(const UnicodeString &source, UBool compat, int32_t options,
                           UnicodeString &result, UErrorCode &status) {
    normalize(source, compat ? UNORM_NFKD : UNORM_NFD, options, result, status);
}

UNormalizationCheckResult Normalizer::quickCheck(const UnicodeString &source,
                                                 UNormalizationMode mode, int32_t options,
                                                 UErrorCode &status) {
    ModeNormalizer n(mode, options, status);
    if (U_FAILURE(status)) return UNORM_MAYBE;
    return n.normalizer()->quickCheck(source, status);
}

UBool Normalizer::isNormalized(const UnicodeString &source, UNormalizationMode mode,
                               int32_t options, UErrorCode &status) {
    ModeNormalizer n(mode, options, status);
    if (U_FAILURE(status)) return false;
    return n.normalizer()->isNormalized(source, status);
}

UnicodeString &Normalizer::concatenate(const UnicodeString &left, const UnicodeString &right,
                                       UnicodeString &result, UNormalizationMode mode,
                                       int32_t options, UErrorCode &errorCode) {
    if (left.isBogus() || right.isBogus() || U_FAILURE(errorCode)) {
        result.setToBogus();
        if (U_SUCCESS(errorCode)) errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return result;
    }
    UnicodeString localDest;
    // Only right needs the local string: assigning left would overwrite it before it is appended.
    // If left is result, it is extended in place.
    UnicodeString &dest = &right == &result ? localDest : result;
    dest = left;
    ModeNormalizer n(mode, options, errorCode);
    if (U_SUCCESS(errorCode)) n.normalizer()->append(dest, right, errorCode);
    if (&dest == &localDest && U_SUCCESS(errorCode)) result = dest;
    if (U_FAILURE(errorCode)) result.setToBogus();
    return result;
}

// ---- iteration ---------------------------------------------------------------

UChar32 Normalizer::current() {
    // May load a segment but leaves bufferPos alone, so repeated calls return the same character.
    if (bufferPos < buffer.length() || nextNormalize()) return buffer.char32At(bufferPos);
    return DONE;
}

UChar32 Normalizer::next() {
    if (bufferPos < buffer.length() || nextNormalize()) {
        UChar32 c = buffer.char32At(bufferPos);
        bufferPos += U16_LENGTH(c);
        return c;
    }
    return DONE;
}

UChar32 Normalizer::previous() {
    if (bufferPos > 0 || previousNormalize()) {
        // char32At returns the whole code point even from its trail surrogate. For a pair at units
        // 3 and 4 and bufferPos 5, it reads at 4 and bufferPos becomes 3.
        UChar32 c = buffer.char32At(bufferPos - 1);
        bufferPos -= U16_LENGTH(c);
        return c;
    }
    return DONE;
}

UChar32 Normalizer::first() {
    reset();
    return next();
}

UChar32 Normalizer::last() {
    // With both indexes at the end and an empty buffer, previous() has to load the last segment.
    currentIndex = nextIndex = text->setToEnd();
    clearBuffer();
    return previous();
}

void Normalizer::reset() {
    currentIndex = nextIndex = text->setToStart();
    clearBuffer();
}

void Normalizer::setIndexOnly(int32_t index) {
    text->setIndex(index);  // pinned
    currentIndex = nextIndex = text->getIndex();
    clearBuffer();
}

// Gives the segment's start until its last character is read, then its end. For a + U+0301 in NFD
// that is 0 after the first next() and 2 after the second.
int32_t Normalizer::getIndex() const { return bufferPos < buffer.length() ? currentIndex : nextIndex; }
int32_t Normalizer::startIndex() const { return text->startIndex(); }
int32_t Normalizer::endIndex() const { return text->endIndex(); }

UBool Normalizer::operator==(const Normalizer &that) const {
    return this == &that ||
           (fUMode == that.fUMode && fOptions == that.fOptions && *text == *that.text &&
            buffer == that.buffer && bufferPos == that.bufferPos && nextIndex == that.nextIndex);
}

int32_t Normalizer::hashCode() const {
    return text->hashCode() + fUMode + fOptions + buffer.hashCode() + bufferPos + currentIndex +
           nextIndex;
}

void Normalizer::setMode(UNormalizationMode newMode) {
    fUMode = newMode;
    // The buffer is kept, so characters already normalized in the old mode are still returned
    // before the new mode takes effect.
    init();
}

void Normalizer::setOption(int32_t option, UBool value) {
    if (value) {
        fOptions |= option;
    } else {
        fOptions &= ~option;
    }
    init();
}

void Normalizer::setText(const UnicodeString &newText, UErrorCode &status) {
    if (U_FAILURE(status)) return;
    if (replaceText(text, new StringCharacterIterator(newText), status)) reset();
}

void Normalizer::setText(const CharacterIterator &newText, UErrorCode &status) {
    if (U_FAILURE(status)) return;
    if (replaceText(text, newText.clone(), status)) reset();
}

void Normalizer::setText(const UChar *newText, int32_t length, UErrorCode &status) {
    if (U_FAILURE(status)) return;
    if (replaceText(text, new UCharCharacterIterator(newText, length), status)) reset();
}

void Normalizer::getText(UnicodeString &result) { text->getText(result); }

void Normalizer::clearBuffer() {
    buffer.remove();
    bufferPos = 0;
}

// The segment's first character is taken without a boundary test, so the position always advances
// if text is left. Returns false at the end of the text, on an error, or when the segment
// normalizes to nothing.
UBool Normalizer::nextNormalize() {
    clearBuffer();
    currentIndex = nextIndex;
    text->setIndex(nextIndex);
    if (!text->hasNext()) return false;
    UnicodeString segment(text->next32PostInc());
    while (text->hasNext()) {
        UChar32 c = text->next32PostInc();
        if (fNorm2->hasBoundaryBefore(c)) {
            // The character that ended the segment has already been read; stepping back makes it
            // the first of the next one.
            text->move32(-1, CharacterIterator::kCurrent);
            break;
        }
        segment.append(c);
    }
    nextIndex = text->getIndex();
    UErrorCode errorCode = U_ZERO_ERROR;
    fNorm2->normalize(segment, buffer, errorCode);
    return U_SUCCESS(errorCode) && !buffer.isEmpty();
}

// Goes back from currentIndex up to and including the first character with a boundary before it,
// and leaves bufferPos at the buffer's end for previous() to read backward.
UBool Normalizer::previousNormalize() {
    clearBuffer();
    nextIndex = currentIndex;
    text->setIndex(currentIndex);
    if (!text->hasPrevious()) return false;
    UnicodeString segment;
    while (text->hasPrevious()) {
        UChar32 c = text->previous32();
        // Characters arrive last to first, so inserting at the front restores the text's order.
        segment.insert(0, UnicodeString(c));
        if (fNorm2->hasBoundaryBefore(c)) break;
    }
    currentIndex = text->getIndex();
    UErrorCode errorCode = U_ZERO_ERROR;
    fNorm2->normalize(segment, buffer, errorCode);
    bufferPos = buffer.length();
    return U_SUCCESS(errorCode) && !buffer.isEmpty();
}

U_NAMESPACE_END
