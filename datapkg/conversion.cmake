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
  set(_src "${_cnv_sources}/${table}.txt")
  set(_base_deps "")
  set(_base_args "")
  file(STRINGS "${_src}" _base LIMIT_COUNT 1 REGEX "^base ")
  if(_base)
    string(REGEX REPLACE "^base +" "" _base "${_base}")
    set(_base_deps "${VOK_CNV_DIR}/${_base}.cnv")
    set(_base_args --base-dir "${VOK_CNV_DIR}/")
  endif()
  string(MAKE_C_IDENTIFIER "vok_cnv_${table}" _target)
  vok_add_built_data_item("${table}.cnv" "${VOK_CNV_DIR}/${table}.cnv"
      TOOL makeconv TARGET ${_target} INPUTS "${_src}" ARGS ${_base_args} DEPENDS ${_base_deps}
      FUZZ_SEEDS cnv_load COMMENT "Building conversion table ${table}.cnv")
endforeach()

# The committed mapping sources must match what the import script derives
# from the published tables.
if(EXISTS "${VOK_PUBLISHED_DATA_DIR}/mappings/glibc/charmaps/GB18030.gz")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME conversion_sources_are_current
           COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/import/conversion.py"
                   "${VOK_PUBLISHED_DATA_DIR}" --check)
endif()
