// genbrk: compiles a break rule text (datapkg/sources/brkitr) into a "Brk "
// data item.
//
//   genbrk -o <out.brk> <rules.txt>
//
// The rules (UTF-8) go through the library's rule compiler. Before writing,
// the builder compiles them a second time and requires the same bytes, opens
// a break iterator on the compiled rules (which checks every table, offset
// and status group), walks the rule text itself forwards and backwards and
// requires the same boundaries both ways, and swaps the item to the other
// byte order and back.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "breaks/rbbidata.h"
#include "breaks/rbbirb.h"
#include "data/udataswp.h"
#include "builder.h"
#include "dataheader.h"
#include "foundation/cmemory.h"
#include "vok/rbbi.h"

U_NAMESPACE_USE

namespace {

[[noreturn]] void fail(const std::string &message) { throw std::runtime_error(message); }

// The compiled block as bytes; the compiler's block is freed.
std::vector<uint8_t> compile(const UnicodeString &rules, const std::string &path) {
    UParseError pe;
    UErrorCode status = U_ZERO_ERROR;
    RBBIDataHeader *data = RBBIRuleBuilder::compileRules(rules, &pe, status);
    if (U_FAILURE(status)) {
        fail(path + ":" + std::to_string(pe.lineNumber) + ":" + std::to_string(pe.errorOffset) +
             ": " + u_errorName(status));
    }
    std::vector<uint8_t> bytes((const uint8_t *)data, (const uint8_t *)data + data->fLength);
    uprv_free(data);
    return bytes;
}

// Opens an iterator on the block and walks text both ways.
void verifyIterator(const std::vector<uint8_t> &block, const UnicodeString &text) {
    UErrorCode status = U_ZERO_ERROR;
    RuleBasedBreakIterator bi(block.data(), (uint32_t)block.size(), status);
    if (U_FAILURE(status)) fail(std::string("the compiled rules do not load: ") + u_errorName(status));
    bi.setText(text);
    std::vector<int32_t> forward, backward;
    for (int32_t p = bi.first(); p != BreakIterator::DONE; p = bi.next()) {
        if (!forward.empty() && p <= forward.back()) fail("next() does not advance");
        forward.push_back(p);
    }
    for (int32_t p = bi.last(); p != BreakIterator::DONE; p = bi.previous()) {
        if (!backward.empty() && p >= backward.back()) fail("previous() does not go back");
        backward.insert(backward.begin(), p);
    }
    if (forward != backward) fail("next() and previous() find different boundaries in the rule text");
    for (size_t i = 1; i < forward.size(); ++i) {
        if (bi.following(forward[i - 1]) != forward[i] || bi.preceding(forward[i]) != forward[i - 1]) {
            fail("following() or preceding() disagree with next() in the rule text");
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    std::string output;
    std::vector<std::string> sources;
    if (!voktools::parseOutputAndSources(argc, argv, output, sources) || sources.size() != 1) {
        fprintf(stderr, "usage: genbrk -o <out.brk> <rules.txt>\n");
        return 2;
    }
    const std::string &source = sources[0];
    try {
        std::vector<uint8_t> text;
        std::string error;
        if (!voktools::readFile(source, text, error)) fail(error);
        const UnicodeString rules = UnicodeString::fromUTF8((const char *)text.data(), (int32_t)text.size());
        if (rules.isBogus() || rules.indexOf((UChar)0xfffd) >= 0) fail(source + ": not UTF-8 text");

        const std::vector<uint8_t> block = compile(rules, source);
        if (compile(rules, source) != block) fail("two compilations of the rules differ");
        verifyIterator(block, rules);

        // Format version 3.1; the data version is the Unicode version of the rules.
        const voktools::DataItemIdentity id = {{'B', 'r', 'k', ' '}, {3, 1, 0, 0}, {6, 0, 0, 0}};
        std::vector<uint8_t> item = voktools::makeDataHeader(id);
        item.insert(item.end(), block.begin(), block.end());
        // The swapper must claim the whole item: it converts every section.
        if (voktools::swapRoundTrip(ubrk_swap, item, error) != (int32_t)item.size()) {
            fail(error.empty() ? std::string("swapping claims less than the whole item") : error);
        }
        if (!voktools::writeFile(output, item, error)) fail(error);
    } catch (const std::exception &e) {
        fprintf(stderr, "genbrk: %s\n", e.what());
        return 1;
    }
    return 0;
}
