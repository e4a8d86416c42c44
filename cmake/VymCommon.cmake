# Build helpers shared by every folder of the project.

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC OFF)
set(CMAKE_AUTORCC OFF)

# Compile warnings stay on for our own code.
set(VYM_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Qt headers dominate the compile time; every Qt target precompiles them.
set(VYM_QT_PCH <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <QtNetwork/QtNetwork>)

function(vym_qt_target target)
  target_compile_options(${target} PRIVATE ${VYM_WARNINGS})
  # Log lines carry the function and line they come from, also in release builds.
  target_compile_definitions(${target} PUBLIC QT_MESSAGELOGCONTEXT QT_DEPRECATED_WARNINGS)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# vym_layer(name DIRS d... [RECURSE_DIRS d...] [EXCLUDE f...] LINK l...)
# One static library made of every .cpp/.h directly inside DIRS, and anywhere
# below RECURSE_DIRS (feature sub-folders), so a new file or sub-folder needs no
# edit here. A layer without sources yet is an interface target.
function(vym_layer name)
  cmake_parse_arguments(L "" "" "DIRS;RECURSE_DIRS;EXCLUDE;LINK" ${ARGN})
  set(srcs)
  foreach(d ${L_DIRS})
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  foreach(d ${L_RECURSE_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  foreach(x ${L_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${x})
  endforeach()
  set(has_cpp FALSE)
  foreach(s ${srcs})
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${L_LINK})
    vym_qt_target(${name})
    target_precompile_headers(${name} PRIVATE ${VYM_QT_PCH})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_LINK})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} INTERFACE QT_MESSAGELOGCONTEXT QT_DEPRECATED_WARNINGS)
  endif()
endfunction()

# The resource tree (":/resources/...") compiled into an object library, so it
# needs no Q_INIT_RESOURCE wherever it is linked (program and GUI tests).
function(vym_resources target dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*)
  list(FILTER files EXCLUDE REGEX "/\\.|~$")
  list(SORT files)
  set(qrc ${CMAKE_BINARY_DIR}/generated/resources.qrc)
  set(text "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
  foreach(f ${files})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    string(APPEND text "  <file alias=\"${rel}\">${f}</file>\n")
  endforeach()
  string(APPEND text "</qresource>\n</RCC>\n")
  # Written only when the list changes, so an unchanged tree rebuilds nothing.
  file(CONFIGURE OUTPUT ${qrc} CONTENT "${text}")
  qt5_add_resources(rcc_src ${qrc})
  add_library(${target} OBJECT ${rcc_src})
  target_link_libraries(${target} PUBLIC Qt5::Core)
endfunction()

# Every translations/<area>_<lang>.ts of one language compiles into
# <bin>/translations/lang_<lang>.qm, the one file the program loads.
function(vym_translations target dir)
  file(GLOB ts_files CONFIGURE_DEPENDS ${dir}/*.ts)
  set(langs)
  foreach(ts ${ts_files})
    get_filename_component(stem ${ts} NAME_WE)
    string(REGEX REPLACE "^.*_" "" lang ${stem})
    list(APPEND langs ${lang})
    list(APPEND ts_${lang} ${ts})
  endforeach()
  list(REMOVE_DUPLICATES langs)
  set(outputs)
  foreach(lang ${langs})
    set(qm ${VYM_BIN_DIR}/translations/lang_${lang}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VYM_BIN_DIR}/translations
      COMMAND Qt5::lrelease -silent ${ts_${lang}} -qm ${qm}
      DEPENDS ${ts_${lang}}
      COMMENT "Compiling translations ${lang}")
    list(APPEND outputs ${qm})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# Files that ship beside the program (app-config.ini, log4qt_win.properties,
# privoxy/..., ...), keeping their sub-folders.
function(vym_deploy_files target dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*)
  list(FILTER files EXCLUDE REGEX "/\\.[^/]*$")
  foreach(f ${files})
    file(RELATIVE_PATH rel ${dir} ${f})
    configure_file(${f} ${VYM_BIN_DIR}/${rel} COPYONLY)
  endforeach()
  add_custom_target(${target})
endfunction()

function(vym_add_subdirs parent)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${parent}/*)
  list(SORT children)
  # Shared test helpers come first: the other folders reuse their targets.
  if(EXISTS ${CMAKE_SOURCE_DIR}/${parent}/support/CMakeLists.txt)
    list(REMOVE_ITEM children ${CMAKE_SOURCE_DIR}/${parent}/support)
    list(PREPEND children ${CMAKE_SOURCE_DIR}/${parent}/support)
  endif()
  foreach(c ${children})
    if(IS_DIRECTORY ${c} AND EXISTS ${c}/CMakeLists.txt)
      add_subdirectory(${c})
    endif()
  endforeach()
endfunction()

# Environment of every test: a private user folder and XDG folders under the
# build tree (tests never touch the real home), screenshots in one place.
function(vym_test_env out name)
  set(root ${CMAKE_BINARY_DIR}/testdata/${name})
  set(${out}
    "appdata=${root}/appdata"
    "XDG_DATA_HOME=${root}/xdg-data"
    "XDG_CONFIG_HOME=${root}/xdg-config"
    "XDG_STATE_HOME=${root}/xdg-state"
    "XDG_CACHE_HOME=${root}/xdg-cache"
    "VYM_TEST_ROOT=${root}"
    "VYM_BIN_DIR=${VYM_BIN_DIR}"
    "VYM_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots"
    PARENT_SCOPE)
endfunction()

# Programs built with sanitizers run several times slower (Qt's with the slow
# unwinder even more): their tests get four times the time limit.
macro(vym_sanitized_timeout var)
  if(VYM_SANITIZE)
    math(EXPR ${var} "${${var}} * 4")
  endif()
endmacro()

# vym_add_qt_test(name SOURCES s... [LIBS l...] [DISPLAY [OPENBOX] [COMPOSITOR]]
#                 [TIMEOUT n] [LABELS l...])
# A Qt Test program. Without DISPLAY it runs on the offscreen platform; with
# DISPLAY on an X server of its own (tests/support/own-xserver.sh). OPENBOX
# registers it a second time as name_openbox, under the openbox window manager
# on its X server; COMPOSITOR once more as name_picom, under openbox and the
# picom compositor (labels "openbox" and "compositor", run in parallel with
# the rest: each has a server of its own).
function(vym_add_qt_test name)
  cmake_parse_arguments(T "DISPLAY;OPENBOX;COMPOSITOR" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The resource objects are linked in directly: taken from inside the static
  # support library they would be dropped as unreferenced.
  target_link_libraries(${name} PRIVATE vym_test_support vym_resources ${T_LIBS})
  target_compile_options(${name} PRIVATE ${VYM_WARNINGS})
  target_precompile_headers(${name} REUSE_FROM vym_test_support)
  if(T_DISPLAY)
    # Each window test gets an X server of its own (see own-xserver.sh).
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/own-xserver.sh $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  vym_test_env(env ${name})
  if(NOT T_DISPLAY)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  vym_sanitized_timeout(T_TIMEOUT)
  # Qt's own watchdog ends a test function after 300 s; a road test's function
  # on a busy two-core machine may take longer, and CTest's bound is the one
  # that names the test.
  math(EXPR function_ms "${T_TIMEOUT} * 1000")
  list(APPEND env "QTEST_FUNCTION_TIMEOUT=${function_ms}")
  # Tests that start the real program, a second program or a web engine need
  # more than one core each; CTest then runs fewer of them side by side.
  set(cores 1)
  if(name MATCHES "(_e2e|^tst_web_|^tst_wb_(web|peer)|^tst_coord_|^tst_chat|road|^tst_shell_handover)")
    set(cores 2)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}" PROCESSORS ${cores})
  # Each desktop pass: suffix, option of own-xserver.sh, screenshot folder, labels.
  set(passes)
  if(T_DISPLAY AND T_OPENBOX)
    list(APPEND passes "openbox|--wm|openbox|openbox")
  endif()
  if(T_DISPLAY AND T_COMPOSITOR)
    list(APPEND passes "picom|--compositor|openbox-picom|openbox,compositor")
  endif()
  foreach(pass IN LISTS passes)
    string(REPLACE "|" ";" parts "${pass}")
    list(GET parts 0 suffix)
    list(GET parts 1 option)
    list(GET parts 2 shots)
    list(GET parts 3 labels)
    string(REPLACE "," ";" labels "${labels}")
    # Data of its own, as it runs beside the bare pass; screenshots in a sub-folder.
    vym_test_env(denv ${name}_${suffix})
    list(FILTER denv EXCLUDE REGEX "^VYM_SCREENSHOT_DIR=")
    list(APPEND denv "VYM_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/${shots}")
    add_test(NAME ${name}_${suffix}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/support/own-xserver.sh ${option} $<TARGET_FILE:${name}>)
    list(APPEND denv "QTEST_FUNCTION_TIMEOUT=${function_ms}")
    set_tests_properties(${name}_${suffix} PROPERTIES ENVIRONMENT "${denv}" TIMEOUT ${T_TIMEOUT}
      LABELS "${T_LABELS};${labels}" PROCESSORS ${cores})
  endforeach()
endfunction()

# vym_add_gtest(name SOURCES s... [LIBS l...] [TIMEOUT n]) for code without Qt.
function(vym_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  target_compile_options(${name} PRIVATE ${VYM_WARNINGS})
  add_test(NAME ${name} COMMAND ${name})
  vym_test_env(env ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  vym_sanitized_timeout(T_TIMEOUT)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}")
endfunction()
