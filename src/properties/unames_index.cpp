// Code points of stored names through hash tables, one per lookup choice,
// built once on the first lookup of that choice. A table slot holds the code
// point plus one (0: empty) and, above it, bits of the name's hash; a lookup
// confirms a candidate by decoding its name again, so the tables hold no
// names (a few hundred KB each). Without memory for a table, lookups scan.
#include <string.h>

#include "foundation/cmemory.h"
#include "foundation/umutex.h"
#include "properties/unames_data.h"

U_NAMESPACE_BEGIN

namespace {

constexpr int kCodePointBits = 21;
constexpr uint32_t kCodePointMask = (uint32_t(1) << kCodePointBits) - 1;

uint32_t nameHash(const char *name, int32_t length) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (int32_t i = 0; i < length; ++i) {
        h = (h ^ static_cast<uint8_t>(name[i])) * 16777619u;
    }
    return h;
}

uint32_t tagOf(uint32_t hash) { return hash >> kCodePointBits; }

}  // namespace

class CharNames::NameIndex : public UMemory {
public:
    NameIndex() = default;
    ~NameIndex() { uprv_free(slots); }
    NameIndex(const NameIndex &) = delete;
    NameIndex &operator=(const NameIndex &) = delete;

    // Fills the table with every stored name of the choice, lowest code point
    // first, so that of equal names the first one is found, as a scan finds it.
    bool build(const CharNames &names, int32_t choice) {
        const int32_t groups = names.groupCount();
        uint32_t capacity = 64;
        while (capacity < static_cast<uint32_t>(groups) * 32 * 2) capacity <<= 1;
        slots = static_cast<uint32_t *>(uprv_malloc(capacity * sizeof(uint32_t)));
        if (slots == nullptr) return false;
        memset(slots, 0, capacity * sizeof(uint32_t));
        mask = capacity - 1;
        char name[UNAMES_NAME_BUFFER_SIZE];
        for (int32_t g = 0; g < groups; ++g) {
            uint16_t offsets[33];
            const uint8_t *lines = names.expandGroup(g, offsets);
            const UChar32 first = static_cast<UChar32>(names.groupMsb(g)) << 5;
            for (int32_t i = 0; i < 32; ++i) {
                const int32_t length = names.decodeName(lines + offsets[i], offsets[i + 1] - offsets[i],
                                                        choice, name, UNAMES_NAME_BUFFER_SIZE - 1);
                if (length == 0) continue;
                name[length] = 0;
                uint32_t *slot = find(names, choice, name, length);
                if (*slot == 0) {
                    *slot = (tagOf(nameHash(name, length)) << kCodePointBits) | static_cast<uint32_t>(first + i + 1);
                }
            }
        }
        return true;
    }

    // The code point named upperName, or -1.
    UChar32 lookup(const CharNames &names, int32_t choice, const char *upperName) const {
        const uint32_t slot = *find(names, choice, upperName, static_cast<int32_t>(strlen(upperName)));
        return slot != 0 ? static_cast<UChar32>(slot & kCodePointMask) - 1 : -1;
    }

private:
    // The slot holding name, or the empty slot where it belongs.
    uint32_t *find(const CharNames &names, int32_t choice, const char *name, int32_t length) const {
        const uint32_t hash = nameHash(name, length);
        const uint32_t tag = tagOf(hash);
        char stored[UNAMES_NAME_BUFFER_SIZE];
        for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
            uint32_t *slot = slots + i;
            if (*slot == 0) return slot;
            if ((*slot >> kCodePointBits) != tag) continue;
            const UChar32 c = static_cast<UChar32>(*slot & kCodePointMask) - 1;
            const int32_t storedLength = names.getStoredName(c, choice, stored, UNAMES_NAME_BUFFER_SIZE);
            if (storedLength == length && memcmp(stored, name, static_cast<size_t>(length)) == 0) {
                return slot;
            }
        }
    }

    uint32_t *slots = nullptr;
    uint32_t mask = 0;
};

const CharNames::NameIndex *CharNames::nameIndex(int32_t choice) const {
    const NameIndex *index = umtx_loadAcquire(nameIndexes[choice]);
    if (index != nullptr) return index;
    NameIndex *created = new NameIndex();
    if (created == nullptr || !created->build(*this, choice)) {
        delete created;
        return nullptr;
    }
    Mutex lock;
    if (nameIndexes[choice] != nullptr) {  // another thread was first
        delete created;
        return nameIndexes[choice];
    }
    umtx_storeRelease(nameIndexes[choice], static_cast<const NameIndex *>(created));
    return created;
}

UChar32 CharNames::findStoredName(int32_t choice, const char *upperName) const {
    const NameIndex *index = choice >= 0 && choice < 4 ? nameIndex(choice) : nullptr;
    return index != nullptr ? index->lookup(*this, choice, upperName) : scanStoredNames(choice, upperName);
}

CharNames::~CharNames() {
    for (const NameIndex *index : nameIndexes) delete index;
}

U_NAMESPACE_END
