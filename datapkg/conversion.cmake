# Conversion tables: makeconv compiles each mapping source in
# sources/conversion into a "cnv" item of the built-in package, the item
# named after the source file. Extension-only tables (a "base" line) are
# built after their base tables, which makeconv loads from the item
# directory to check them.
set(VOK_CNV_DIR "${CMAKE_BINARY_DIR}/data/cnv" CACHE INTERNAL "Directory of the built .cnv items")
set(_cnv_sources "${CMAKE_CURRENT_SOURCE_DIR}/sources/conversion")
file(GLOB _cnv_files CONFIGURE_DEPENDS "${_cnv_sources}/*.txt")
set(_cnv_tables "")
foreach(_src IN LISTS _cnv_files)
  get_filename_component(_table "${_src}" NAME_WLE)
  list(APPEND _cnv_tables "${_table}")
endforeach()
set(VOK_CNV_TABLES ${_cnv_tables} CACHE INTERNAL "Conversion tables in the built-in package")

foreach(table IN LISTS VOK_CNV_TABLES)
  set(_out "${VOK_CNV_DIR}/${table}.cnv")
  set(_src "${_cnv_sources}/${table}.txt")
  set(_deps makeconv "${_src}")
  set(_base_args "")
  file(STRINGS "${_src}" _base LIMIT_COUNT 1 REGEX "^base ")
  if(_base)
    string(REGEX REPLACE "^base +" "" _base "${_base}")
    list(APPEND _deps "${VOK_CNV_DIR}/${_base}.cnv")
    set(_base_args --base-dir "${VOK_CNV_DIR}/")
  endif()
  add_custom_command(OUTPUT "${_out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${VOK_CNV_DIR}"
      COMMAND makeconv -o "${_out}" ${_base_args} "${_src}"
      DEPENDS ${_deps}
      COMMENT "Building conversion table ${table}.cnv")
  string(MAKE_C_IDENTIFIER "vok_cnv_${table}" _target)
  add_custom_target(${_target} ALL DEPENDS "${_out}")
  vok_add_data_item("${table}.cnv" "${_out}" DEPENDS ${_target})
  set_property(GLOBAL APPEND PROPERTY VOK_FUZZ_SEEDS_cnv_load "${_out}")
endforeach()

# The committed mapping sources must match what the import script derives
# from the published tables.
if(EXISTS "${VOK_PUBLISHED_DATA_DIR}/mappings/glibc/charmaps/GB18030.gz")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME conversion_sources_are_current
           COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/import/conversion.py"
                   "${VOK_PUBLISHED_DATA_DIR}" --check)
endif()
