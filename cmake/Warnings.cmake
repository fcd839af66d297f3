# Our warnings, applied target by target so that third-party code is left alone.
function(polemer_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(POLEMER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
