// Writes generated C++ table headers: the one-line notice that names the
// tool and its inputs, constant arrays, and frozen 16-bit tries as a static
// index array plus a UTrie2 object pointing into it.
#ifndef GENPROPS_TABLE_WRITER_H
#define GENPROPS_TABLE_WRITER_H

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace genprops {

// A frozen 16-bit trie as its serialized image describes it.
struct FrozenTrie16 {
    std::vector<uint16_t> indexAndData;  // index array followed by the data array
    int32_t indexLength = 0, dataLength = 0;
    uint16_t index2NullOffset = 0, dataNullOffset = 0;
    int32_t highStart = 0;
    uint32_t initialValue = 0, errorValue = 0;

    int32_t sizeInBytes() const { return 16 + 2 * int32_t(indexAndData.size()); }
};

// Builds a trie from value(c) for every code point, with one value for
// code points never set and outside the code space, freezes it to 16 bits
// with the library's builder and checks every value by reading it back.
// Throws on failure.
FrozenTrie16 buildTrie16(const std::function<uint32_t(int32_t)> &value, uint32_t initialAndErrorValue = 0);

class GeneratedFile {
public:
    // inputs are file names (UCD files relative to the UCD directory), never machine paths.
    GeneratedFile(const std::string &guard, const std::vector<std::string> &inputs);

    void comment(const std::string &text);
    void line(const std::string &text);
    // "static const <type> name[n] = {...};"
    void array(const std::string &type, const std::string &name, const std::vector<uint32_t> &values,
               int hexDigits);
    // "<qualifiedType> name[n] = {...};", for the definition of a class member.
    void definition(const std::string &qualifiedType, const std::string &name, const std::vector<uint32_t> &values,
                    int hexDigits);
    // The index array is indexName; the UTrie2 object is name.
    void trie(const std::string &name, const std::string &indexName, const FrozenTrie16 &trie);

    // Writes the file unless its content is unchanged.
    void write(const std::string &path) const;

private:
    std::ostringstream out_;
    std::string guard_;
};

template <typename T>
std::vector<uint32_t> widen(const std::vector<T> &v) {
    return std::vector<uint32_t>(v.begin(), v.end());
}

}  // namespace genprops

#endif
