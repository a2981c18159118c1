# Word dictionaries of the Thai and Khmer break engines: genctd compiles each
# word list in sources/dictionaries into a ".ctd" item of the break-iterator
# tree, named by the root bundle of brkitr under "dictionaries".
set(VOK_CTD_DIR "${CMAKE_BINARY_DIR}/data/brkitr" CACHE INTERNAL "Directory of the built .ctd items")
set(_dict_sources "${CMAKE_CURRENT_SOURCE_DIR}/sources/dictionaries")
foreach(pair IN ITEMS "thai=thaidict" "khmer=khmerdict")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 _list)
  list(GET pair 1 _item)
  vok_add_built_data_item("brkitr/${_item}.ctd" "${VOK_CTD_DIR}/${_item}.ctd"
      TOOL genctd TARGET vok_ctd_${_item} INPUTS "${_dict_sources}/${_list}.txt"
      FUZZ_SEEDS triedict_load COMMENT "Building word dictionary ${_item}.ctd")
endforeach()

# The committed word lists must match what the import script derives from
# the published lists.
if(EXISTS "${VOK_PUBLISHED_DATA_DIR}/dict/thai/tdict-std.txt")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME dictionary_sources_are_current
           COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/import/dictionaries.py"
                   "${VOK_PUBLISHED_DATA_DIR}" --check)
endif()
