/*
 * Turns a shared object on disk into lists of exported symbol names and needed libraries, then
 * tests those lists against naming and dependency rules. readElfExports loads the whole file into
 * memory and walks the section headers; the symbol and dynamic sections each find their string
 * table through sh_link. Offsets taken from the file go through readAt and readString, which check
 * bounds before touching the bytes. checkExportRules works on the two lists alone and does not
 * look at ok, so ok has to be tested before its answer means anything.
 */
#include "elf_exports.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

template <typename T>
bool readAt(const std::vector<char> &file, uint64_t offset, T &out) {
    // Subtracting after the first comparison avoids the wraparound that offset + sizeof(T) could
    // have. With 100 bytes and offset 60, 40 remain, so a 64-byte section header is refused.
    if (offset > file.size() || file.size() - offset < sizeof(T)) {
        return false;
    }
    // Copying allows any offset, since file data need not be aligned for T.
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

bool readString(const std::vector<char> &file, uint64_t tableOffset, uint64_t tableSize,
                uint64_t index, std::string &out) {
    if (index >= tableSize || tableOffset > file.size() || file.size() - tableOffset < tableSize) {
        return false;
    }
    const char *start = file.data() + tableOffset + index;
    size_t limit = (size_t)(tableSize - index);
    size_t length = strnlen(start, limit);
    // strnlen returns the limit when the table ends before a NUL, so an unterminated last string
    // is refused.
    if (length == limit) {
        return false;
    }
    out.assign(start, length);
    return true;
}

bool startsWith(const std::string &s, const std::string &prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string &s, const std::string &suffix) {
    // The size test comes first because the subtraction would wrap for a name shorter than the
    // suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

ElfExports readElfExports(const std::string &path) {
    ElfExports result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "cannot open " + path;
        return result;
    }
    // The extra parentheses stop this from being parsed as a function declaration.
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Elf64_Ehdr header;
    // e_shentsize must match because the loop below steps by sizeof(Elf64_Shdr).
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
        result.error = path + " is not an ELF64 file";
        return result;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!readAt(file, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) {
            result.error = "truncated section table";
            return result;
        }
    }
    bool sawDynsym = false;
    for (const Elf64_Shdr &section : sections) {
        if (section.sh_type != SHT_DYNSYM && section.sh_type != SHT_DYNAMIC) {
            continue;
        }
        if (section.sh_link >= sections.size()) {
            result.error = "bad string table link";
            return result;
        }
        const Elf64_Shdr &strings = sections[section.sh_link];
        if (section.sh_type == SHT_DYNSYM) {
            sawDynsym = true;
            for (uint64_t offset = 0; offset + sizeof(Elf64_Sym) <= section.sh_size;
                 offset += sizeof(Elf64_Sym)) {
                Elf64_Sym symbol;
                std::string name;
                if (!readAt(file, section.sh_offset + offset, symbol) ||
                    !readString(file, strings.sh_offset, strings.sh_size, symbol.st_name, name)) {
                    result.error = "bad symbol entry";
                    return result;
                }
                unsigned bind = ELF64_ST_BIND(symbol.st_info);
                unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
                // Imports have SHN_UNDEF, and the table's reserved first entry has no name, so
                // both drop out here.
                if (symbol.st_shndx != SHN_UNDEF && !name.empty() &&
                    !startsWith(name, "__odr_asan") &&
                    (bind == STB_GLOBAL || bind == STB_WEAK || bind == STB_GNU_UNIQUE) &&
                    (visibility == STV_DEFAULT || visibility == STV_PROTECTED)) {
                    result.definedSymbols.push_back(name);
                }
            }
        } else {
            for (uint64_t offset = 0; offset + sizeof(Elf64_Dyn) <= section.sh_size;
                 offset += sizeof(Elf64_Dyn)) {
                Elf64_Dyn entry;
                if (!readAt(file, section.sh_offset + offset, entry)) {
                    result.error = "bad dynamic entry";
                    return result;
                }
                // DT_NULL ends the array; entries after it are padding.
                if (entry.d_tag == DT_NULL) {
                    break;
                }
                if (entry.d_tag == DT_NEEDED) {
                    std::string name;
                    if (!readString(file, strings.sh_offset, strings.sh_size, entry.d_un.d_val,
                                    name)) {
                        result.error = "bad NEEDED entry";
                        return result;
                    }
                    result.needed.push_back(name);
                }
            }
        }
    }
    // Without this, an object lacking the table would yield an empty symbol list and break no
    // naming rule.
    if (!sawDynsym) {
        result.error = "no dynamic symbol table";
        return result;
    }
    result.ok = true;
    return result;
}

std::vector<std::string> checkExportRules(const ElfExports &exports,
                                          const std::vector<std::string> &extraNeeded) {
    static const char kSuffix[] = "_48_48_qmx";
    // The 13 is the length of vok_48_48_qmx, which C++ mangling writes before the name.
    static const char kNamespace[] = "13vok_48_48_qmx";  // as it appears in mangled names
    std::vector<std::string> problems;
    for (const std::string &name : exports.definedSymbols) {
        if (startsWith(name, "_Z")) {
            if (name.find(kNamespace) == std::string::npos) {
                problems.push_back("C++ symbol outside the namespace: " + name);
            }
        } else if (!endsWith(name, kSuffix) && name != "vokdt_48_qmx48_dat") {
            problems.push_back("C symbol without the suffix: " + name);
        }
    }
    // These are prefixes, so libc.so.6 passes whatever its number.
    std::vector<std::string> allowed = {"libc.so.", "libm.so.", "libstdc++.so.", "libgcc_s.so.",
                                        "ld-linux-x86-64.so.", "libvokdata48_qmx.so"};
    allowed.insert(allowed.end(), extraNeeded.begin(), extraNeeded.end());
    for (const std::string &name : exports.needed) {
        bool ok = false;
        for (const std::string &prefix : allowed) {
            ok = ok || startsWith(name, prefix);
        }
        if (!ok) {
            problems.push_back("NEEDED library not allowed: " + name);
        }
    }
    return problems;
}
