# Compiler options shared by the library, its data builders and its tests.

add_compile_options(-Wall -Wextra)

if(VOK_SANITIZER STREQUAL "asan")
  set(_vok_san -fsanitize=address,undefined -fno-sanitize-recover=undefined
               -fno-omit-frame-pointer)
elseif(VOK_SANITIZER STREQUAL "tsan")
  set(_vok_san -fsanitize=thread)
elseif(VOK_SANITIZER STREQUAL "fuzz")
  # clang: everything carries libFuzzer's coverage hooks; the harnesses link libFuzzer.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VOK_SANITIZER=fuzz needs clang")
  endif()
  set(_vok_san -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
               -fno-omit-frame-pointer)
elseif(NOT VOK_SANITIZER STREQUAL "")
  message(FATAL_ERROR "VOK_SANITIZER must be empty, asan, tsan or fuzz")
endif()
if(_vok_san)
  add_compile_options(${_vok_san})
  add_link_options(${_vok_san})
endif()

# The runtime libraries a sanitizer build adds to every binary's NEEDED list.
if(VOK_SANITIZER STREQUAL "asan")
  set(VOK_SANITIZER_RUNTIMES "libasan.so;libubsan.so")
elseif(VOK_SANITIZER STREQUAL "fuzz")
  set(VOK_SANITIZER_RUNTIMES "")  # clang links the runtimes into the executables
elseif(VOK_SANITIZER STREQUAL "tsan")
  set(VOK_SANITIZER_RUNTIMES "libtsan.so")
else()
  set(VOK_SANITIZER_RUNTIMES "")
endif()

# The library's calls to its own functions bind within it: no interposition
# through the PLT for the exported C functions it calls itself, and inlining
# across them where the compiler sees both. The exported interface is the same.
add_compile_options(-fno-semantic-interposition)
add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:LINKER:-Bsymbolic-functions>")
