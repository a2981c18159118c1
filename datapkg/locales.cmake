# Locale data: the bundles generated from CLDR by tools/import/locales.py.
#
#   top of the package  the main locale bundles (sources/bundles/main), with
#                       the data version ("vokver"), the marker of the
#                       standard data ("vokstd"), keyTypeData and likelySubtags
#   lang                language, script, variant, keyword and type names
#   region              country names
#   curr                currency symbols and names
#
# Each tree gets its own res_index listing its locales. A few bundles of
# each tree (root, a plain locale, one with a parent of its own, right-to-left
# and CJK data) seed the bundle reader's fuzzing harness.
set(_locale_seeds root res_index en de_AT es_AR ar ja)
foreach(tree IN ITEMS main lang region curr)
  file(GLOB _sources_${tree} CONFIGURE_DEPENDS "${VOK_BUNDLE_SOURCE_DIR}/${tree}/*.txt")
endforeach()

vok_add_bundle_tree(ROOT SOURCES
    "${VOK_BUNDLE_SOURCE_DIR}/vokver.txt"
    "${VOK_BUNDLE_SOURCE_DIR}/vokstd.txt"
    "${VOK_BUNDLE_SOURCE_DIR}/misc/keyTypeData.txt"
    "${VOK_BUNDLE_SOURCE_DIR}/misc/likelySubtags.txt"
    ${_sources_main}
    FUZZ_SEEDS vokver vokstd keyTypeData likelySubtags ${_locale_seeds})
foreach(tree IN ITEMS lang region curr)
  vok_add_bundle_tree(${tree} SOURCES ${_sources_${tree}} FUZZ_SEEDS ${_locale_seeds})
endforeach()

# The committed sources must match what the import script derives from CLDR
# (and, for the locale scripts, from the UCD's Scripts.txt).
if(EXISTS "${VOK_PUBLISHED_DATA_DIR}/cldr-22.1/common/bcp47/collation.xml")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME locale_bundle_sources_are_current
           COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/import/locales.py"
                   "${VOK_PUBLISHED_DATA_DIR}/cldr-22.1"
                   --ucd "${VOK_PUBLISHED_DATA_DIR}/unicode/ucd-6.0.0" --check)
endif()
