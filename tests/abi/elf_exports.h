// Reads the dynamic symbol table and NEEDED entries of an ELF64 shared object
// and checks them against the library's export rules.
#ifndef VOK_TESTS_ABI_ELF_EXPORTS_H
#define VOK_TESTS_ABI_ELF_EXPORTS_H

#include <string>
#include <vector>

struct ElfExports {
    bool ok = false;          // the file was read as an ELF64 shared object
    std::string error;        // why not, when !ok
    std::vector<std::string> definedSymbols;  // global or weak, defined here
    std::vector<std::string> needed;          // DT_NEEDED names
};

// Defined symbols exclude the ODR indicators that AddressSanitizer adds
// beside every exported variable.
ElfExports readElfExports(const std::string &path);

// One message per exported symbol or NEEDED entry that breaks the rules.
// `extraNeeded` lists allowed library name prefixes beyond the standard ones.
std::vector<std::string> checkExportRules(const ElfExports &exports,
                                          const std::vector<std::string> &extraNeeded);

#endif
