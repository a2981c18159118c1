// Names and numbers of property values. The numbers come from the
// project's enumeration table (enumerations.md) or, for the values whose
// numbers are part of the library's interface (General_Category,
// Bidi_Class, binary values), from fixed lists; the names come from
// PropertyValueAliases.txt, completed from enumerations.md for values the
// alias file lacks.
#ifndef GENPROPS_VALUE_NAMES_H
#define GENPROPS_VALUE_NAMES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace genprops {

// One value with its names: short name ("" when there is none), long name,
// further aliases.
struct ValueNameGroup {
    int32_t value = 0;
    std::vector<std::string> names;
};

struct PropertyValues {
    std::vector<ValueNameGroup> groups;        // ascending by value
    std::map<std::string, int32_t> byLooseName;

    // The value of a name (matched loosely); throws if unknown.
    int32_t lookup(const std::string &name) const;
};

class ValueNames {
public:
    // ucdDir holds PropertyValueAliases.txt; enumerationsPath is enumerations.md.
    void load(const std::string &ucdDir, const std::string &enumerationsPath);

    // Values of a property given by its short alias ("gc", "sc", "blk", ...).
    const PropertyValues &of(const std::string &propertyShortName) const;

    const std::map<std::string, PropertyValues> &all() const { return properties_; }

private:
    std::map<std::string, PropertyValues> properties_;
};

}  // namespace genprops

#endif
