// The code tables of locale IDs (see uloc_tables.h).
#include "locales/uloc_tables.h"

#include <string.h>

#include "locales/ulocimp.h"

// Holds the constant data behind locale ID lookups and the small search that reads it. Codes
// convert by position: uloc_findIndex turns a string into a slot of one list, and the same slot of
// the parallel list holds the counterpart. The replacement of deprecated codes works this way too,
// through one shared helper, while the ISO getters hand out the two-letter lists themselves. The
// tables are constant and the functions keep no state, so calls may come in any order. What must
// hold is the layout: parallel lists stay aligned slot by slot, including their null entries.
U_NAMESPACE_BEGIN

// ISO 639: the two-letter codes and the three-letter codes that have no
// two-letter form, sorted together; then the deprecated two-letter codes.
// "kg" has no three-letter form here and stands in both lists.
const char *const LANGUAGES[] = {
    "aa", "ab", "ace", "ach", "ada", "ady", "ae", "af", "afa", "afh", "agq", "ain", "ak", "akk",
    "ale", "alg", "alt", "am", "an", "ang", "anp", "apa", "ar", "arc", "arn", "arp", "art",
    "arw", "as", "asa", "ast", "ath", "aus", "av", "awa", "ay", "az", "ba", "bad", "bai", "bal",
    "ban", "bas", "bat", "be", "bej", "bem", "ber", "bez", "bg", "bh", "bho", "bi", "bik",
    "bin", "bla", "bm", "bn", "bnt", "bo", "br", "bra", "brx", "bs", "btk", "bua", "bug", "byn",
    "ca", "cad", "cai", "car", "cau", "cch", "ce", "ceb", "cel", "cgg", "ch", "chb", "chg",
    "chk", "chm", "chn", "cho", "chp", "chr", "chy", "cmc", "co", "cop", "cpe", "cpf", "cpp",
    "cr", "crh", "crp", "cs", "csb", "cu", "cus", "cv", "cy", "da", "dak", "dar", "dav", "day",
    "de", "del", "den", "dgr", "din", "dje", "doi", "dra", "dsb", "dua", "dum", "dv", "dyo",
    "dyu", "dz", "ebu", "ee", "efi", "egy", "eka", "el", "elx", "en", "enm", "eo", "es", "et",
    "eu", "ewo", "fa", "fan", "fat", "ff", "fi", "fil", "fiu", "fj", "fo", "fon", "fr", "frm",
    "fro", "frr", "frs", "fur", "fy", "ga", "gaa", "gay", "gba", "gd", "gem", "gez", "gil",
    "gl", "gmh", "gn", "goh", "gon", "gor", "got", "grb", "grc", "gsw", "gu", "guz", "gv",
    "gwi", "ha", "hai", "haw", "he", "hi", "hil", "him", "hit", "hmn", "ho", "hr", "hsb", "ht",
    "hu", "hup", "hy", "hz", "ia", "iba", "id", "ie", "ig", "ii", "ijo", "ik", "ilo", "inc",
    "ine", "inh", "io", "ira", "iro", "is", "it", "iu", "ja", "jbo", "jmc", "jpr", "jrb", "jv",
    "ka", "kaa", "kab", "kac", "kaj", "kam", "kar", "kaw", "kbd", "kcg", "kde", "kea", "kfo",
    "kg", "kha", "khi", "kho", "khq", "ki", "kj", "kk", "kl", "kln", "km", "kmb", "kn", "ko",
    "kok", "kos", "kpe", "kr", "krc", "krl", "kro", "kru", "ks", "ksb", "ksf", "ku", "kum",
    "kut", "kv", "kw", "ky", "la", "lad", "lag", "lah", "lam", "lb", "lez", "lg", "li", "ln",
    "lo", "lol", "loz", "lt", "lu", "lua", "lui", "lun", "luo", "lus", "luy", "lv", "mad",
    "mag", "mai", "mak", "man", "map", "mas", "mdf", "mdr", "men", "mer", "mfe", "mg", "mga",
    "mgh", "mh", "mi", "mic", "min", "mis", "mk", "mkh", "ml", "mn", "mnc", "mni", "mno", "mo",
    "moh", "mos", "mr", "ms", "mt", "mua", "mul", "mun", "mus", "mwl", "mwr", "my", "myn",
    "myv", "na", "nah", "nai", "nap", "naq", "nb", "nd", "nds", "ne", "new", "ng", "nia", "nic",
    "niu", "nl", "nmg", "nn", "no", "nog", "non", "nqo", "nr", "nso", "nub", "nus", "nv", "nwc",
    "ny", "nym", "nyn", "nyo", "nzi", "oc", "oj", "om", "or", "os", "osa", "ota", "oto", "pa",
    "paa", "pag", "pal", "pam", "pap", "pau", "peo", "phi", "phn", "pi", "pl", "pon", "pra",
    "pro", "ps", "pt", "qu", "raj", "rap", "rar", "rm", "rn", "ro", "roa", "rof", "rom", "ru",
    "rup", "rw", "rwk", "sa", "sad", "sah", "sai", "sal", "sam", "saq", "sas", "sat", "sbp",
    "sc", "scn", "sco", "sd", "se", "seh", "sel", "sem", "ses", "sg", "sga", "sgn", "shi",
    "shn", "si", "sid", "sio", "sit", "sk", "sl", "sla", "sm", "sma", "smi", "smj", "smn",
    "sms", "sn", "snk", "so", "sog", "son", "sq", "sr", "srn", "srr", "ss", "ssa", "st", "su",
    "suk", "sus", "sux", "sv", "sw", "swc", "syc", "syr", "ta", "tai", "te", "tem", "teo",
    "ter", "tet", "tg", "th", "ti", "tig", "tiv", "tk", "tkl", "tl", "tlh", "tli", "tmh", "tn",
    "to", "tog", "tpi", "tr", "trv", "ts", "tsi", "tt", "tum", "tup", "tut", "tvl", "tw", "twq",
    "ty", "tyv", "tzm", "udm", "ug", "uga", "uk", "umb", "und", "ur", "uz", "vai", "ve", "vi",
    "vo", "vot", "vun", "wa", "wak", "wal", "war", "was", "wen", "wo", "xal", "xh", "xog",
    "yao", "yap", "yav", "yi", "yo", "ypk", "za", "zap", "zbl", "zen", "zh", "znd", "zu", "zun",
    "zxx", "zza", nullptr, "in", "iw", "ji", "jw", "sh", nullptr,
};

// The order follows LANGUAGES, not the alphabet ("ave" stands before "afr" because "ae" precedes
// "af"), so sorting this list would break the pairing. Four strings of the last part, "ind",
// "heb", "yid" and "srp", also stand in the first. A search from the front therefore takes "heb"
// to the slot of "he", whereas "iw", found in the last part of LANGUAGES, still leads to "heb".
// Add or remove an entry in both lists at the same slot.
const char *const LANGUAGES_3[] = {
    "aar", "abk", "ace", "ach", "ada", "ady", "ave", "afr", "afa", "afh", "agq", "ain", "aka",
    "akk", "ale", "alg", "alt", "amh", "arg", "ang", "anp", "apa", "ara", "arc", "arn", "arp",
    "art", "arw", "asm", "asa", "ast", "ath", "aus", "ava", "awa", "aym", "aze", "bak", "bad",
    "bai", "bal", "ban", "bas", "bat", "bel", "bej", "bem", "ber", "bez", "bul", "bih", "bho",
    "bis", "bik", "bin", "bla", "bam", "ben", "bnt", "bod", "bre", "bra", "brx", "bos", "btk",
    "bua", "bug", "byn", "cat", "cad", "cai", "car", "cau", "cch", "che", "ceb", "cel", "cgg",
    "cha", "chb", "chg", "chk", "chm", "chn", "cho", "chp", "chr", "chy", "cmc", "cos", "cop",
    "cpe", "cpf", "cpp", "cre", "crh", "crp", "ces", "csb", "chu", "cus", "chv", "cym", "dan",
    "dak", "dar", "dav", "day", "deu", "del", "den", "dgr", "din", "dje", "doi", "dra", "dsb",
    "dua", "dum", "div", "dyo", "dyu", "dzo", "ebu", "ewe", "efi", "egy", "eka", "ell", "elx",
    "eng", "enm", "epo", "spa", "est", "eus", "ewo", "fas", "fan", "fat", "ful", "fin", "fil",
    "fiu", "fij", "fao", "fon", "fra", "frm", "fro", "frr", "frs", "fur", "fry", "gle", "gaa",
    "gay", "gba", "gla", "gem", "gez", "gil", "glg", "gmh", "grn", "goh", "gon", "gor", "got",
    "grb", "grc", "gsw", "guj", "guz", "glv", "gwi", "hau", "hai", "haw", "heb", "hin", "hil",
    "him", "hit", "hmn", "hmo", "hrv", "hsb", "hat", "hun", "hup", "hye", "her", "ina", "iba",
    "ind", "ile", "ibo", "iii", "ijo", "ipk", "ilo", "inc", "ine", "inh", "ido", "ira", "iro",
    "isl", "ita", "iku", "jpn", "jbo", "jmc", "jpr", "jrb", "jav", "kat", "kaa", "kab", "kac",
    "kaj", "kam", "kar", "kaw", "kbd", "kcg", "kde", "kea", "kfo", "kg", "kha", "khi", "kho",
    "khq", "kik", "kua", "kaz", "kal", "kln", "khm", "kmb", "kan", "kor", "kok", "kos", "kpe",
    "kau", "krc", "krl", "kro", "kru", "kas", "ksb", "ksf", "kur", "kum", "kut", "kom", "cor",
    "kir", "lat", "lad", "lag", "lah", "lam", "ltz", "lez", "lug", "lim", "lin", "lao", "lol",
    "loz", "lit", "lub", "lua", "lui", "lun", "luo", "lus", "luy", "lav", "mad", "mag", "mai",
    "mak", "man", "map", "mas", "mdf", "mdr", "men", "mer", "mfe", "mlg", "mga", "mgh", "mah",
    "mri", "mic", "min", "mis", "mkd", "mkh", "mal", "mon", "mnc", "mni", "mno", "mol", "moh",
    "mos", "mar", "msa", "mlt", "mua", "mul", "mun", "mus", "mwl", "mwr", "mya", "myn", "myv",
    "nau", "nah", "nai", "nap", "naq", "nob", "nde", "nds", "nep", "new", "ndo", "nia", "nic",
    "niu", "nld", "nmg", "nno", "nor", "nog", "non", "nqo", "nbl", "nso", "nub", "nus", "nav",
    "nwc", "nya", "nym", "nyn", "nyo", "nzi", "oci", "oji", "orm", "ori", "oss", "osa", "ota",
    "oto", "pan", "paa", "pag", "pal", "pam", "pap", "pau", "peo", "phi", "phn", "pli", "pol",
    "pon", "pra", "pro", "pus", "por", "que", "raj", "rap", "rar", "roh", "run", "ron", "roa",
    "rof", "rom", "rus", "rup", "kin", "rwk", "san", "sad", "sah", "sai", "sal", "sam", "saq",
    "sas", "sat", "sbp", "srd", "scn", "sco", "snd", "sme", "seh", "sel", "sem", "ses", "sag",
    "sga", "sgn", "shi", "shn", "sin", "sid", "sio", "sit", "slk", "slv", "sla", "smo", "sma",
    "smi", "smj", "smn", "sms", "sna", "snk", "som", "sog", "son", "sqi", "srp", "srn", "srr",
    "ssw", "ssa", "sot", "sun", "suk", "sus", "sux", "swe", "swa", "swc", "syc", "syr", "tam",
    "tai", "tel", "tem", "teo", "ter", "tet", "tgk", "tha", "tir", "tig", "tiv", "tuk", "tkl",
    "tgl", "tlh", "tli", "tmh", "tsn", "ton", "tog", "tpi", "tur", "trv", "tso", "tsi", "tat",
    "tum", "tup", "tut", "tvl", "twi", "twq", "tah", "tyv", "tzm", "udm", "uig", "uga", "ukr",
    "umb", "und", "urd", "uzb", "vai", "ven", "vie", "vol", "vot", "vun", "wln", "wak", "wal",
    "war", "was", "wen", "wol", "xal", "xho", "xog", "yao", "yap", "yav", "yid", "yor", "ypk",
    "zha", "zap", "zbl", "zen", "zho", "znd", "zul", "zun", "zxx", "zza", nullptr, "ind", "heb",
    "yid", "jaw", "srp", nullptr,
};

// ISO 3166: the two-letter codes (sorted), then deprecated ones; RO appears in
// both parts, with its current and its old three-letter code.
const char *const COUNTRIES[] = {
    "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AN", "AO", "AQ", "AR", "AS", "AT", "AU", "AW",
    "AX", "AZ", "BA", "BB", "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO",
    "BR", "BS", "BT", "BV", "BW", "BY", "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK",
    "CL", "CM", "CN", "CO", "CR", "CU", "CV", "CX", "CY", "CZ", "DE", "DJ", "DK", "DM", "DO",
    "DZ", "EC", "EE", "EG", "EH", "ER", "ES", "ET", "FI", "FJ", "FK", "FM", "FO", "FR", "GA",
    "GB", "GD", "GE", "GF", "GG", "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS", "GT",
    "GU", "GW", "GY", "HK", "HM", "HN", "HR", "HT", "HU", "ID", "IE", "IL", "IM", "IN", "IO",
    "IQ", "IR", "IS", "IT", "JE", "JM", "JO", "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP",
    "KR", "KW", "KY", "KZ", "LA", "LB", "LC", "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY",
    "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MK", "ML", "MM", "MN", "MO", "MP", "MQ", "MR",
    "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA", "NC", "NE", "NF", "NG", "NI", "NL",
    "NO", "NP", "NR", "NU", "NZ", "OM", "PA", "PE", "PF", "PG", "PH", "PK", "PL", "PM", "PN",
    "PR", "PS", "PT", "PW", "PY", "QA", "RE", "RO", "RS", "RU", "RW", "SA", "SB", "SC", "SD",
    "SE", "SG", "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "ST", "SV", "SY", "SZ",
    "TC", "TD", "TF", "TG", "TH", "TJ", "TK", "TL", "TM", "TN", "TO", "TR", "TT", "TV", "TW",
    "TZ", "UA", "UG", "UM", "US", "UY", "UZ", "VA", "VC", "VE", "VG", "VI", "VN", "VU", "WF",
    "WS", "YE", "YT", "ZA", "ZM", "ZW", nullptr, "FX", "CS", "RO", "TP", "YU", "ZR", nullptr,
};

// Ordered by the two-letter codes of COUNTRIES, so "ARE" comes before "AFG". The double entry of
// RO lets both old and new codes resolve: "ROU" is found in the first part and "ROM" in the
// second, and both slots hold "RO" in COUNTRIES. In the other direction "RO" matches its first
// slot and gives "ROU".
const char *const COUNTRIES_3[] = {
    "AND", "ARE", "AFG", "ATG", "AIA", "ALB", "ARM", "ANT", "AGO", "ATA", "ARG", "ASM", "AUT",
    "AUS", "ABW", "ALA", "AZE", "BIH", "BRB", "BGD", "BEL", "BFA", "BGR", "BHR", "BDI", "BEN",
    "BLM", "BMU", "BRN", "BOL", "BRA", "BHS", "BTN", "BVT", "BWA", "BLR", "BLZ", "CAN", "CCK",
    "COD", "CAF", "COG", "CHE", "CIV", "COK", "CHL", "CMR", "CHN", "COL", "CRI", "CUB", "CPV",
    "CXR", "CYP", "CZE", "DEU", "DJI", "DNK", "DMA", "DOM", "DZA", "ECU", "EST", "EGY", "ESH",
    "ERI", "ESP", "ETH", "FIN", "FJI", "FLK", "FSM", "FRO", "FRA", "GAB", "GBR", "GRD", "GEO",
    "GUF", "GGY", "GHA", "GIB", "GRL", "GMB", "GIN", "GLP", "GNQ", "GRC", "SGS", "GTM", "GUM",
    "GNB", "GUY", "HKG", "HMD", "HND", "HRV", "HTI", "HUN", "IDN", "IRL", "ISR", "IMN", "IND",
    "IOT", "IRQ", "IRN", "ISL", "ITA", "JEY", "JAM", "JOR", "JPN", "KEN", "KGZ", "KHM", "KIR",
    "COM", "KNA", "PRK", "KOR", "KWT", "CYM", "KAZ", "LAO", "LBN", "LCA", "LIE", "LKA", "LBR",
    "LSO", "LTU", "LUX", "LVA", "LBY", "MAR", "MCO", "MDA", "MNE", "MAF", "MDG", "MHL", "MKD",
    "MLI", "MMR", "MNG", "MAC", "MNP", "MTQ", "MRT", "MSR", "MLT", "MUS", "MDV", "MWI", "MEX",
    "MYS", "MOZ", "NAM", "NCL", "NER", "NFK", "NGA", "NIC", "NLD", "NOR", "NPL", "NRU", "NIU",
    "NZL", "OMN", "PAN", "PER", "PYF", "PNG", "PHL", "PAK", "POL", "SPM", "PCN", "PRI", "PSE",
    "PRT", "PLW", "PRY", "QAT", "REU", "ROU", "SRB", "RUS", "RWA", "SAU", "SLB", "SYC", "SDN",
    "SWE", "SGP", "SHN", "SVN", "SJM", "SVK", "SLE", "SMR", "SEN", "SOM", "SUR", "STP", "SLV",
    "SYR", "SWZ", "TCA", "TCD", "ATF", "TGO", "THA", "TJK", "TKL", "TLS", "TKM", "TUN", "TON",
    "TUR", "TTO", "TUV", "TWN", "TZA", "UKR", "UGA", "UMI", "USA", "URY", "UZB", "VAT", "VCT",
    "VEN", "VGB", "VIR", "VNM", "VUT", "WLF", "WSM", "YEM", "MYT", "ZAF", "ZMB", "ZWE", nullptr,
    "FXX", "SCG", "ROM", "TMP", "YUG", "ZAR", nullptr,
};


// Not the same set as the deprecated part of LANGUAGES: "sh" stands there but has no replacement
// here, so it passes through unchanged. The second null forms an empty second part, which
// uloc_findIndex needs because it scans two parts in every list.
const char *const DEPRECATED_LANGUAGES[] = {"in", "iw", "ji", "jw", nullptr, nullptr};
// Read by the slot found in DEPRECATED_LANGUAGES: "iw" is slot 1 there, and slot 1 here is "he".
// No replacement is itself a deprecated entry, so a single lookup gives the final code.
const char *const REPLACEMENT_LANGUAGES[] = {"id", "he", "yi", "jv", nullptr, nullptr};

// Wider than the deprecated part of COUNTRIES: "BU", "DY", "HV", "NH" and "RH" are replaced here
// although COUNTRIES does not list them.
const char *const DEPRECATED_COUNTRIES[] = {
    "BU", "CS", "DY", "FX", "HV", "NH", "RH", "TP", "YU", "ZR", nullptr, nullptr};
// Two old codes may share a replacement: "CS" (slot 1) and "YU" (slot 8) both give "RS". The
// mapping therefore cannot be reversed, and the repeated "RS" must stay, or the entries after it
// would shift against their old codes.
const char *const REPLACEMENT_COUNTRIES[] = {
    "MM", "RS", "BJ", "FR", "BF", "VU", "ZW", "TL", "RS", "CD", nullptr, nullptr};

// Unlike the code lists, this table has no null row at its end, so a loop over it must be bounded
// by VARIANT_MAP_LENGTH. The variants are spelled in upper case.
const VariantMapping VARIANT_MAP[] = {
    {"EURO", "currency", "EUR"},
    {"PINYIN", "collation", "pinyin"},
    {"STROKE", "collation", "stroke"},
};
// Computed here because the header declares the array without a size, so sizeof cannot be applied
// to it where only the header is seen. The count, now 3, follows the rows by itself.
const int32_t VARIANT_MAP_LENGTH = (int32_t)(sizeof(VARIANT_MAP) / sizeof(VARIANT_MAP[0]));

// Compared with the whole ID as built before the lookup, case-sensitively;
// the first equal row wins.
const CanonicalizationMapping CANONICALIZE_MAP[] = {
    {"", "en_US_POSIX", nullptr, nullptr},
    {"c", "en_US_POSIX", nullptr, nullptr},
    {"posix", "en_US_POSIX", nullptr, nullptr},
    {"art_LOJBAN", "jbo", nullptr, nullptr},
    {"az_AZ_CYRL", "az_Cyrl_AZ", nullptr, nullptr},
    {"az_AZ_LATN", "az_Latn_AZ", nullptr, nullptr},
    {"ca_ES_PREEURO", "ca_ES", "currency", "ESP"},
    {"cel_GAULISH", "cel__GAULISH", nullptr, nullptr},
    {"de_1901", "de__1901", nullptr, nullptr},
    {"de_1906", "de__1906", nullptr, nullptr},
    {"de__PHONEBOOK", "de", "collation", "phonebook"},
    {"de_AT_PREEURO", "de_AT", "currency", "ATS"},
    {"de_DE_PREEURO", "de_DE", "currency", "DEM"},
    {"de_LU_PREEURO", "de_LU", "currency", "LUF"},
    {"el_GR_PREEURO", "el_GR", "currency", "GRD"},
    {"en_BOONT", "en__BOONT", nullptr, nullptr},
    {"en_SCOUSE", "en__SCOUSE", nullptr, nullptr},
    {"en_BE_PREEURO", "en_BE", "currency", "BEF"},
    {"en_IE_PREEURO", "en_IE", "currency", "IEP"},
    {"es__TRADITIONAL", "es", "collation", "traditional"},
    {"es_ES_PREEURO", "es_ES", "currency", "ESP"},
    {"eu_ES_PREEURO", "eu_ES", "currency", "ESP"},
    {"fi_FI_PREEURO", "fi_FI", "currency", "FIM"},
    {"fr_BE_PREEURO", "fr_BE", "currency", "BEF"},
    {"fr_FR_PREEURO", "fr_FR", "currency", "FRF"},
    {"fr_LU_PREEURO", "fr_LU", "currency", "LUF"},
    {"ga_IE_PREEURO", "ga_IE", "currency", "IEP"},
    {"gl_ES_PREEURO", "gl_ES", "currency", "ESP"},
    {"hi__DIRECT", "hi", "collation", "direct"},
    {"it_IT_PREEURO", "it_IT", "currency", "ITL"},
    {"ja_JP_TRADITIONAL", "ja_JP", "calendar", "japanese"},
    {"nb_NO_NY", "nn_NO", nullptr, nullptr},
    {"nl_BE_PREEURO", "nl_BE", "currency", "BEF"},
    {"nl_NL_PREEURO", "nl_NL", "currency", "NLG"},
    {"pt_PT_PREEURO", "pt_PT", "currency", "PTE"},
    {"sl_ROZAJ", "sl__ROZAJ", nullptr, nullptr},
    {"sr_SP_CYRL", "sr_Cyrl_RS", nullptr, nullptr},
    {"sr_SP_LATN", "sr_Latn_RS", nullptr, nullptr},
    {"sr_YU_CYRILLIC", "sr_Cyrl_RS", nullptr, nullptr},
    {"th_TH_TRADITIONAL", "th_TH", "calendar", "buddhist"},
    {"uz_UZ_CYRILLIC", "uz_Cyrl_UZ", nullptr, nullptr},
    {"uz_UZ_CYRL", "uz_Cyrl_UZ", nullptr, nullptr},
    {"uz_UZ_LATN", "uz_Latn_UZ", nullptr, nullptr},
    {"zh_CHS", "zh_Hans", nullptr, nullptr},
    {"zh_CHT", "zh_Hant", nullptr, nullptr},
    {"zh_GAN", "zh__GAN", nullptr, nullptr},
    {"zh_GUOYU", "zh", nullptr, nullptr},
    {"zh_HAKKA", "zh__HAKKA", nullptr, nullptr},
    {"zh_MIN", "zh__MIN", nullptr, nullptr},
    {"zh_MIN_NAN", "zh__MINNAN", nullptr, nullptr},
    {"zh_WUU", "zh__WUU", nullptr, nullptr},
    {"zh_XIANG", "zh__XIANG", nullptr, nullptr},
    {"zh_YUE", "zh__YUE", nullptr, nullptr},
};
// Counts the rows, now 53, for the same reason as VARIANT_MAP_LENGTH; this table has no
// terminating row either. In each row keyword and value are both set or both null: "de_DE_PREEURO"
// carries currency and "DEM" next to "de_DE", while "zh_CHS" only names another ID, "zh_Hans".
const int32_t CANONICALIZE_MAP_LENGTH =
    (int32_t)(sizeof(CANONICALIZE_MAP) / sizeof(CANONICALIZE_MAP[0]));

// Linear search with an exact, case-sensitive comparison, so it does not depend on the sorting,
// and "IW" does not match "iw". The list must end both of its parts with a null, even when the
// second is empty; with a single null the second pass would read beyond the array. Neither
// argument may be null. When a string occurs twice, the slot nearer the front is returned.
int32_t uloc_findIndex(const char *const *list, const char *key) {
    // Keeps the start of the whole list, since list itself moves on. Slots are counted from here
    // in both passes, so a hit in the second part can index the parallel list directly.
    const char *const *anchor = list;
    // One pass for each part. For "TP" in COUNTRIES the first pass runs to the null after "ZW"
    // without a match, and the second finds it as the fourth entry after that null, the slot where
    // COUNTRIES_3 has "TMP".
    for (int32_t pass = 0; pass < 2; ++pass) {
        // Stops at the null of the current part before strcmp could be given it. An empty part,
        // such as the second one of the deprecated lists, ends at once.
        while (*list != nullptr) {
            if (strcmp(key, *list) == 0) {
                // The distance in entries, not bytes. Slot 0 is a valid result, so callers must
                // test for a negative value and not for zero.
                return (int32_t)(list - anchor);
            }
            ++list;
        }
        // Without this step the second pass would stop on the same null and never reach the
        // deprecated codes. After the second pass it leaves list just past the final null, where
        // it is not read again.
        ++list;  // the terminating null of the first part
    }
    return -1;
}

namespace {

// Shared by the language and country functions, which differ only in their pair of tables. The two
// lists must be parallel. The result is either a constant string of the replacement table or oldID
// itself, not a copy, so in the second case it lives only as long as the caller's buffer.
const char *replaceDeprecated(const char *const *deprecated, const char *const *replacement,
                              const char *oldID) {
    int32_t offset = uloc_findIndex(deprecated, oldID);
    // The comparison includes 0 because the first entries are real matches: "in" gives "id" and
    // "BU" gives "MM". An unknown, current or empty code yields -1 and comes back as the same
    // pointer, so a result equal to oldID means nothing was replaced.
    return offset >= 0 ? replacement[offset] : oldID;
}

}  // namespace

// The public functions below stand outside the library namespace; the using directive after this
// line lets them name the tables and the helper without qualification.
U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI const char *U_EXPORT2 uloc_getCurrentLanguageID(const char *oldID) {
    // Expects a bare language code in lower case, not a whole locale ID: "iw" becomes "he", but
    // "iw_IL" matches no entry and is returned as it is.
    return replaceDeprecated(DEPRECATED_LANGUAGES, REPLACEMENT_LANGUAGES, oldID);
}

U_CAPI const char *U_EXPORT2 uloc_getCurrentCountryID(const char *oldID) {
    // Expects the code in upper case: "ZR" (slot 9) becomes "CD", while "zr" comes back unchanged.
    return replaceDeprecated(DEPRECATED_COUNTRIES, REPLACEMENT_COUNTRIES, oldID);
}

// Returns the table itself, so the caller must not free it. Walking to the first null yields the
// current codes, "aa" to "zza"; the deprecated ones lie behind that null and are not seen.
U_CAPI const char *const *U_EXPORT2 uloc_getISOLanguages(void) { return LANGUAGES; }

// As with the languages, the array is static and the walk ends at the first null, after "ZW". "RO"
// is therefore seen once, although the table holds it twice.
U_CAPI const char *const *U_EXPORT2 uloc_getISOCountries(void) { return COUNTRIES; }
