# How other projects use the library: the target vok::vok in this build (for
# add_subdirectory), and, once installed, the CMake package vok
# (find_package(vok) gives vok::vok) and the pkg-config module vok.
#
# The installed library finds its data library beside itself (RUNPATH
# $ORIGIN, set with the library's install rule in src/CMakeLists.txt); only
# the real data library is installed, never the stub of the build tree.

# vok::vok in this build: the library, and a build dependency on the real
# data library, so a target that links vok::vok and is built on its own
# never runs against the stub with its empty package.
add_library(vok_library INTERFACE)
target_link_libraries(vok_library INTERFACE vokuc)
add_dependencies(vok_library vokdata_package)
add_library(vok::vok ALIAS vok_library)

install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/vok"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development
        FILES_MATCHING PATTERN "*.h")
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/NOTICE" "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT runtime)

# Both package files locate the installation from where they sit, so an
# installed tree works wherever it is installed or moved to.
get_target_property(_vok_library_name vokuc OUTPUT_NAME)
set(VOK_LIBRARY_FILE
    "${CMAKE_SHARED_LIBRARY_PREFIX}${_vok_library_name}${CMAKE_SHARED_LIBRARY_SUFFIX}")
set(VOK_DATA_LIBRARY_FILE
    "${CMAKE_SHARED_LIBRARY_PREFIX}vokdata48_qmx${CMAKE_SHARED_LIBRARY_SUFFIX}")

set(VOK_CMAKE_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/vok")
file(RELATIVE_PATH VOK_CMAKE_PACKAGE_TO_PREFIX
     "/prefix/${VOK_CMAKE_PACKAGE_DIR}" "/prefix")
configure_file("${CMAKE_CURRENT_LIST_DIR}/vokConfig.cmake.in"
               "${PROJECT_BINARY_DIR}/package/vokConfig.cmake" @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/package/vokConfigVersion.cmake"
                                 COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/package/vokConfig.cmake"
              "${PROJECT_BINARY_DIR}/package/vokConfigVersion.cmake"
        DESTINATION "${VOK_CMAKE_PACKAGE_DIR}" COMPONENT development)

set(VOK_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
file(RELATIVE_PATH VOK_PKGCONFIG_TO_PREFIX "/prefix/${VOK_PKGCONFIG_DIR}" "/prefix")
configure_file("${CMAKE_CURRENT_LIST_DIR}/vok.pc.in" "${PROJECT_BINARY_DIR}/package/vok.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/package/vok.pc"
        DESTINATION "${VOK_PKGCONFIG_DIR}" COMPONENT development)

# The project's own programs that run against the library (tests, benchmarks,
# fuzz harnesses) are built after the real data library, so building one of
# them alone never leaves it to find only the stub. The data builders are the
# exception: the real data library is made from what they write.
function(vok_depend_on_data_library dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      add_dependencies(${target} vokdata_package)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vok_depend_on_data_library("${subdir}")
  endforeach()
endfunction()
function(vok_programs_depend_on_data_library)
  foreach(dir tests bench fuzz)
    if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${dir}")
      get_property(known DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
      if("${PROJECT_SOURCE_DIR}/${dir}" IN_LIST known)
        vok_depend_on_data_library("${PROJECT_SOURCE_DIR}/${dir}")
      endif()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL vok_programs_depend_on_data_library)
