# Desktop integration and the install layout.
#
# The program reads everything it needs from the folder it lies in (deployment
# files, translations, resources) and finds its shared libraries through
# RPATH $ORIGIN, so the install keeps that folder whole under
# <prefix>/lib/vymora and adds the desktop entry, the icons and a command in
# <prefix>/bin.
#
# The desktop entry registers the launch-URL schemes of this deployment
# (URLProtocol and URLProtocol2 of deploy/app-config.ini), so a join link
# opened in a browser starts the program with "--url=<link>".

# Value of KEY in the [Config] section of an INI file, as the program reads it:
# everything after the first equals sign, taken as it stands.
function(vym_ini_value file key out)
  file(STRINGS ${file} lines)
  set(value "")
  set(section "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\[(.*)\\]$")
      set(section "${CMAKE_MATCH_1}")
    elseif(section STREQUAL "Config" AND line MATCHES "^${key}=(.*)$")
      set(value "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(VYM_INSTALL_APPDIR lib/vymora)
set(VYM_DESKTOP_ID talveskvym)
set(_vym_config ${CMAKE_SOURCE_DIR}/deploy/app-config.ini)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_vym_config})
set(VYM_DESKTOP_SCHEMES)
foreach(key URLProtocol URLProtocol2)
  vym_ini_value(${_vym_config} ${key} scheme)
  string(TOLOWER "${scheme}" scheme)
  if(scheme STREQUAL "")
    continue()
  endif()
  # A scheme is a letter followed by letters, digits, "+", "-" or ".".
  if(NOT scheme MATCHES "^[a-z][a-z0-9+.-]*$")
    message(FATAL_ERROR "deploy/app-config.ini: ${key}=${scheme} is not a URL scheme")
  endif()
  list(APPEND VYM_DESKTOP_SCHEMES ${scheme})
endforeach()
list(REMOVE_DUPLICATES VYM_DESKTOP_SCHEMES)
set(VYM_DESKTOP_MIME "")
foreach(scheme IN LISTS VYM_DESKTOP_SCHEMES)
  string(APPEND VYM_DESKTOP_MIME "x-scheme-handler/${scheme};")
endforeach()

# The build tree's entry starts the program in build/bin; the installed one is
# written again at install time for the prefix given then.
set(VYM_DESKTOP_EXEC ${VYM_BIN_DIR}/TalveskVym)
configure_file(${CMAKE_SOURCE_DIR}/desktop/talveskvym.desktop.in
  ${CMAKE_BINARY_DIR}/desktop/${VYM_DESKTOP_ID}.desktop @ONLY)

install(TARGETS TalveskVym RUNTIME DESTINATION ${VYM_INSTALL_APPDIR})
foreach(lib mirel kxsdk vym_webengine)
  if(TARGET ${lib})
    install(TARGETS ${lib} LIBRARY DESTINATION ${VYM_INSTALL_APPDIR})
  endif()
endforeach()
# Deployment files keep their sub-folders beside the program.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/deploy/ DESTINATION ${VYM_INSTALL_APPDIR}
  PATTERN ".*" EXCLUDE)
install(DIRECTORY ${VYM_BIN_DIR}/translations DESTINATION ${VYM_INSTALL_APPDIR}
  FILES_MATCHING PATTERN "*.qm")
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/icons/talveskvym-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${VYM_DESKTOP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/desktop/icons/talveskvym.svg
  DESTINATION share/icons/hicolor/scalable/apps RENAME ${VYM_DESKTOP_ID}.svg)

# Written at install time: only then is the prefix known ("cmake --install
# --prefix P" changes it after configuration).
install(CODE "set(VYM_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/desktop/talveskvym.desktop.in\")
set(VYM_DESKTOP_ID \"${VYM_DESKTOP_ID}\")
set(VYM_DESKTOP_MIME \"${VYM_DESKTOP_MIME}\")
set(VYM_INSTALL_APPDIR \"${VYM_INSTALL_APPDIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/VymInstallDesktop.cmake)
