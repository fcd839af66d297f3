# The command-line reference of polemer-cli has one source, src/cli/reference/:
# each option's help lines and its manual page item stand together there (the
# format is told at the top of usage.txt). From it CMake makes, when it
# configures,
#   POLEMER_CLI_HELP          the text of --help, usage.txt with its includes;
#   POLEMER_CLI_HELP_TAGGED   the same lines, each after the commands whose own
#                             help it belongs to ("map,network" or "all") and a tab;
#   POLEMER_CLI_MAN_<FILE>    the roff of the options of each other FILE.txt,
#                             which packaging/polemer-cli.1.in places;
# and polemer_cli_help_header() writes the header that compiles --help in.
# An edit of a text configures again.
set(POLEMER_CLI_REFERENCE_DIR ${PROJECT_SOURCE_DIR}/src/cli/reference)

# The manual's item of an option: `head` is the option's first help line (empty
# when the manual text follows no option) and `roff` the manual text below its
# help lines. Text that begins with no request of its own gets the item's head
# from the help line: ".TP", then the option in bold and its value in italics.
# Whatever the text, it must name every option of the help line, so that a
# renamed option cannot leave its item behind.
function(_polemer_cli_reference_item file head roff out)
  if(head STREQUAL "")
    if(NOT roff MATCHES "^\\.")
      message(FATAL_ERROR "src/cli/reference/${file}: manual text that follows no option's "
                          "help lines must begin with a request (.SS, .TP, .PP): ${roff}")
    endif()
    set(${out} "${roff}" PARENT_SCOPE)
    return()
  endif()
  if(NOT roff MATCHES "^\\.")
    if(NOT head MATCHES "^ *(--?[a-z][a-z0-9-]*)( ([A-Z]([^ ]*[^ ,])?))?(  | [a-z(]|$)")
      message(FATAL_ERROR "src/cli/reference/${file}: \"${head}\" names more than one option, "
                          "so its manual text must begin with its own items (.TP ...)")
    endif()
    string(REPLACE "-" "\\-" option "${CMAKE_MATCH_1}")
    string(REPLACE "-" "\\-" value "${CMAKE_MATCH_3}")
    if(value STREQUAL "")
      set(roff ".TP\n.B ${option}\n${roff}")
    else()
      set(roff ".TP\n.BI ${option} \" ${value}\"\n${roff}")
    endif()
  endif()
  # The options of the help line stand before its description, which two
  # blanks set off.
  string(REGEX REPLACE "^ +" "" named "${head}")
  string(REGEX REPLACE "  .*" "" named "${named}")
  string(REGEX MATCHALL "--?[a-z][a-z0-9-]*" named "${named}")
  string(REPLACE "\\-" "-" typed "${roff}")
  foreach(option IN LISTS named)
    if(NOT typed MATCHES "(^|[^a-z0-9-])${option}([^a-z0-9-]|$)")
      message(FATAL_ERROR "src/cli/reference/${file}: the manual text below \"${head}\" "
                          "does not name ${option}")
    endif()
  endforeach()
  set(${out} "${roff}" PARENT_SCOPE)
endfunction()

# Reads the reference file `file` into its help text `help_out` (its includes
# expanded), the same lines each after the commands it belongs to and a tab in
# `tagged_out` (see "@for" in usage.txt), and its manual's roff `man_out`.
function(_polemer_cli_reference_read file help_out tagged_out man_out)
  set(path ${POLEMER_CLI_REFERENCE_DIR}/${file})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "src/cli/reference/${file} does not exist")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  file(READ ${path} text)
  # One list element a line; the characters that lists give a meaning to
  # stand in for themselves meanwhile.
  string(REPLACE "\\" "<backslash>" text "${text}")
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(help "")
  set(tagged "")
  set(for "all")  # the commands the lines belong to, until the next @for
  set(man "")
  set(head "")   # the first help line of the option whose lines came last
  set(roff "")   # the manual lines since the last help line
  foreach(line IN LISTS lines)
    string(REPLACE "<close>" "]" line "${line}")
    string(REPLACE "<open>" "[" line "${line}")
    string(REPLACE "<semicolon>" ";" line "${line}")
    string(REPLACE "<backslash>" "\\" line "${line}")
    if(line MATCHES "^#")
      continue()
    endif()
    if(line MATCHES "^@for ([a-z0-9,]+)$")
      set(for "${CMAKE_MATCH_1}")
      continue()
    endif()
    if(line MATCHES "^\\|")
      string(REGEX REPLACE "^\\| ?" "" line "${line}")
      string(APPEND roff "${line}\n")
      continue()
    endif()
    if(NOT roff STREQUAL "")
      _polemer_cli_reference_item(${file} "${head}" "${roff}" item)
      string(APPEND man "${item}")
      set(roff "")
      set(head "")
    endif()
    if(line MATCHES "^@include (.+)$")
      _polemer_cli_reference_read(${CMAKE_MATCH_1} included included_tagged ignored)
      string(APPEND help "${included}")
      string(APPEND tagged "${included_tagged}")
      set(head "")
    else()
      string(APPEND help "${line}\n")
      string(APPEND tagged "${for}\t${line}\n")
      if(line MATCHES "^(  )?--?[a-z]")
        set(head "${line}")
      elseif(NOT line MATCHES "^   ")
        # Deeper lines go on with the option's description; others end it.
        set(head "")
      endif()
    endif()
  endforeach()
  if(NOT roff STREQUAL "")
    _polemer_cli_reference_item(${file} "${head}" "${roff}" item)
    string(APPEND man "${item}")
  endif()
  string(REGEX REPLACE "\n$" "" man "${man}")
  set(${help_out} "${help}" PARENT_SCOPE)
  set(${tagged_out} "${tagged}" PARENT_SCOPE)
  set(${man_out} "${man}" PARENT_SCOPE)
endfunction()

_polemer_cli_reference_read(usage.txt POLEMER_CLI_HELP POLEMER_CLI_HELP_TAGGED usage_man)
if(NOT usage_man STREQUAL "")
  message(FATAL_ERROR "src/cli/reference/usage.txt is the frame of --help: its manual text "
                      "belongs in the file of its options")
endif()
file(GLOB reference_files CONFIGURE_DEPENDS RELATIVE ${POLEMER_CLI_REFERENCE_DIR}
     ${POLEMER_CLI_REFERENCE_DIR}/*.txt)
list(REMOVE_ITEM reference_files usage.txt)
set(POLEMER_CLI_MAN_VARIABLES "")
foreach(file IN LISTS reference_files)
  string(REGEX REPLACE "\\.txt$" "" name ${file})
  string(TOUPPER "POLEMER_CLI_MAN_${name}" variable)
  string(MAKE_C_IDENTIFIER ${variable} variable)
  _polemer_cli_reference_read(${file} ignored ignored_tagged ${variable})
  list(APPEND POLEMER_CLI_MAN_VARIABLES ${variable})
endforeach()

# Writes `header`, which holds --help as kHelp and its tagged lines as kTaggedHelp.
function(polemer_cli_help_header header)
  if(POLEMER_CLI_HELP MATCHES "\\)help\"")
    message(FATAL_ERROR "the help holds the end of its raw string literal, )help\"")
  endif()
  file(CONFIGURE OUTPUT ${header} CONTENT
"// Generated by CMake from src/cli/reference/: edit those files, not this one.
#pragma once

#include <string_view>

// The text of --help, in which {field.band} and the like stand for defaults.
inline constexpr std::string_view kHelp = R\"help(@POLEMER_CLI_HELP@)help\";
// The same lines, each after the commands it belongs to and a tab: \"map,network\",
// \"all\" (every command's help) or \"none\" (the whole help's only).
inline constexpr std::string_view kTaggedHelp = R\"help(@POLEMER_CLI_HELP_TAGGED@)help\";
" @ONLY)
endfunction()
