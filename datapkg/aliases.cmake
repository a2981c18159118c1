# The charset alias table: genaliases compiles sources/conversion/aliases/
# aliases.txt into the item cnvalias.vok of the built-in package.
set(_aliases_src "${CMAKE_CURRENT_SOURCE_DIR}/sources/conversion/aliases/aliases.txt")
set(_aliases_out "${VOK_DATA_ITEM_DIR}/cnvalias.vok")
add_custom_command(OUTPUT "${_aliases_out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VOK_DATA_ITEM_DIR}"
    COMMAND genaliases -o "${_aliases_out}" "${_aliases_src}"
    DEPENDS genaliases "${_aliases_src}"
    COMMENT "Building the charset alias table cnvalias.vok")
add_custom_target(vok_item_cnvalias ALL DEPENDS "${_aliases_out}")
vok_add_data_item(cnvalias.vok "${_aliases_out}" DEPENDS vok_item_cnvalias)
set_property(GLOBAL APPEND PROPERTY VOK_FUZZ_SEEDS_cnvalias_load "${_aliases_out}")

# The committed alias source must match what the import script derives from
# the published lists and additions.txt.
if(EXISTS "${VOK_PUBLISHED_DATA_DIR}/encoding/whatwg/encodings.json")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME conversion_aliases_are_current
           COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/import/aliases.py"
                   "${VOK_PUBLISHED_DATA_DIR}" --check)
endif()
