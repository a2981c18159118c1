// The table of Windows locale identifiers and the lookups in both directions.
//
// An LCID holds the primary language in bits 0..9, the sublanguage (region)
// in bits 10..15 and a sort identifier in bits 16..19. The table has one map
// per primary language; element 0 of each map is the language alone. Its
// duplicates and its order are part of what the lookups return: an LCID
// gives the first element that has it, in map order.
#include "locales/locmap.h"

#include <string.h>

#include "vok/uloc.h"

namespace {

// Each element pairs an LCID with an ID, and element 0 holds the bare primary language that both
// lookups key on. Here 0x0436 is region 1 (0x0400) over primary language 0x36, so masking it with
// LANGUAGE_MASK gives 0x0036 and leads back to this map.
const LcidPosixElement g_af[] = {
    {0x0036, "af"}, {0x0436, "af_ZA"},
};
const LcidPosixElement g_am[] = {
    {0x005e, "am"}, {0x045e, "am_ET"},
};
// 0x1801 is listed twice: as an LCID it gives ar_MA, the earlier element, while ar_MO as an ID
// still converts to 0x1801.
const LcidPosixElement g_ar[] = {
    {0x0001, "ar"}, {0x3801, "ar_AE"}, {0x3c01, "ar_BH"}, {0x1401, "ar_DZ"}, {0x0c01, "ar_EG"},
    {0x0801, "ar_IQ"}, {0x2c01, "ar_JO"}, {0x3401, "ar_KW"}, {0x3001, "ar_LB"},
    {0x1001, "ar_LY"}, {0x1801, "ar_MA"}, {0x1801, "ar_MO"}, {0x2001, "ar_OM"},
    {0x4001, "ar_QA"}, {0x0401, "ar_SA"}, {0x2801, "ar_SY"}, {0x1c01, "ar_TN"},
    {0x2401, "ar_YE"},
};
const LcidPosixElement g_arn[] = {
    {0x007a, "arn"}, {0x047a, "arn_CL"},
};
const LcidPosixElement g_as[] = {
    {0x004d, "as"}, {0x044d, "as_IN"},
};
// The spelling with a script stands before the short one, so 0x042c gives az_Latn_AZ; az_AZ is
// there so that the short ID is an exact match too.
const LcidPosixElement g_az[] = {
    {0x002c, "az"}, {0x082c, "az_Cyrl_AZ"}, {0x742c, "az_Cyrl"}, {0x042c, "az_Latn_AZ"},
    {0x782c, "az_Latn"}, {0x042c, "az_AZ"},
};
const LcidPosixElement g_ba[] = {
    {0x006d, "ba"}, {0x046d, "ba_RU"},
};
const LcidPosixElement g_be[] = {
    {0x0023, "be"}, {0x0423, "be_BY"},
};
const LcidPosixElement g_bg[] = {
    {0x0002, "bg"}, {0x0402, "bg_BG"},
};
const LcidPosixElement g_bin[] = {
    {0x0066, "bin"}, {0x0466, "bin_NG"},
};
const LcidPosixElement g_bn[] = {
    {0x0045, "bn"}, {0x0845, "bn_BD"}, {0x0445, "bn_IN"},
};
const LcidPosixElement g_bo[] = {
    {0x0051, "bo"}, {0x0851, "bo_BT"}, {0x0451, "bo_CN"},
};
const LcidPosixElement g_br[] = {
    {0x007e, "br"}, {0x047e, "br_FR"},
};
const LcidPosixElement g_ca[] = {
    {0x0003, "ca"}, {0x0403, "ca_ES"},
};
const LcidPosixElement g_chr[] = {
    {0x005c, "chr"}, {0x045c, "chr_US"},
};
const LcidPosixElement g_co[] = {
    {0x0083, "co"}, {0x0483, "co_FR"},
};
const LcidPosixElement g_cs[] = {
    {0x0005, "cs"}, {0x0405, "cs_CZ"},
};
const LcidPosixElement g_cy[] = {
    {0x0052, "cy"}, {0x0452, "cy_GB"},
};
const LcidPosixElement g_da[] = {
    {0x0006, "da"}, {0x0406, "da_DK"},
};
// Sort identifier 1 makes 0x10407 a different LCID from 0x0407, though both mask to 0x0007. An
// unlisted keyword on de_DE falls back to the de_DE prefix, 0x0407, because '@' counts as a
// boundary in getHostID.
const LcidPosixElement g_de[] = {
    {0x0007, "de"}, {0x0c07, "de_AT"}, {0x0807, "de_CH"}, {0x0407, "de_DE"}, {0x1407, "de_LI"},
    {0x1007, "de_LU"}, {0x10407, "de_DE@collation=phonebook"},
    {0x10407, "de@collation=phonebook"},
};
const LcidPosixElement g_dv[] = {
    {0x0065, "dv"}, {0x0465, "dv_MV"},
};
const LcidPosixElement g_el[] = {
    {0x0008, "el"}, {0x0408, "el_GR"},
};
// 0x0409 gives en_US because it precedes the territories that share the number, and 0x2409 gives
// en_VI rather than en_029. The en_US_POSIX element works only from ID to LCID: 0x007f does not
// mask to 0x0009, so the reverse lookup never reaches it here.
const LcidPosixElement g_en[] = {
    {0x0009, "en"}, {0x0c09, "en_AU"}, {0x2809, "en_BZ"}, {0x1009, "en_CA"}, {0x0809, "en_GB"},
    {0x3c09, "en_HK"}, {0x3809, "en_ID"}, {0x1809, "en_IE"}, {0x4009, "en_IN"},
    {0x2009, "en_JM"}, {0x4409, "en_MY"}, {0x1409, "en_NZ"}, {0x3409, "en_PH"},
    {0x4809, "en_SG"}, {0x2c09, "en_TT"}, {0x0409, "en_US"}, {0x007f, "en_US_POSIX"},
    {0x2409, "en_VI"}, {0x1c09, "en_ZA"}, {0x3009, "en_ZW"}, {0x2409, "en_029"},
    {0x0409, "en_AS"}, {0x0409, "en_GU"}, {0x0409, "en_MH"}, {0x0409, "en_MP"},
    {0x0409, "en_UM"},
};
// Serves the reverse direction for 0x007f, which is its own primary language value. Going from ID
// to LCID, the language "en" leads to g_en, which repeats the entry.
const LcidPosixElement g_en_US_POSIX[] = {
    {0x007f, "en_US_POSIX"},
};
// 0x040a belongs to the traditional collation and 0x0c0a to plain es_ES, so the two must not be
// merged. From 0x040a the result is the es_ES form, the first of the two with that number.
const LcidPosixElement g_es[] = {
    {0x000a, "es"}, {0x2c0a, "es_AR"}, {0x400a, "es_BO"}, {0x340a, "es_CL"}, {0x240a, "es_CO"},
    {0x140a, "es_CR"}, {0x1c0a, "es_DO"}, {0x300a, "es_EC"}, {0x0c0a, "es_ES"},
    {0x100a, "es_GT"}, {0x480a, "es_HN"}, {0x080a, "es_MX"}, {0x4c0a, "es_NI"},
    {0x180a, "es_PA"}, {0x280a, "es_PE"}, {0x500a, "es_PR"}, {0x3c0a, "es_PY"},
    {0x440a, "es_SV"}, {0x540a, "es_US"}, {0x380a, "es_UY"}, {0x200a, "es_VE"},
    {0xe40a, "es_419"}, {0x040a, "es_ES@collation=traditional"},
    {0x040a, "es@collation=traditional"},
};
const LcidPosixElement g_et[] = {
    {0x0025, "et"}, {0x0425, "et_EE"},
};
const LcidPosixElement g_eu[] = {
    {0x002d, "eu"}, {0x042d, "eu_ES"},
};
// 0x048c masks to 0x008c, not 0x0029, so the fa_AF element is found here only by ID; the LCID is
// resolved through g_fa_AF.
const LcidPosixElement g_fa[] = {
    {0x0029, "fa"}, {0x0429, "fa_IR"}, {0x048c, "fa_AF"},
};
// Element 0 lets the LCIDs with primary language 0x008c find a map. The language "fa" selects g_fa
// first, so fa_AF converts to 0x048c and not to the 0x008c listed here.
const LcidPosixElement g_fa_AF[] = {
    {0x008c, "fa_AF"}, {0x048c, "fa_AF"},
};
const LcidPosixElement g_fi[] = {
    {0x000b, "fi"}, {0x040b, "fi_FI"},
};
const LcidPosixElement g_fil[] = {
    {0x0064, "fil"}, {0x0464, "fil_PH"},
};
const LcidPosixElement g_fo[] = {
    {0x0038, "fo"}, {0x0438, "fo_FO"},
};
const LcidPosixElement g_fr[] = {
    {0x000c, "fr"}, {0x080c, "fr_BE"}, {0x0c0c, "fr_CA"}, {0x240c, "fr_CD"}, {0x240c, "fr_CG"},
    {0x100c, "fr_CH"}, {0x300c, "fr_CI"}, {0x2c0c, "fr_CM"}, {0x040c, "fr_FR"},
    {0x3c0c, "fr_HT"}, {0x140c, "fr_LU"}, {0x380c, "fr_MA"}, {0x180c, "fr_MC"},
    {0x340c, "fr_ML"}, {0x200c, "fr_RE"}, {0x280c, "fr_SN"}, {0xe40c, "fr_015"},
    {0x1c0c, "fr_029"},
};
const LcidPosixElement g_fuv[] = {
    {0x0067, "fuv"}, {0x0467, "fuv_NG"},
};
const LcidPosixElement g_fy[] = {
    {0x0062, "fy"}, {0x0462, "fy_NL"},
};
// 0x043c has primary language 0x3c, so its gd_GB has to be in this map to be found by LCID. The ID
// gd_GB goes by its language to g_gd and yields 0x0491 instead.
const LcidPosixElement g_ga[] = {
    {0x003c, "ga"}, {0x083c, "ga_IE"}, {0x043c, "gd_GB"},
};
const LcidPosixElement g_gd[] = {
    {0x0091, "gd"}, {0x0491, "gd_GB"},
};
const LcidPosixElement g_gl[] = {
    {0x0056, "gl"}, {0x0456, "gl_ES"},
};
const LcidPosixElement g_gn[] = {
    {0x0074, "gn"}, {0x0474, "gn_PY"},
};
const LcidPosixElement g_gsw[] = {
    {0x0084, "gsw"}, {0x0484, "gsw_FR"},
};
const LcidPosixElement g_gu[] = {
    {0x0047, "gu"}, {0x0447, "gu_IN"},
};
const LcidPosixElement g_ha[] = {
    {0x0068, "ha"}, {0x7c68, "ha_Latn"}, {0x0468, "ha_Latn_NG"},
};
const LcidPosixElement g_haw[] = {
    {0x0075, "haw"}, {0x0475, "haw_US"},
};
// Shares primary language 0x0d with g_iw. The reverse lookup stops at the first map whose element
// 0 matches, so 0x040d gives he_IL as long as this map comes first in gPosixIDmap.
const LcidPosixElement g_he[] = {
    {0x000d, "he"}, {0x040d, "he_IL"},
};
const LcidPosixElement g_hi[] = {
    {0x0039, "hi"}, {0x0439, "hi_IN"},
};
// Three languages share primary language 0x1a, and a bare 0x001a means hr. No map starts with "bs"
// or "sr", so those IDs miss the binary search and are found by the full scan: sr_RS has no
// element of its own and falls back to "sr", 0x7c1a.
const LcidPosixElement g_hr[] = {
    {0x001a, "hr"}, {0x141a, "bs_Latn_BA"}, {0x681a, "bs_Latn"}, {0x141a, "bs_BA"},
    {0x781a, "bs"}, {0x201a, "bs_Cyrl_BA"}, {0x641a, "bs_Cyrl"}, {0x101a, "hr_BA"},
    {0x041a, "hr_HR"}, {0x2c1a, "sr_Latn_ME"}, {0x241a, "sr_Latn_RS"}, {0x181a, "sr_Latn_BA"},
    {0x081a, "sr_Latn_CS"}, {0x701a, "sr_Latn"}, {0x1c1a, "sr_Cyrl_BA"}, {0x0c1a, "sr_Cyrl_CS"},
    {0x301a, "sr_Cyrl_ME"}, {0x281a, "sr_Cyrl_RS"}, {0x6c1a, "sr_Cyrl"}, {0x7c1a, "sr"},
};
const LcidPosixElement g_hu[] = {
    {0x000e, "hu"}, {0x040e, "hu_HU"},
};
const LcidPosixElement g_hy[] = {
    {0x002b, "hy"}, {0x042b, "hy_AM"},
};
const LcidPosixElement g_ibb[] = {
    {0x0069, "ibb"}, {0x0469, "ibb_NG"},
};
const LcidPosixElement g_id[] = {
    {0x0021, "id"}, {0x0421, "id_ID"},
};
const LcidPosixElement g_ig[] = {
    {0x0070, "ig"}, {0x0470, "ig_NG"},
};
const LcidPosixElement g_ii[] = {
    {0x0078, "ii"}, {0x0478, "ii_CN"},
};
const LcidPosixElement g_is[] = {
    {0x000f, "is"}, {0x040f, "is_IS"},
};
const LcidPosixElement g_it[] = {
    {0x0010, "it"}, {0x0810, "it_CH"}, {0x0410, "it_IT"},
};
const LcidPosixElement g_iu[] = {
    {0x005d, "iu"}, {0x045d, "iu_Cans_CA"}, {0x785d, "iu_Cans"}, {0x085d, "iu_Latn_CA"},
    {0x7c5d, "iu_Latn"},
};
// Used from ID to LCID only, since g_he claims the same LCIDs earlier in the map order.
const LcidPosixElement g_iw[] = {
    {0x000d, "iw"}, {0x040d, "iw_IL"},
};
const LcidPosixElement g_ja[] = {
    {0x0011, "ja"}, {0x0411, "ja_JP"},
};
const LcidPosixElement g_ka[] = {
    {0x0037, "ka"}, {0x0437, "ka_GE"},
};
const LcidPosixElement g_kk[] = {
    {0x003f, "kk"}, {0x043f, "kk_KZ"},
};
const LcidPosixElement g_kl[] = {
    {0x006f, "kl"}, {0x046f, "kl_GL"},
};
const LcidPosixElement g_km[] = {
    {0x0053, "km"}, {0x0453, "km_KH"},
};
const LcidPosixElement g_kn[] = {
    {0x004b, "kn"}, {0x044b, "kn_IN"},
};
const LcidPosixElement g_ko[] = {
    {0x0012, "ko"}, {0x0812, "ko_KP"}, {0x0412, "ko_KR"},
};
const LcidPosixElement g_kok[] = {
    {0x0057, "kok"}, {0x0457, "kok_IN"},
};
const LcidPosixElement g_kr[] = {
    {0x0071, "kr"}, {0x0471, "kr_NG"},
};
const LcidPosixElement g_ks[] = {
    {0x0060, "ks"}, {0x0860, "ks_IN"}, {0x0460, "ks_Arab_IN"}, {0x0860, "ks_Deva_IN"},
};
const LcidPosixElement g_ky[] = {
    {0x0040, "ky"}, {0x0440, "ky_KG"},
};
const LcidPosixElement g_lb[] = {
    {0x006e, "lb"}, {0x046e, "lb_LU"},
};
const LcidPosixElement g_la[] = {
    {0x0076, "la"}, {0x0476, "la_IT"},
};
const LcidPosixElement g_lo[] = {
    {0x0054, "lo"}, {0x0454, "lo_LA"},
};
const LcidPosixElement g_lt[] = {
    {0x0027, "lt"}, {0x0427, "lt_LT"},
};
const LcidPosixElement g_lv[] = {
    {0x0026, "lv"}, {0x0426, "lv_LV"},
};
const LcidPosixElement g_mi[] = {
    {0x0081, "mi"}, {0x0481, "mi_NZ"},
};
const LcidPosixElement g_mk[] = {
    {0x002f, "mk"}, {0x042f, "mk_MK"},
};
const LcidPosixElement g_ml[] = {
    {0x004c, "ml"}, {0x044c, "ml_IN"},
};
const LcidPosixElement g_mn[] = {
    {0x0050, "mn"}, {0x0450, "mn_MN"}, {0x7c50, "mn_Mong"}, {0x0850, "mn_Mong_CN"},
    {0x0850, "mn_CN"}, {0x7850, "mn_Cyrl"},
};
const LcidPosixElement g_mni[] = {
    {0x0058, "mni"}, {0x0458, "mni_IN"},
};
const LcidPosixElement g_moh[] = {
    {0x007c, "moh"}, {0x047c, "moh_CA"},
};
const LcidPosixElement g_mr[] = {
    {0x004e, "mr"}, {0x044e, "mr_IN"},
};
const LcidPosixElement g_ms[] = {
    {0x003e, "ms"}, {0x083e, "ms_BN"}, {0x043e, "ms_MY"},
};
const LcidPosixElement g_mt[] = {
    {0x003a, "mt"}, {0x043a, "mt_MT"},
};
const LcidPosixElement g_my[] = {
    {0x0055, "my"}, {0x0455, "my_MM"},
};
const LcidPosixElement g_ne[] = {
    {0x0061, "ne"}, {0x0861, "ne_IN"}, {0x0461, "ne_NP"},
};
const LcidPosixElement g_nl[] = {
    {0x0013, "nl"}, {0x0813, "nl_BE"}, {0x0413, "nl_NL"},
};
// nb and nn live under the primary language of no and are reached by the full scan. 0x0414 gives
// nb_NO, the earlier element. no_NO_NY needs its own entry: without it the longest prefix would be
// no_NO, and the result 0x0414 instead of 0x0814.
const LcidPosixElement g_no[] = {
    {0x0014, "no"}, {0x7c14, "nb"}, {0x0414, "nb_NO"}, {0x0414, "no_NO"}, {0x0814, "nn_NO"},
    {0x7814, "nn"}, {0x0814, "no_NO_NY"},
};
const LcidPosixElement g_nso[] = {
    {0x006c, "nso"}, {0x046c, "nso_ZA"},
};
const LcidPosixElement g_oc[] = {
    {0x0082, "oc"}, {0x0482, "oc_FR"},
};
// gaz_ET is an additional ID for 0x0472, found by the full scan because no map starts with "gaz";
// the LCID itself gives om_ET.
const LcidPosixElement g_om[] = {
    {0x0072, "om"}, {0x0472, "om_ET"}, {0x0472, "gaz_ET"},
};
const LcidPosixElement g_or[] = {
    {0x0048, "or"}, {0x0448, "or_IN"},
};
const LcidPosixElement g_pa[] = {
    {0x0046, "pa"}, {0x0446, "pa_IN"}, {0x0846, "pa_PK"},
};
const LcidPosixElement g_pap[] = {
    {0x0079, "pap"}, {0x0479, "pap_AN"},
};
const LcidPosixElement g_pl[] = {
    {0x0015, "pl"}, {0x0415, "pl_PL"},
};
const LcidPosixElement g_ps[] = {
    {0x0063, "ps"}, {0x0463, "ps_AF"},
};
const LcidPosixElement g_pt[] = {
    {0x0016, "pt"}, {0x0416, "pt_BR"}, {0x0816, "pt_PT"},
};
// The quz IDs repeat the numbers of the qu ones and come later, so 0x0c6b gives qu_PE. Only their
// full forms are listed: a bare "quz" does not fall back to "qu", since 'z' is no boundary.
const LcidPosixElement g_qu[] = {
    {0x006b, "qu"}, {0x046b, "qu_BO"}, {0x086b, "qu_EC"}, {0x0c6b, "qu_PE"}, {0x046b, "quz_BO"},
    {0x086b, "quz_EC"}, {0x0c6b, "quz_PE"},
};
const LcidPosixElement g_qut[] = {
    {0x0086, "qut"}, {0x0486, "qut_GT"},
};
const LcidPosixElement g_rm[] = {
    {0x0017, "rm"}, {0x0417, "rm_CH"},
};
const LcidPosixElement g_ro[] = {
    {0x0018, "ro"}, {0x0418, "ro_RO"}, {0x0818, "ro_MD"},
};
// The LCID of root is 0, the same value the lookups return on failure, so a caller of
// uprv_convertToLCID can tell them apart only by the status.
const LcidPosixElement g_root[] = {
    {0x0000, "root"},
};
const LcidPosixElement g_ru[] = {
    {0x0019, "ru"}, {0x0419, "ru_RU"}, {0x0819, "ru_MD"},
};
const LcidPosixElement g_rw[] = {
    {0x0087, "rw"}, {0x0487, "rw_RW"},
};
const LcidPosixElement g_sa[] = {
    {0x004f, "sa"}, {0x044f, "sa_IN"},
};
const LcidPosixElement g_sah[] = {
    {0x0085, "sah"}, {0x0485, "sah_RU"},
};
const LcidPosixElement g_sd[] = {
    {0x0059, "sd"}, {0x0459, "sd_IN"}, {0x0859, "sd_PK"},
};
// Besides se, the map holds sma, smj, smn and sms, which share primary language 0x3b. Their IDs
// are reached by the full scan, as element 0 is "se".
const LcidPosixElement g_se[] = {
    {0x003b, "se"}, {0x0c3b, "se_FI"}, {0x043b, "se_NO"}, {0x083b, "se_SE"}, {0x783b, "sma"},
    {0x183b, "sma_NO"}, {0x1c3b, "sma_SE"}, {0x7c3b, "smj"}, {0x703b, "smn"}, {0x743b, "sms"},
    {0x103b, "smj_NO"}, {0x143b, "smj_SE"}, {0x243b, "smn_FI"}, {0x203b, "sms_FI"},
};
const LcidPosixElement g_si[] = {
    {0x005b, "si"}, {0x045b, "si_LK"},
};
const LcidPosixElement g_sk[] = {
    {0x001b, "sk"}, {0x041b, "sk_SK"},
};
const LcidPosixElement g_sl[] = {
    {0x0024, "sl"}, {0x0424, "sl_SI"},
};
const LcidPosixElement g_so[] = {
    {0x0077, "so"}, {0x0477, "so_ET"}, {0x0477, "so_SO"},
};
const LcidPosixElement g_sq[] = {
    {0x001c, "sq"}, {0x041c, "sq_AL"},
};
const LcidPosixElement g_st[] = {
    {0x0030, "st"}, {0x0430, "st_ZA"},
};
const LcidPosixElement g_sv[] = {
    {0x001d, "sv"}, {0x081d, "sv_FI"}, {0x041d, "sv_SE"},
};
const LcidPosixElement g_sw[] = {
    {0x0041, "sw"}, {0x0441, "sw_KE"},
};
const LcidPosixElement g_syr[] = {
    {0x005a, "syr"}, {0x045a, "syr_SY"},
};
const LcidPosixElement g_ta[] = {
    {0x0049, "ta"}, {0x0449, "ta_IN"},
};
const LcidPosixElement g_te[] = {
    {0x004a, "te"}, {0x044a, "te_IN"},
};
const LcidPosixElement g_tg[] = {
    {0x0028, "tg"}, {0x7c28, "tg_Cyrl"}, {0x0428, "tg_Cyrl_TJ"},
};
const LcidPosixElement g_th[] = {
    {0x001e, "th"}, {0x041e, "th_TH"},
};
// Both numbers are listed for both regions, and order decides: ti_ER converts to 0x0473 and ti_ET
// to 0x0873, while either LCID gives ti_ER.
const LcidPosixElement g_ti[] = {
    {0x0073, "ti"}, {0x0473, "ti_ER"}, {0x0873, "ti_ER"}, {0x0873, "ti_ET"}, {0x0473, "ti_ET"},
};
const LcidPosixElement g_tk[] = {
    {0x0042, "tk"}, {0x0442, "tk_TM"},
};
const LcidPosixElement g_tn[] = {
    {0x0032, "tn"}, {0x0432, "tn_BW"}, {0x0432, "tn_ZA"},
};
const LcidPosixElement g_tr[] = {
    {0x001f, "tr"}, {0x041f, "tr_TR"},
};
const LcidPosixElement g_ts[] = {
    {0x0031, "ts"}, {0x0431, "ts_ZA"},
};
const LcidPosixElement g_tt[] = {
    {0x0044, "tt"}, {0x0444, "tt_RU"},
};
const LcidPosixElement g_tzm[] = {
    {0x005f, "tzm"}, {0x7c5f, "tzm_Latn"}, {0x085f, "tzm_Latn_DZ"}, {0x045f, "tmz"},
};
const LcidPosixElement g_ug[] = {
    {0x0080, "ug"}, {0x0480, "ug_CN"}, {0x0480, "ug_Arab_CN"},
};
const LcidPosixElement g_uk[] = {
    {0x0022, "uk"}, {0x0422, "uk_UA"},
};
const LcidPosixElement g_ur[] = {
    {0x0020, "ur"}, {0x0820, "ur_IN"}, {0x0420, "ur_PK"},
};
const LcidPosixElement g_uz[] = {
    {0x0043, "uz"}, {0x0843, "uz_Cyrl_UZ"}, {0x7843, "uz_Cyrl"}, {0x0843, "uz_UZ"},
    {0x0443, "uz_Latn_UZ"}, {0x7c43, "uz_Latn"},
};
const LcidPosixElement g_ve[] = {
    {0x0033, "ve"}, {0x0433, "ve_ZA"}, {0x0433, "ven_ZA"},
};
const LcidPosixElement g_vi[] = {
    {0x002a, "vi"}, {0x042a, "vi_VN"},
};
// 0x002e is both the first and the last element: the LCID gives "wen", and "hsb" as an ID converts
// to the same number. hsb and dsb IDs depend on the full scan.
const LcidPosixElement g_wen[] = {
    {0x002e, "wen"}, {0x042e, "wen_DE"}, {0x042e, "hsb_DE"}, {0x082e, "dsb_DE"},
    {0x7c2e, "dsb"}, {0x002e, "hsb"},
};
const LcidPosixElement g_wo[] = {
    {0x0088, "wo"}, {0x0488, "wo_SN"},
};
const LcidPosixElement g_xh[] = {
    {0x0034, "xh"}, {0x0434, "xh_ZA"},
};
// The same ID stands twice so that 0x043d is an exact match from the LCID side. From the ID side
// the first element wins, and "yi" converts to 0x003d.
const LcidPosixElement g_yi[] = {
    {0x003d, "yi"}, {0x043d, "yi"},
};
const LcidPosixElement g_yo[] = {
    {0x006a, "yo"}, {0x046a, "yo_NG"},
};
// Element 0 is "zh_Hans", which the language "zh" never equals, so zh IDs go through the full
// scan. Element order picks the spelling for an LCID: 0x0804 gives zh_CN, but 0x0404 gives
// zh_Hant_TW. zh_Hant_TW also appears under 0x30404; converting the ID yields 0x0404, the earlier
// one.
const LcidPosixElement g_zh_Hans[] = {
    {0x0004, "zh_Hans"}, {0x7804, "zh"}, {0x0804, "zh_CN"}, {0x0804, "zh_Hans_CN"},
    {0x0c04, "zh_Hant_HK"}, {0x0c04, "zh_HK"}, {0x1404, "zh_Hant_MO"}, {0x1404, "zh_MO"},
    {0x1004, "zh_Hans_SG"}, {0x1004, "zh_SG"}, {0x0404, "zh_Hant_TW"}, {0x7c04, "zh_Hant"},
    {0x0404, "zh_TW"}, {0x30404, "zh_Hant_TW"}, {0x30404, "zh_TW"},
    {0x20004, "zh@collation=stroke"}, {0x20404, "zh_Hant@collation=stroke"},
    {0x20404, "zh_Hant_TW@collation=stroke"}, {0x20404, "zh_TW@collation=stroke"},
    {0x20804, "zh_Hans@collation=stroke"}, {0x20804, "zh_Hans_CN@collation=stroke"},
    {0x20804, "zh_CN@collation=stroke"},
};
const LcidPosixElement g_zu[] = {
    {0x0035, "zu"}, {0x0435, "zu_ZA"},
};

// Takes the element count from the array itself, so adding an element needs no other change. The
// argument must be the array, not a pointer to it, or sizeof would measure the pointer.
#define ILCID_POSIX_MAP(elements) {(uint32_t)(sizeof(elements) / sizeof(elements[0])), elements}

// Sorted by the ID of element 0, except that lb stands before la (the binary
// search misses la, and the full scan finds it).
const LcidPosixMap gPosixIDmap[] = {
    ILCID_POSIX_MAP(g_af),
    ILCID_POSIX_MAP(g_am),
    ILCID_POSIX_MAP(g_ar),
    ILCID_POSIX_MAP(g_arn),
    ILCID_POSIX_MAP(g_as),
    ILCID_POSIX_MAP(g_az),
    ILCID_POSIX_MAP(g_ba),
    ILCID_POSIX_MAP(g_be),
    ILCID_POSIX_MAP(g_bg),
    ILCID_POSIX_MAP(g_bin),
    ILCID_POSIX_MAP(g_bn),
    ILCID_POSIX_MAP(g_bo),
    ILCID_POSIX_MAP(g_br),
    ILCID_POSIX_MAP(g_ca),
    ILCID_POSIX_MAP(g_chr),
    ILCID_POSIX_MAP(g_co),
    ILCID_POSIX_MAP(g_cs),
    ILCID_POSIX_MAP(g_cy),
    ILCID_POSIX_MAP(g_da),
    ILCID_POSIX_MAP(g_de),
    ILCID_POSIX_MAP(g_dv),
    ILCID_POSIX_MAP(g_el),
    ILCID_POSIX_MAP(g_en),
    ILCID_POSIX_MAP(g_en_US_POSIX),
    ILCID_POSIX_MAP(g_es),
    ILCID_POSIX_MAP(g_et),
    ILCID_POSIX_MAP(g_eu),
    ILCID_POSIX_MAP(g_fa),
    ILCID_POSIX_MAP(g_fa_AF),
    ILCID_POSIX_MAP(g_fi),
    ILCID_POSIX_MAP(g_fil),
    ILCID_POSIX_MAP(g_fo),
    ILCID_POSIX_MAP(g_fr),
    ILCID_POSIX_MAP(g_fuv),
    ILCID_POSIX_MAP(g_fy),
    ILCID_POSIX_MAP(g_ga),
    ILCID_POSIX_MAP(g_gd),
    ILCID_POSIX_MAP(g_gl),
    ILCID_POSIX_MAP(g_gn),
    ILCID_POSIX_MAP(g_gsw),
    ILCID_POSIX_MAP(g_gu),
    ILCID_POSIX_MAP(g_ha),
    ILCID_POSIX_MAP(g_haw),
    ILCID_POSIX_MAP(g_he),
    ILCID_POSIX_MAP(g_hi),
    ILCID_POSIX_MAP(g_hr),
    ILCID_POSIX_MAP(g_hu),
    ILCID_POSIX_MAP(g_hy),
    ILCID_POSIX_MAP(g_ibb),
    ILCID_POSIX_MAP(g_id),
    ILCID_POSIX_MAP(g_ig),
    ILCID_POSIX_MAP(g_ii),
    ILCID_POSIX_MAP(g_is),
    ILCID_POSIX_MAP(g_it),
    ILCID_POSIX_MAP(g_iu),
    ILCID_POSIX_MAP(g_iw),
    ILCID_POSIX_MAP(g_ja),
    ILCID_POSIX_MAP(g_ka),
    ILCID_POSIX_MAP(g_kk),
    ILCID_POSIX_MAP(g_kl),
    ILCID_POSIX_MAP(g_km),
    ILCID_POSIX_MAP(g_kn),
    ILCID_POSIX_MAP(g_ko),
    ILCID_POSIX_MAP(g_kok),
    ILCID_POSIX_MAP(g_kr),
    ILCID_POSIX_MAP(g_ks),
    ILCID_POSIX_MAP(g_ky),
    ILCID_POSIX_MAP(g_lb),
    ILCID_POSIX_MAP(g_la),
    ILCID_POSIX_MAP(g_lo),
    ILCID_POSIX_MAP(g_lt),
    ILCID_POSIX_MAP(g_lv),
    ILCID_POSIX_MAP(g_mi),
    ILCID_POSIX_MAP(g_mk),
    ILCID_POSIX_MAP(g_ml),
    ILCID_POSIX_MAP(g_mn),
    ILCID_POSIX_MAP(g_mni),
    ILCID_POSIX_MAP(g_moh),
    ILCID_POSIX_MAP(g_mr),
    ILCID_POSIX_MAP(g_ms),
    ILCID_POSIX_MAP(g_mt),
    ILCID_POSIX_MAP(g_my),
    ILCID_POSIX_MAP(g_ne),
    ILCID_POSIX_MAP(g_nl),
    ILCID_POSIX_MAP(g_no),
    ILCID_POSIX_MAP(g_nso),
    ILCID_POSIX_MAP(g_oc),
    ILCID_POSIX_MAP(g_om),
    ILCID_POSIX_MAP(g_or),
    ILCID_POSIX_MAP(g_pa),
    ILCID_POSIX_MAP(g_pap),
    ILCID_POSIX_MAP(g_pl),
    ILCID_POSIX_MAP(g_ps),
    ILCID_POSIX_MAP(g_pt),
    ILCID_POSIX_MAP(g_qu),
    ILCID_POSIX_MAP(g_qut),
    ILCID_POSIX_MAP(g_rm),
    ILCID_POSIX_MAP(g_ro),
    ILCID_POSIX_MAP(g_root),
    ILCID_POSIX_MAP(g_ru),
    ILCID_POSIX_MAP(g_rw),
    ILCID_POSIX_MAP(g_sa),
    ILCID_POSIX_MAP(g_sah),
    ILCID_POSIX_MAP(g_sd),
    ILCID_POSIX_MAP(g_se),
    ILCID_POSIX_MAP(g_si),
    ILCID_POSIX_MAP(g_sk),
    ILCID_POSIX_MAP(g_sl),
    ILCID_POSIX_MAP(g_so),
    ILCID_POSIX_MAP(g_sq),
    ILCID_POSIX_MAP(g_st),
    ILCID_POSIX_MAP(g_sv),
    ILCID_POSIX_MAP(g_sw),
    ILCID_POSIX_MAP(g_syr),
    ILCID_POSIX_MAP(g_ta),
    ILCID_POSIX_MAP(g_te),
    ILCID_POSIX_MAP(g_tg),
    ILCID_POSIX_MAP(g_th),
    ILCID_POSIX_MAP(g_ti),
    ILCID_POSIX_MAP(g_tk),
    ILCID_POSIX_MAP(g_tn),
    ILCID_POSIX_MAP(g_tr),
    ILCID_POSIX_MAP(g_ts),
    ILCID_POSIX_MAP(g_tt),
    ILCID_POSIX_MAP(g_tzm),
    ILCID_POSIX_MAP(g_ug),
    ILCID_POSIX_MAP(g_uk),
    ILCID_POSIX_MAP(g_ur),
    ILCID_POSIX_MAP(g_uz),
    ILCID_POSIX_MAP(g_ve),
    ILCID_POSIX_MAP(g_vi),
    ILCID_POSIX_MAP(g_wen),
    ILCID_POSIX_MAP(g_wo),
    ILCID_POSIX_MAP(g_xh),
    ILCID_POSIX_MAP(g_yi),
    ILCID_POSIX_MAP(g_yo),
    ILCID_POSIX_MAP(g_zh_Hans),
    ILCID_POSIX_MAP(g_zu),
};

#undef ILCID_POSIX_MAP

// Follows the table's size, and bounds both the binary search and the scans.
const uint32_t gLocaleCount = (uint32_t)(sizeof(gPosixIDmap) / sizeof(gPosixIDmap[0]));

// Keeps bits 0..9, dropping region and sort: 0x10407 becomes 0x0007, the value compared with
// element 0 of each map.
const uint32_t LANGUAGE_MASK = 0x3FF;

// The LCID of posixID within one map: an exact element at once (status
// untouched); else the longest element that is a prefix of posixID when a
// '_' or '@' follows it there (U_USING_FALLBACK_WARNING); else element 0's
// LCID with U_ILLEGAL_ARGUMENT_ERROR.
uint32_t getHostID(const LcidPosixMap *map, const char *posixID, UErrorCode *status) {
    // -1 means that no element is a prefix so far; index 0 is a valid match, the language alone.
    int32_t bestIndex = -1;
    size_t bestLength = 0;
    for (uint32_t i = 0; i < map->numRegions; ++i) {
        const char *candidate = map->regionMaps[i].posixID;
        size_t length = strlen(candidate);
        // Compares only the candidate's length, so this asks whether the candidate is a prefix of
        // posixID, not whether the two are equal.
        if (strncmp(candidate, posixID, length) == 0) {
            // The prefix match proves that posixID has at least this many characters, so the index
            // is within the string or at its NUL.
            if (posixID[length] == 0) {
                // Returning at the first exact element is what makes the order of duplicate IDs
                // matter.
                return map->regionMaps[i].hostID;
            }
            // Length decides, not position, because the elements are not ordered by specificity.
            // For en_US_X both "en" and "en_US" match, and the longer one gives 0x0409.
            if (length > bestLength) {
                bestLength = length;
                bestIndex = (int32_t)i;
            }
        }
    }
    // The prefix must end at a field boundary; otherwise "quz" would be taken for a form of "qu".
    if (bestIndex >= 0 && (posixID[bestLength] == '_' || posixID[bestLength] == '@')) {
        *status = U_USING_FALLBACK_WARNING;
        return map->regionMaps[bestIndex].hostID;
    }
    *status = U_ILLEGAL_ARGUMENT_ERROR;
    // The value comes with a failure status. The full scan in uprv_convertToLCID ignores it, but
    // after a binary search hit it is passed on to the caller.
    return map->regionMaps[0].hostID;
}

}  // namespace

// Exposes the static table itself, not a copy, so the caller must not free it. count is written
// unconditionally and must not be null.
U_CAPI const LcidPosixMap *U_EXPORT2 uprv_getLcidPosixMaps(int32_t *count) {
    *count = (int32_t)gLocaleCount;
    return gPosixIDmap;
}

// Picks a map by primary language, then an element by the whole LCID. The returned string belongs
// to the static table. status is written only when no map has the language, so a caller must pass
// it in as a success code to read it afterwards.
U_CAPI const char *U_EXPORT2 uprv_convertToPosix(uint32_t hostid, UErrorCode *status) {
    uint32_t language = hostid & LANGUAGE_MASK;
    for (uint32_t i = 0; i < gLocaleCount; ++i) {
        const LcidPosixMap &map = gPosixIDmap[i];
        // Only the first map with this language is consulted, since the loop body below returns in
        // either case; a later map with the same element 0 LCID has no effect here.
        if (map.regionMaps[0].hostID != language) {
            continue;
        }
        for (uint32_t j = 0; j < map.numRegions; ++j) {
            // Compares the unmasked number, sort bits included, so 0x10407 does not match the
            // de_DE element with 0x0407.
            if (map.regionMaps[j].hostID == hostid) {
                return map.regionMaps[j].posixID;
            }
        }
        // An unlisted region or sort gives the language alone, without a warning: 0x7c07 gives
        // "de".
        return map.regionMaps[0].posixID;
    }
    *status = U_ILLEGAL_ARGUMENT_ERROR;
    return nullptr;
}

// Tries the map whose element 0 equals langID, then falls back to trying posixID against every
// map. A map found by the binary search settles the result, even a failing one; the scan runs only
// if no such map was hit.
U_CAPI uint32_t U_EXPORT2 uprv_convertToLCID(const char *langID, const char *posixID,
                                             UErrorCode *status) {
    if (langID == nullptr || posixID == nullptr || strlen(langID) < 2 || strlen(posixID) < 2) {
        // The status is left as it was, so too short or null input gives 0 without an error.
        return 0;
    }
    // Binary search by the language of each map.
    uint32_t low = 0;
    // Exclusive upper bound: mid stays below it, so the table is never read past its end.
    uint32_t high = gLocaleCount;
    uint32_t mid = high / 2;
    for (;;) {
        int comparison = strcmp(langID, gPosixIDmap[mid].regionMaps[0].posixID);
        if (comparison == 0) {
            return getHostID(&gPosixIDmap[mid], posixID, status);
        }
        if (comparison < 0) {
            high = mid;
        } else {
            // low stays at mid rather than moving past it, so the range need not become empty; the
            // next == mid test below ends the loop.
            low = mid;
        }
        uint32_t next = (low + high) / 2;
        // With low 5 and high 6 the next middle is 5 again, an element already compared, and
        // without this test the loop would not end.
        if (low >= high || next == mid) {
            break;
        }
        mid = next;
    }
    // A map out of order, or an ID that only a prefix matches: scan them all.
    uint32_t fallbackID = 0;
    // A separate flag is needed because 0 is a real LCID, that of root, and cannot mark a missing
    // fallback.
    bool haveFallback = false;
    for (uint32_t i = 0; i < gLocaleCount; ++i) {
        // Must be reset for each map: getHostID leaves the status alone on an exact match, so an
        // earlier map's error would hide it.
        UErrorCode mapStatus = U_ZERO_ERROR;
        uint32_t value = getHostID(&gPosixIDmap[i], posixID, &mapStatus);
        // An exact match in a later map beats a prefix match found earlier, which is why a
        // fallback is only remembered and the scan goes on.
        if (mapStatus == U_ZERO_ERROR) {
            return value;
        }
        if (mapStatus == U_USING_FALLBACK_WARNING) {
            // Overwritten by each later map with a prefix match, so the last one in map order
            // wins, whatever the prefix lengths.
            fallbackID = value;
            haveFallback = true;
        }
    }
    if (haveFallback) {
        *status = U_USING_FALLBACK_WARNING;
        return fallbackID;
    }
    *status = U_ILLEGAL_ARGUMENT_ERROR;
    return 0;
}

// Extracts the language to choose the map, but passes the whole ID on for matching. The status is
// local, so the caller cannot see whether the LCID is exact or a fallback, and 0 stands for both
// failure and root.
U_CAPI uint32_t U_EXPORT2 uloc_getLCID(const char *localeID) {
    if (localeID == nullptr) {
        localeID = uloc_getDefault();
    }
    UErrorCode status = U_ZERO_ERROR;
    char language[ULOC_FULLNAME_CAPACITY];
    uloc_getLanguage(localeID, language, (int32_t)sizeof(language), &status);
    // A full buffer without a NUL is only a warning, yet it must be refused, because the lookup
    // runs strlen and strcmp on the language.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
        return 0;
    }
    return uprv_convertToLCID(language, localeID, &status);
}

// Follows the usual preflighting convention: the full length is returned even when the buffer is
// too small, so a caller can pass null with capacity 0, read the length and call again with a
// reset status.
U_CAPI int32_t U_EXPORT2 uloc_getLocaleForLCID(uint32_t hostID, char *locale,
                                               int32_t localeCapacity, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    // A null buffer is accepted only with capacity 0, the preflighting case.
    if (localeCapacity < 0 || (locale == nullptr && localeCapacity > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const char *posixID = uprv_convertToPosix(hostID, status);
    if (U_FAILURE(*status) || posixID == nullptr) {
        return 0;
    }
    int32_t length = (int32_t)strlen(posixID);
    // The NUL must fit as well: "de_DE" needs a capacity of 6, and with exactly 5 this is an
    // overflow, not a not-terminated warning. Nothing is written to the buffer then.
    if (localeCapacity < length + 1) {
        *status = U_BUFFER_OVERFLOW_ERROR;
    } else {
        // Copies the terminating NUL along with the ID.
        memcpy(locale, posixID, (size_t)length + 1);
    }
    // Excludes the NUL, on success and on overflow alike.
    return length;
}
