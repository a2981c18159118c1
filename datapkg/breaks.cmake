# Break rules: genbrk compiles each rule text in sources/brkitr into the
# item "brkitr/<name>.brk" of the built-in package, and the bundle tree
# "brkitr" names the rules of each kind of boundary (and the dictionaries).
# The rule texts seed the rule compiler's fuzzing harness, the built items
# the one of the compiled-rule loader.
set(VOK_BRK_DIR "${CMAKE_BINARY_DIR}/data/brkitr" CACHE INTERNAL "Directory of the built .brk items")
set(_brk_sources "${CMAKE_CURRENT_SOURCE_DIR}/sources/brkitr")
file(GLOB _brk_files CONFIGURE_DEPENDS "${_brk_sources}/*.txt")
foreach(_src IN LISTS _brk_files)
  get_filename_component(_name "${_src}" NAME_WLE)
  vok_add_built_data_item("brkitr/${_name}.brk" "${VOK_BRK_DIR}/${_name}.brk"
      TOOL genbrk TARGET vok_brk_${_name} INPUTS "${_src}" FUZZ_SEEDS brk_load
      COMMENT "Compiling break rules ${_name}.brk")
  # (The line rules take the smoke run's mutations too long to compile.)
  if(NOT _name STREQUAL "line")
    set_property(GLOBAL APPEND PROPERTY VOK_FUZZ_SEEDS_ubrk_openrules "${_src}")
  endif()
endforeach()

vok_add_bundle_tree(brkitr SOURCES "${VOK_BUNDLE_SOURCE_DIR}/brkitr/root.txt")
