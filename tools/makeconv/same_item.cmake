# Builds a mapping source as it stands and again with its state lines
# replaced by a structure line, and checks that both items are the same.
#   cmake -DMAKECONV=<exe> -DSOURCE=<txt> -DSTRUCTURE=<structure> -DOUT=<prefix>
#         -P same_item.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${SOURCE}" _with_states)
string(REGEX REPLACE "\nstate [^\n]*" "" _with_structure "${_with_states}")
if(_with_structure STREQUAL _with_states AND NOT STRUCTURE STREQUAL "sbcs")
  message(FATAL_ERROR "${SOURCE} has no state lines to replace")
endif()
string(REPLACE "\nmappings\n" "\nstructure ${STRUCTURE}\nmappings\n" _with_structure
       "${_with_structure}")
file(WRITE "${OUT}.txt" "${_with_structure}")
foreach(_pair IN ITEMS "${SOURCE}|${OUT}.states.cnv" "${OUT}.txt|${OUT}.structure.cnv")
  string(REPLACE "|" ";" _pair "${_pair}")
  list(GET _pair 0 _source)
  list(GET _pair 1 _item)
  execute_process(COMMAND "${MAKECONV}" -o "${_item}" "${_source}"
                  RESULT_VARIABLE _result ERROR_VARIABLE _message)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "makeconv refused ${_source}: ${_message}")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}.states.cnv"
                        "${OUT}.structure.cnv"
                RESULT_VARIABLE _different)
if(NOT _different EQUAL 0)
  message(FATAL_ERROR "the state table chosen for \"${STRUCTURE}\" differs from the state lines of ${SOURCE}")
endif()
