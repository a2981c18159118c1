// Windows LCIDs: the lookups in both directions, every entry of the table by
// the first-match rules, and the table against the Windows locale list that
// Python's standard library carries.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <set>
#include <string>

#include "locales/locmap.h"
#include "vok/uloc.h"

namespace {

TEST(Lcid, ToLocaleID) {
    const struct {
        uint32_t lcid;
        const char *id;
    } cases[] = {
        {0x0409, "en_US"},      {0x0009, "en"},         {0x0809, "en_GB"},
        {0x0c04, "zh_Hant_HK"}, {0x7804, "zh"},         {0x007f, "en_US_POSIX"},
        {0x0000, "root"},       {0x7c09, "en"},         {0x0404, "zh_Hant_TW"},
        {0x0414, "nb_NO"},      {0x10407, "de_DE@collation=phonebook"},
        {0x000d, "he"},         {0x040d, "he_IL"},      {0x048c, "fa_AF"},
    };
    for (const auto &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_STREQ(uprv_convertToPosix(c.lcid, &status), c.id) << std::hex << c.lcid;
        EXPECT_EQ(status, U_ZERO_ERROR);
    }
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(uprv_convertToPosix(0x03ff, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(Lcid, FromLocaleID) {
    const struct {
        const char *id;
        uint32_t lcid;
    } cases[] = {
        {"en_US", 0x0409},
        {"en_US_FOO", 0x0409},  // through the prefix en_US
        // The longest prefix en_US is not followed by '_' or '@': the language's LCID.
        {"en_USX", 0x0009},
        {"xx", 0},
        {"de_DE@collation=phonebook", 0x10407},
        {"de_DE@collation=other", 0x0407},
        {"la", 0x0076},  // its map is out of order: found by the full scan
        {"la_IT", 0x0476},
        {"gd_GB", 0x0491},  // the map of gd, not the earlier entry under ga
        {"zh", 0x7804},     // element 1 of the map of zh
        {"sr_Latn_RS", 0x241a},
        {"deu_DEU", 0x0007},  // the whole ID is matched, not its normalized form
        {"", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(uloc_getLCID(c.id), c.lcid) << c.id;
    }
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(uprv_convertToLCID("en", "en_US_FOO", &status), 0x0409u);
    EXPECT_EQ(status, U_USING_FALLBACK_WARNING);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uprv_convertToLCID("en", "enx", &status), 0x0009u);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uprv_convertToLCID("xx", "xx_YY", &status), 0u);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uprv_convertToLCID("e", "en", &status), 0u);
    EXPECT_EQ(uprv_convertToLCID(nullptr, "en", &status), 0u);
    EXPECT_EQ(status, U_ZERO_ERROR);
}

TEST(Lcid, LocaleForLcidFillsOnlyWhenItFits) {
    char buffer[8] = "xxxxxxx";
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getLocaleForLCID(0x0409, buffer, 5, &status), 5);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_STREQ(buffer, "xxxxxxx");
    status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getLocaleForLCID(0x0409, buffer, 6, &status), 5);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_STREQ(buffer, "en_US");
    status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getLocaleForLCID(0x03ff, buffer, 8, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

struct Table {
    Table() { maps = uprv_getLcidPosixMaps(&count); }
    const LcidPosixMap *maps;
    int32_t count;
};

// The first-match rules, written out over the table: an LCID gives the first
// element with that LCID in the first map headed by its primary language
// (else that map's element 0); an ID gives its first element in the map
// headed by its language, else its first element in table order.
const char *expectedID(const Table &t, uint32_t lcid) {
    for (int32_t i = 0; i < t.count; ++i) {
        const LcidPosixMap &map = t.maps[i];
        if (map.regionMaps[0].hostID == (lcid & 0x3ff)) {
            for (uint32_t j = 0; j < map.numRegions; ++j) {
                if (map.regionMaps[j].hostID == lcid) {
                    return map.regionMaps[j].posixID;
                }
            }
            return map.regionMaps[0].posixID;
        }
    }
    return nullptr;
}

uint32_t firstLcidIn(const LcidPosixMap &map, const char *id, bool *found) {
    for (uint32_t j = 0; j < map.numRegions; ++j) {
        if (strcmp(map.regionMaps[j].posixID, id) == 0) {
            *found = true;
            return map.regionMaps[j].hostID;
        }
    }
    *found = false;
    return 0;
}

uint32_t expectedLcid(const Table &t, const char *id) {
    char language[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(id, language, (int32_t)sizeof(language), &status);
    bool found = false;
    for (int32_t i = 0; i < t.count; ++i) {
        if (strcmp(t.maps[i].regionMaps[0].posixID, language) == 0) {
            uint32_t lcid = firstLcidIn(t.maps[i], id, &found);
            EXPECT_TRUE(found) << id << " is missing from the map of its language";
            return lcid;
        }
    }
    for (int32_t i = 0; i < t.count; ++i) {
        uint32_t lcid = firstLcidIn(t.maps[i], id, &found);
        if (found) {
            return lcid;
        }
    }
    return 0;
}

TEST(LcidTable, EveryEntryMapsByTheFirstMatchRules) {
    Table t;
    ASSERT_EQ(t.count, 138);
    int32_t elements = 0;
    for (int32_t i = 0; i < t.count; ++i) {
        const LcidPosixMap &map = t.maps[i];
        for (uint32_t j = 0; j < map.numRegions; ++j) {
            const LcidPosixElement &e = map.regionMaps[j];
            ++elements;
            UErrorCode status = U_ZERO_ERROR;
            EXPECT_STREQ(uprv_convertToPosix(e.hostID, &status), expectedID(t, e.hostID))
                << std::hex << e.hostID;
            EXPECT_EQ(status, U_ZERO_ERROR);
            EXPECT_EQ(uloc_getLCID(e.posixID), expectedLcid(t, e.posixID)) << e.posixID;
            status = U_ZERO_ERROR;
            char buffer[ULOC_FULLNAME_CAPACITY];
            int32_t length = uloc_getLocaleForLCID(e.hostID, buffer, (int32_t)sizeof(buffer),
                                                   &status);
            EXPECT_EQ(length, (int32_t)strlen(expectedID(t, e.hostID)));
        }
    }
    EXPECT_EQ(elements, 467);
}

// LCID to ID and back is the identity except where the ID comes first under
// another LCID; ID to LCID and back, except where the LCID has another ID
// first. Every exception is one of the table's duplicates.
TEST(LcidTable, RoundTripsExceptAtDuplicates) {
    const std::set<uint32_t> lcidExceptions = {
        0x008c,   // the map of fa_AF: fa_AF is found in the map of fa, as 048c
        0x043c,   // gd_GB under ga: the map of gd has it as 0491
        0x043d,   // yi is 003d first
        0x0873,   // its first ID ti_ER is 0473 first
        0x30404,  // a sort variant; zh_Hant_TW is 0404 first
    };
    const std::set<std::string> idExceptions = {
        // The LCID's first ID is another spelling of the same locale: with the
        // script (az, bs, mn, uz, zh), without it (ks, ug, zh), with a region
        // (de, es, zh sort variants) or the current code (he for iw, nb and
        // nn for no, ve for ven, wen for hsb).
        "az_AZ", "bs_BA", "mn_CN", "uz_UZ", "zh_HK", "zh_MO", "zh_SG", "zh_TW", "ks_Deva_IN",
        "ug_Arab_CN", "zh_Hans_CN", "de@collation=phonebook", "es@collation=traditional",
        "zh_Hant_TW@collation=stroke", "zh_TW@collation=stroke", "zh_Hans_CN@collation=stroke",
        "zh_CN@collation=stroke", "iw", "iw_IL", "no_NO", "no_NO_NY", "ven_ZA", "hsb", "hsb_DE",
        "gaz_ET", "quz_BO", "quz_EC", "quz_PE",
        // Regions that share an LCID with an earlier region of the map.
        "ar_MO", "en_029", "en_AS", "en_GU", "en_MH", "en_MP", "en_UM", "fr_CG", "so_SO", "ti_ET",
        "tn_ZA",
    };
    Table t;
    std::set<uint32_t> lcidsFailing;
    std::set<std::string> idsFailing;
    for (int32_t i = 0; i < t.count; ++i) {
        for (uint32_t j = 0; j < t.maps[i].numRegions; ++j) {
            const LcidPosixElement &e = t.maps[i].regionMaps[j];
            UErrorCode status = U_ZERO_ERROR;
            const char *id = uprv_convertToPosix(e.hostID, &status);
            if (uloc_getLCID(id) != e.hostID) {
                lcidsFailing.insert(e.hostID);
            }
            uint32_t lcid = uloc_getLCID(e.posixID);
            if (strcmp(uprv_convertToPosix(lcid, &status), e.posixID) != 0) {
                idsFailing.insert(e.posixID);
            }
        }
    }
    EXPECT_EQ(lcidsFailing, lcidExceptions);
    EXPECT_EQ(idsFailing, idExceptions);
}

// Python's locale.windows_locale, as LCID to "language_REGION".
std::map<uint32_t, std::string> pythonWindowsLocales() {
    std::map<uint32_t, std::string> result;
    const char *python = VOK_PYTHON3_EXECUTABLE;
    if (*python == 0) {
        return result;
    }
    std::string command = std::string("\"") + python +
                          "\" -c \"import locale\nfor k, v in locale.windows_locale.items(): "
                          "print('%x %s' % (k, v))\"";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char line[128];
    while (fgets(line, sizeof(line), pipe) != nullptr) {
        unsigned int lcid;
        char id[100];
        if (sscanf(line, "%x %99s", &lcid, id) == 2) {
            result[lcid] = id;
        }
    }
    pclose(pipe);
    return result;
}

std::string field(int32_t (*get)(const char *, char *, int32_t, UErrorCode *), const char *id) {
    char buffer[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    get(id, buffer, (int32_t)sizeof(buffer), &status);
    return U_SUCCESS(status) ? buffer : "";
}

TEST(LcidTable, AgreesWithPythonsWindowsLocaleList) {
    std::map<uint32_t, std::string> python = pythonWindowsLocales();
    if (python.empty()) {
        GTEST_SKIP() << "no Python interpreter";
    }
    // Where the two lists differ in language or region, and why.
    const std::map<uint32_t, const char *> explained = {
        {0x0004, "zh_CHS is Windows' legacy name of Simplified Chinese; here zh_Hans (a script)"},
        {0x7c04, "zh_CHT is Windows' legacy name of Traditional Chinese; here zh_Hant"},
        {0x0453, "Python has kh, not an ISO 639 code; Khmer is km"},
        {0x0465, "Python has the three-letter div; the two-letter code of Divehi is dv"},
        {0x046c, "Python has ns; Northern Sotho is nso"},
        {0x048c, "Python has gbz (Zoroastrian Dari); this table names Dari in Afghanistan fa_AF"},
        {0x085f, "Python has tmz; this table has tzm_Latn_DZ (tmz is the deprecated code)"},
        {0x081a, "Python has the old region SP; this table has Serbia and Montenegro, CS"},
        {0x0c1a, "Python has the old region SP; this table has Serbia and Montenegro, CS"},
        {0x2009, "Python has JA for Jamaica; the ISO 3166 code is JM"},
        {0x380a, "Python has UR for Uruguay; the ISO 3166 code is UY"},
        {0x2409, "Python has CB (Caribbean); the first entry here is en_VI (then en_029)"},
        {0x4809, "Python has en_IN twice; 0x4809 is Singapore, en_SG"},
        {0x0432, "the table lists tn_BW before tn_ZA under one LCID, and the first wins"},
        {0x046b, "Python names Cusco Quechua quz; the table lists qu_BO before quz_BO"},
        {0x086b, "Python names Cusco Quechua quz; the table lists qu_EC before quz_EC"},
        {0x0c6b, "Python names Cusco Quechua quz; the table lists qu_PE before quz_PE"},
    };
    Table t;
    std::map<uint32_t, std::string> differing;
    for (const auto &entry : python) {
        UErrorCode status = U_ZERO_ERROR;
        const char *ours = uprv_convertToPosix(entry.first, &status);
        if (ours == nullptr) {
            continue;  // a primary language the table does not have
        }
        // Only LCIDs that the table itself has, not ones answered by a fallback.
        bool inTable = false;
        for (int32_t i = 0; i < t.count && !inTable; ++i) {
            for (uint32_t j = 0; j < t.maps[i].numRegions; ++j) {
                inTable = inTable || t.maps[i].regionMaps[j].hostID == entry.first;
            }
        }
        if (!inTable) {
            continue;
        }
        std::string theirs = entry.second;
        size_t underscore = theirs.find('_');
        std::string theirLanguage = theirs.substr(0, underscore);
        std::string theirRegion = underscore == std::string::npos ? "" : theirs.substr(underscore + 1);
        if (field(uloc_getLanguage, ours) != theirLanguage ||
            field(uloc_getCountry, ours) != theirRegion) {
            differing[entry.first] = std::string(ours) + " / " + theirs;
        }
    }
    for (const auto &d : differing) {
        EXPECT_TRUE(explained.count(d.first) != 0)
            << "unexplained difference at 0x" << std::hex << d.first << ": " << d.second;
    }
    for (const auto &e : explained) {
        EXPECT_TRUE(differing.count(e.first) != 0)
            << "no longer differs at 0x" << std::hex << e.first << ": " << e.second;
    }
}

}  // namespace
