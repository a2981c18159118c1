# Script of the install_and_consume test (see CMakeLists.txt).

function(run)
  cmake_parse_arguments(ARG "" "OUTPUT" "COMMAND" ${ARGN})
  execute_process(COMMAND ${ARG_COMMAND} RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    list(JOIN ARG_COMMAND " " shown)
    message(FATAL_ERROR "failed (${code}): ${shown}\n${out}")
  endif()
  if(ARG_OUTPUT)
    set(${ARG_OUTPUT} "${out}" PARENT_SCOPE)
  endif()
endfunction()

# Runs a program of the installed tree with no LD_LIBRARY_PATH and checks
# that it printed expected.
function(run_installed program expected)
  run(COMMAND "${CMAKE_COMMAND}" -E env --unset=LD_LIBRARY_PATH ${program} ${ARGN} OUTPUT out)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${program} printed\n${out}\ninstead of\n${expected}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(staging "${WORK_DIR}/staging")
set(prefix "${WORK_DIR}/moved prefix")
run(COMMAND "${CMAKE_COMMAND}" --install "${VOK_BUILD_DIR}" --prefix "${staging}")
# Nothing may point back at the place of installation or the build tree.
file(RENAME "${staging}" "${prefix}")

foreach(file "${LIBDIR}/libvokuc48_qmx.so" "${LIBDIR}/libvokdata48_qmx.so" bin/vok
             include/vok/utypes.h include/vok/unistr.h "${LIBDIR}/cmake/vok/vokConfig.cmake"
             "${LIBDIR}/cmake/vok/vokConfigVersion.cmake" "${LIBDIR}/pkgconfig/vok.pc"
             share/doc/vok/LICENSE share/doc/vok/NOTICE)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

if(READELF)
  run(COMMAND "${READELF}" -d "${prefix}/${LIBDIR}/libvokuc48_qmx.so" OUTPUT dynamic)
  if(NOT dynamic MATCHES "RUNPATH\\)[^\n]*\\[\\$ORIGIN\\]")
    message(FATAL_ERROR "the installed library's RUNPATH is not $ORIGIN:\n${dynamic}")
  endif()
  run(COMMAND "${READELF}" -d "${prefix}/${LIBDIR}/libvokdata48_qmx.so" OUTPUT dynamic)
  if(dynamic MATCHES "R(UN)?PATH")
    message(FATAL_ERROR "the installed data library has a search path:\n${dynamic}")
  endif()
endif()

# The tool: normalization reads the data library, so the stub would fail here.
# Input U+00C5, expected output U+0041 U+030A.
file(WRITE "${WORK_DIR}/input.txt" "Å\n")
run_installed("${prefix}/bin/vok" "Å\n" normalize --form nfd "${WORK_DIR}/input.txt")

set(expected "NFD of U+00C5: U+0041 U+030A\nU+00C5 is LATIN CAPITAL LETTER A WITH RING ABOVE\n")
set(configure_args -G "${GENERATOR}" "-DCMAKE_C_COMPILER=${C_COMPILER}"
                   "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")

run(COMMAND "${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${WORK_DIR}/with-cmake" ${configure_args}
            "-DCMAKE_PREFIX_PATH=${prefix}" -DCONSUMER_USES=find_package)
run(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}/with-cmake")
run_installed("${WORK_DIR}/with-cmake/consumer" "${expected}")

if(PKG_CONFIG)
  run(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig"
              "${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${WORK_DIR}/with-pkg-config"
              ${configure_args} -DCONSUMER_USES=pkg-config
              "-DPKG_CONFIG_EXECUTABLE=${PKG_CONFIG}")
  run(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}/with-pkg-config")
  run_installed("${WORK_DIR}/with-pkg-config/consumer" "${expected}")

  # The README's first program, built with the README's pkg-config command line.
  file(READ "${README}" readme)
  string(REGEX MATCH "## A first program[^`]*```c\n(.*)\n```\n" program "${readme}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "README.md has no C program under \"A first program\"")
  endif()
  string(REGEX REPLACE "\n```.*" "" program "${CMAKE_MATCH_1}")
  file(WRITE "${WORK_DIR}/first.c" "${program}\n")
  set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
  run(COMMAND "${PKG_CONFIG}" --cflags --libs vok OUTPUT flags)
  run(COMMAND "${PKG_CONFIG}" --variable=libdir vok OUTPUT libdir)
  string(STRIP "${libdir}" libdir)
  string(REPLACE "\\ " " " libdir "${libdir}")  # pkg-config escapes the space of the prefix
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(COMMAND "${C_COMPILER}" -std=c99 -o "${WORK_DIR}/first" "${WORK_DIR}/first.c" ${flags}
              "-Wl,-rpath,${libdir}")
  run_installed("${WORK_DIR}/first" "2 units, the first is LATIN CAPITAL LETTER A\n")
else()
  message(FATAL_ERROR "pkg-config is not installed (Debian package pkg-config)")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
