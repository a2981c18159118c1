// Word dictionaries for the dictionary break engines: a compact read-only
// trie that lives in a data item ("TrDc"), and a mutable ternary search tree
// that builders fill word by word and compact into it.
#ifndef VOK_BREAKS_TRIEDICT_H
#define VOK_BREAKS_TRIEDICT_H

#include "vok/udata.h"
#include "vok/uobject.h"
#include "vok/utext.h"

struct UDataSwapper;

/* Data format "TrDc", format version 1, and the magic of the trie body. */
#define TRIEDICT_DATA_FORMAT_0 0x54 /* T */
#define TRIEDICT_DATA_FORMAT_1 0x72 /* r */
#define TRIEDICT_DATA_FORMAT_2 0x44 /* D */
#define TRIEDICT_DATA_FORMAT_3 0x63 /* c */
#define TRIEDICT_FORMAT_VERSION_0 1
#define TRIEDICT_MAGIC 0x44696301

/*
 * Byte-order conversion of a whole ".ctd" item (data header and trie);
 * length -1 only measures it.
 */
U_CAPI int32_t U_EXPORT2 triedict_swap(const struct UDataSwapper *ds, const void *inData,
                                       int32_t length, void *outData, UErrorCode *status);

/* Whether a data item's header describes a trie dictionary this library reads. */
U_CAPI UBool U_EXPORT2 triedict_isAcceptable(void *context, const char *type, const char *name,
                                             const UDataInfo *pInfo);

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class StringEnumeration;
class UnicodeString;
struct TernaryNode;

/* A set of words (UTF-16, Basic Multilingual Plane) searched by prefix. */
class U_COMMON_API TrieWordDictionary : public UMemory {
public:
    TrieWordDictionary();
    virtual ~TrieWordDictionary();

    /*
     * Walks the dictionary along the text from its current index, reading
     * at most maxChars characters. Records in lengths (increasing, at most
     * limit of them) the length of every word that is a prefix of the text,
     * sets count to their number, leaves the text after the characters
     * consumed and returns that number (the longest prefix of a word).
     */
    virtual int32_t matches(UText *text, int32_t maxChars, int32_t *lengths, int &count,
                            int limit) const = 0;

    /* Every word once, depth first (in code unit order for the compact form). */
    virtual StringEnumeration *openWords(UErrorCode &status) const = 0;
};

/* A ternary search tree of words, built word by word. */
class U_COMMON_API MutableTrieDictionary : public TrieWordDictionary {
public:
    /* An empty dictionary. */
    explicit MutableTrieDictionary(UErrorCode &status);
    /* Starts the tree with a root node for median, so that it stays balanced. */
    MutableTrieDictionary(UChar median, UErrorCode &status);
    virtual ~MutableTrieDictionary();

    virtual int32_t matches(UText *text, int32_t maxChars, int32_t *lengths, int &count,
                            int limit) const;
    virtual StringEnumeration *openWords(UErrorCode &status) const;

    /* Adds a word of length code units (-1: NUL-terminated); empty words are ignored. */
    virtual void addWord(const UChar *word, int32_t length, UErrorCode &status);

    /*
     * As matches; also returns the last node visited in parent and whether
     * the last comparison matched a character in pMatched.
     */
    virtual int32_t search(UText *text, int32_t maxChars, int32_t *lengths, int &count,
                           int limit, TernaryNode *&parent, UBool &pMatched) const;

    /*
     * A dictionary of count distinct words sorted in code unit order, added
     * middle first so that the tree is balanced; null on failure.
     */
    static MutableTrieDictionary *fromSortedWords(const UnicodeString *words, int32_t count,
                                                  UErrorCode &status);

private:
    friend class CompactTrieDictionary;
    friend class MutableTrieEnumeration;

    void init(UErrorCode &status);

    TernaryNode *fTrie;
    UText *fIter; /* over the word being added */
};

/*
 * The compact trie: horizontal nodes (sorted code units, each with a target
 * node) and vertical nodes (a run of code units that must follow one
 * another), addressed by 16-bit node numbers through an offset table.
 */
class U_COMMON_API CompactTrieDictionary : public TrieWordDictionary {
public:
    /*
     * Adopts an opened ".ctd" data item: checks its header and the trie, and
     * closes the item on destruction (also on failure).
     */
    CompactTrieDictionary(UDataMemory *dataObj, UErrorCode &status);
    /*
     * Reads a trie body that the caller keeps alive: length bytes (-1: the
     * total size field bounds it), 4-byte aligned.
     */
    CompactTrieDictionary(const void *data, int32_t length, UErrorCode &status);
    /* Compacts a mutable dictionary; the result owns its memory. */
    CompactTrieDictionary(const MutableTrieDictionary &dict, UErrorCode &status);
    virtual ~CompactTrieDictionary();

    virtual int32_t matches(UText *text, int32_t maxChars, int32_t *lengths, int &count,
                            int limit) const;
    virtual StringEnumeration *openWords(UErrorCode &status) const;

    /* Size of the trie body in bytes (its total size field); 0 without data. */
    uint32_t dataSize() const;
    /* The trie body, or null. */
    const void *data() const;

    /* A mutable dictionary with the same words; the caller owns it. */
    MutableTrieDictionary *cloneMutable(UErrorCode &status) const;

private:
    friend class CompactTrieEnumeration;

    void init(const void *data, int32_t length, UErrorCode &status);
    /* The start of a node; node numbers were checked at load. */
    const uint8_t *node(uint16_t number) const;

    const uint8_t *fData;
    UBool fOwnData;
    UDataMemory *fUData;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
