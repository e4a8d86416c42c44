# Include check: fails when a lower layer includes a higher one.
#
#   cmake -DSOURCE_DIR=<tree> [-DALLOW_LIST=<file>] -P check_includes.cmake
#
# Layers, lowest first (docs/architecture.md):
#   platform                                         (platform/, but platform/kxsdk/)
#   foundation  app/ helpers/ custom_controls/ views/common/
#   engine      engine/
#   models      models/
#   views       views/<feature>/ (every folder of views/ but views/common/)
#   program     program/ (the composition root: may include anything)
# A file may include its own layer and the layers below it. The messaging
# library (mirel/), the simulated engine (platform/kxsdk/) and the development
# server (devserver/) include no program code at all; the simulated engine
# compiles against the engine's interface header folder engine/kxsdk/ only.
#
# An include is read as the compiler reads it: first beside the including
# file, then from the source root. Includes of headers that are no file of the
# tree (Qt, system, generated, mirel's public headers found through its include
# folder) are not checked.
#
# Beyond the layers: the meeting's windows (views/incall, views/share,
# views/whiteboard, views/panels, views/video, views/chat) hear and ask the engine through
# the meeting model, never by including the engine adapter (engine/kxsdkmanager.h).
#
# The allow list names known exceptions, one "<file> <included path>" a line
# ("#" starts a comment). An entry that no longer matches an include fails the
# check too, so that the list only shrinks.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(_layer_names platform foundation engine models views program)

# The layer of a path relative to the source root: sets <out> to its rank
# (0 platform .. 5 program), "kxsdk", "mirel", "devserver" or "" (none).
function(layer_of path out)
  set(r "")
  if(path MATCHES "^platform/kxsdk/")
    set(r kxsdk)
  elseif(path MATCHES "^platform/")
    set(r 0)
  elseif(path MATCHES "^(app|helpers|custom_controls|views/common)/")
    set(r 1)
  elseif(path MATCHES "^engine/")
    set(r 2)
  elseif(path MATCHES "^models/")
    set(r 3)
  elseif(path MATCHES "^views/")
    set(r 4)
  elseif(path MATCHES "^program/")
    set(r 5)
  elseif(path MATCHES "^mirel/")
    set(r mirel)
  elseif(path MATCHES "^devserver/")
    set(r devserver)
  endif()
  set(${out} "${r}" PARENT_SCOPE)
endfunction()

# Allow list: "<file> <included path>" pairs.
set(_allowed "")
if(ALLOW_LIST)
  if(NOT EXISTS "${ALLOW_LIST}")
    message(FATAL_ERROR "allow list ${ALLOW_LIST} does not exist")
  endif()
  file(STRINGS "${ALLOW_LIST}" _lines)
  foreach(line IN LISTS _lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" pair "${line}")
    list(LENGTH pair n)
    if(NOT n EQUAL 2)
      message(FATAL_ERROR "allow list: not \"<file> <included path>\": ${line}")
    endif()
    list(JOIN pair " " entry)
    list(APPEND _allowed "${entry}")
  endforeach()
endif()
set(_used "")

set(_folders app helpers custom_controls views engine models platform program mirel devserver)
set(_files "")
foreach(folder IN LISTS _folders)
  if(IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}"
      "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp" "${SOURCE_DIR}/${folder}/*.c"
      "${SOURCE_DIR}/${folder}/*.cc" "${SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND _files ${found})
  endif()
endforeach()
list(SORT _files)

set(_violations 0)
foreach(file IN LISTS _files)
  layer_of("${file}" from)
  if(from STREQUAL "")
    continue()
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(lineno 0)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(inc "${CMAKE_MATCH_1}")
    # Beside the including file first, as the compiler looks.
    set(target "${inc}")
    if(EXISTS "${SOURCE_DIR}/${dir}/${inc}")
      get_filename_component(abs "${SOURCE_DIR}/${dir}/${inc}" ABSOLUTE)
      file(RELATIVE_PATH target "${SOURCE_DIR}" "${abs}")
    endif()
    # Headers of no file of the tree (Qt, system, generated, mirel's public
    # headers found through its include folder) are not checked.
    if(NOT EXISTS "${SOURCE_DIR}/${target}")
      continue()
    endif()
    layer_of("${target}" to)
    if(to STREQUAL "")
      continue()
    endif()

    set(bad "")
    if(from MATCHES "^(mirel|devserver|kxsdk)$")
      if(NOT to STREQUAL from AND NOT (from STREQUAL "kxsdk" AND target MATCHES "^engine/kxsdk/"))
        set(bad "${from} includes program code ${target}")
      endif()
    elseif(to MATCHES "^(mirel|devserver|kxsdk)$")
      # The program reaches mirel through its public include folder only.
      set(bad "program code includes ${to} internals ${target}")
    elseif(to GREATER from)
      list(GET _layer_names ${from} from_name)
      list(GET _layer_names ${to} to_name)
      set(bad "${from_name} includes ${target} (${to_name})")
    elseif(target STREQUAL "engine/kxsdkmanager.h" AND file MATCHES "^views/(incall|share|whiteboard|panels|video|chat)/")
      set(bad "meeting window includes the engine adapter ${target} (the meeting model stands between)")
    endif()

    if(bad)
      set(entry "${file} ${target}")
      if(entry IN_LIST _allowed)
        list(APPEND _used "${entry}")
      else()
        message("${file}: ${bad}")
        math(EXPR _violations "${_violations} + 1")
      endif()
    endif()
  endforeach()
endforeach()

foreach(entry IN LISTS _allowed)
  if(NOT entry IN_LIST _used)
    message("allow list: \"${entry}\" matches no upward include any more: remove it")
    math(EXPR _violations "${_violations} + 1")
  endif()
endforeach()

list(LENGTH _files nfiles)
if(_violations GREATER 0)
  message(FATAL_ERROR "${_violations} layering fault(s) in ${nfiles} files")
endif()
message("include check: ${nfiles} files, no upward include")
