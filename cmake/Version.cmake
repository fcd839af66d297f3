# The version has one source, project() in the top-level CMakeLists.txt. Both
# programs, the package and its metadata take it from there; the programs get
# it through polemer_version.h on the target polemer_version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/polemer_version.h.in
               ${CMAKE_BINARY_DIR}/generated/polemer_version.h @ONLY)
add_library(polemer_version INTERFACE)
target_include_directories(polemer_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
