# The reference documentation from the comments of the public headers:
# `cmake --build <dir> --target docs` writes <dir>/docs/html when doxygen is
# installed.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  return()
endif()
set(DOXYGEN_PROJECT_NAME "vok")
set(DOXYGEN_PROJECT_NUMBER "${PROJECT_VERSION}")
set(DOXYGEN_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/docs")
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_EXTRACT_ALL YES)
set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
set(DOXYGEN_OPTIMIZE_OUTPUT_FOR_C YES)
set(DOXYGEN_FULL_PATH_NAMES YES)
set(DOXYGEN_STRIP_FROM_PATH "${PROJECT_SOURCE_DIR}/include")
set(DOXYGEN_EXCLUDE "${PROJECT_SOURCE_DIR}/include/vok/urename.h")
set(DOXYGEN_ENABLE_PREPROCESSING YES)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_EXPAND_ONLY_PREDEF YES)
set(DOXYGEN_PREDEFINED "U_CAPI=" "U_EXPORT2=" "U_CALLCONV=" "U_NAMESPACE_BEGIN=namespace vok {"
    "U_NAMESPACE_END=}" "U_COMMON_API=" "U_EXPORT=" "U_CFUNC=")
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE "${PROJECT_SOURCE_DIR}/README.md")
doxygen_add_docs(docs "${PROJECT_SOURCE_DIR}/include/vok" "${PROJECT_SOURCE_DIR}/README.md"
                 COMMENT "Writing the reference documentation")
