# Our warnings, applied target by target so that third-party code is left alone.
function(polemer_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # g++ 12 at -O3 warns of overlapping copies inside std::string that cannot
  # happen (GCC bug 105329); the warning says nothing about our code there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(POLEMER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
