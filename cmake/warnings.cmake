# The warnings every MERVO build shares, the fuzz build included. CI turns
# them into errors; a user's newer compiler may know warnings that did not
# exist when a release was made, so an ordinary build only reports them.
option(MERVO_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra)
if(MERVO_WERROR)
  add_compile_options(-Werror)
endif()
# GCC 12 sees overlapping copies inside the standard library's std::string
# operator+ and assignment once inlined: a false positive, gone in GCC 13.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
