# The libraries that a process holds once: the program and the modules it loads
# (and polemer-cli and the Python module alike) share one copy of each. They are
# installed in lib/polemer, beside the modules, and found there through the
# RPATH of whatever links them.
include(GNUInstallDirs)
set(POLEMER_LIBRARY_DIR lib/polemer)

# The fuzz targets are single programs built with the fuzzer's instrumentation,
# whose runtime only an executable links: there the libraries are static.
if(POLEMER_FUZZ)
  set(POLEMER_LIBRARY_TYPE STATIC)
else()
  set(POLEMER_LIBRARY_TYPE SHARED)
endif()

function(polemer_shared_library target)
  if(NOT POLEMER_LIBRARY_TYPE STREQUAL "SHARED")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    return()
  endif()
  # Without semantic interposition the library's calls to its own functions
  # inline and bind within it, as in a static library.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions -Wl,--no-undefined)
  # One of them may need another (P.1546 the core): both lie in the same folder.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${POLEMER_LIBRARY_DIR})
endfunction()

# An installed binary finds the libraries relative to the folder it is
# installed in (a path under the prefix), wherever the prefix lies.
function(polemer_finds_libraries target installed_in)
  file(RELATIVE_PATH up /${installed_in} /${POLEMER_LIBRARY_DIR})
  if(up STREQUAL "")
    set(rpath "$ORIGIN")
  else()
    set(rpath "$ORIGIN/${up}")
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
endfunction()
