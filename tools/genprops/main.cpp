// genprops: generates the compiled-in character property tables of the
// library from the Unicode Character Database 6.0.0.
//
// Usage: genprops <published data directory> <output directory>
// The data directory holds unicode/ucd-6.0.0/ and guide/enumerations.md;
// the tables are written into the output directory (src/properties).
#include <cstdio>
#include <exception>
#include <string>

#include "bidi_props.h"
#include "case_props.h"
#include "core_props.h"
#include "prop_names.h"
#include "ucd_data.h"
#include "value_names.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <published data directory> <output directory>\n", argv[0]);
        return 2;
    }
    const std::string dataDir = argv[1], outDir = argv[2];
    const std::string ucdDir = dataDir + "/unicode/ucd-6.0.0";
    try {
        // Load the UCD and the value numbering.
        genprops::ValueNames names;
        names.load(ucdDir, dataDir + "/guide/enumerations.md");
        genprops::UcdData ucd;
        ucd.load(ucdDir, names);

        // Pack the properties into tables; each step checks what it builds.
        genprops::CoreTables core = genprops::deriveCoreTables(ucd, names);
        genprops::CaseTables cases = genprops::deriveCaseTables(ucd);
        genprops::BidiTables bidi = genprops::deriveBidiTables(ucd, names);
        genprops::NameTables propNames = genprops::deriveNameTables(ucdDir, names);

        // Write the generated sources.
        genprops::writeCoreTables(core, outDir);
        genprops::writeCaseTables(cases, outDir);
        genprops::writeBidiTables(bidi, outDir);
        genprops::writeNameTables(propNames, outDir);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "genprops: %s\n", e.what());
        return 1;
    }
    return 0;
}
