# The windows speak Russian, the program's own language, and English through
# Qt's translations. translations/polemer_<language>.ts holds the texts of the
# windows (their Russian as the source); lrelease makes each into its .qm when
# the .ts changes, and the .qm files go into the target as the resource
# :/translations/, so that the program finds them the same in the build tree
# and installed. polemer_ru.ts translates nothing: it is there so that a user
# whose languages put Russian before English keeps Russian.
#
# The target polemer_lupdate brings the .ts files up to date with the sources
# (new texts come in unfinished, vanished ones are marked so):
#   cmake --build build --target polemer_lupdate
#
# Debian's qt6-l10n-tools has the two tools without Qt's CMake functions for
# them (those come with the much larger qt6-tools-dev), so the rule is ours.
find_program(POLEMER_LRELEASE NAMES lrelease lrelease-qt6
             HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin REQUIRED)
find_program(POLEMER_LUPDATE NAMES lupdate lupdate-qt6
             HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin)

# polemer_add_translations(TARGET TS_FILES file.ts... [KEEP_TS_FILES file.ts...]
#                          SOURCES file...)
# KEEP_TS_FILES are built like TS_FILES but never updated: the source
# language's file, which stays without messages.
function(polemer_add_translations target)
  cmake_parse_arguments(arg "" "" "TS_FILES;KEEP_TS_FILES;SOURCES" ${ARGN})
  set(qm_files)
  foreach(ts IN LISTS arg_TS_FILES arg_KEEP_TS_FILES)
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/translations/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${POLEMER_LRELEASE} -silent -nounfinished ${ts} -qm ${qm}
      DEPENDS ${ts}
      COMMENT "Translating the windows: ${name}.qm"
      VERBATIM)
    list(APPEND qm_files ${qm})
  endforeach()
  # The resource is compiled here rather than by AUTORCC, which would list its
  # files before lrelease has made them. Q_INIT_RESOURCE(NAME) brings it in.
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/translations/${target}_translations.qrc)
  set(entries "")
  foreach(qm IN LISTS qm_files)
    get_filename_component(file ${qm} NAME)
    string(APPEND entries "    <file>${file}</file>\n")
  endforeach()
  file(CONFIGURE OUTPUT ${qrc} CONTENT
       "<RCC>\n  <qresource prefix=\"/translations\">\n${entries}  </qresource>\n</RCC>\n")
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/translations/qrc_${target}_translations.cpp)
  add_custom_command(OUTPUT ${cpp}
    COMMAND Qt6::rcc --name ${target}_translations --output ${cpp} ${qrc}
    DEPENDS ${qrc} ${qm_files}
    VERBATIM)
  set_source_files_properties(${cpp} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${cpp})
  if(POLEMER_LUPDATE)
    add_custom_target(polemer_lupdate
      COMMAND ${POLEMER_LUPDATE} -silent -locations none -no-ui-lines ${arg_SOURCES} -ts ${arg_TS_FILES}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      COMMENT "Bringing the translations up to date with the windows' texts"
      VERBATIM)
  endif()
endfunction()
