# Published inputs (Unicode data, CLDR, mapping tables, test files): used to
# regenerate committed sources and by conformance tests, never copied here.
#
# VOK_PUBLISHED_DATA_DIR names their folder. Left empty, or holding what an
# earlier configure found, it is looked for again at every configure: the
# nearest folder named "shared" beside the checkout or beside one of its
# parent folders that holds the Unicode data. So a folder that appears later
# is found by the next configure, without deleting the build folder. A value
# set by hand is kept.

function(_vok_find_published_data out)
  set(dir "${PROJECT_SOURCE_DIR}")
  while(TRUE)
    if(IS_DIRECTORY "${dir}/../shared/unicode/ucd-6.0.0")
      get_filename_component(found "${dir}/../shared" ABSOLUTE)
      set(${out} "${found}" PARENT_SCOPE)
      return()
    endif()
    get_filename_component(parent "${dir}/.." ABSOLUTE)
    if(parent STREQUAL dir)
      break()
    endif()
    set(dir "${parent}")
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(VOK_PUBLISHED_DATA_DIR "" CACHE PATH
    "Directory of the published data (Unicode, CLDR, mappings); empty: look for it")
if(VOK_PUBLISHED_DATA_DIR STREQUAL "" OR
   VOK_PUBLISHED_DATA_DIR STREQUAL "$CACHE{_VOK_PUBLISHED_DATA_DIR_FOUND}")
  _vok_find_published_data(_vok_found)
  set(VOK_PUBLISHED_DATA_DIR "${_vok_found}" CACHE PATH
      "Directory of the published data (Unicode, CLDR, mappings); empty: look for it" FORCE)
  set(_VOK_PUBLISHED_DATA_DIR_FOUND "${_vok_found}" CACHE INTERNAL
      "What the last search for the published data found")
endif()

if(VOK_PUBLISHED_DATA_DIR AND NOT IS_DIRECTORY "${VOK_PUBLISHED_DATA_DIR}/unicode/ucd-6.0.0")
  message(WARNING "VOK_PUBLISHED_DATA_DIR=${VOK_PUBLISHED_DATA_DIR} holds no unicode/ucd-6.0.0: "
                  "the tests that read the published data will fail")
elseif(VOK_PUBLISHED_DATA_DIR)
  message(STATUS "Published data: ${VOK_PUBLISHED_DATA_DIR} (conformance tests and the "
                 "checks that the generated sources are current run)")
else()
  message(STATUS "Published data: not found (no folder \"shared\" with unicode/ucd-6.0.0 "
                 "beside the checkout or a parent folder, VOK_PUBLISHED_DATA_DIR is empty): "
                 "conformance tests and the checks that the generated sources are current "
                 "are skipped")
endif()
