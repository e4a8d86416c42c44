# Install-time part of VymDesktop.cmake: the desktop entry for the prefix being
# installed to, the command link in <prefix>/bin and the handler cache.
set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(VYM_DESKTOP_EXEC "${CMAKE_INSTALL_PREFIX}/${VYM_INSTALL_APPDIR}/TalveskVym")
# The entry names the program by its path without quoting; a path that would
# need quoting there is refused rather than written wrong.
if(NOT VYM_DESKTOP_EXEC MATCHES "^[A-Za-z0-9_./+@:,-]+$")
  message(FATAL_ERROR "The install prefix may hold only letters, digits and _ . / + @ : , - "
    "(the desktop entry names the program by this path): ${CMAKE_INSTALL_PREFIX}")
endif()
set(_entry "${_root}/share/applications/${VYM_DESKTOP_ID}.desktop")
message(STATUS "Installing: ${_entry}")
configure_file("${VYM_DESKTOP_TEMPLATE}" "${_entry}" @ONLY)
file(MAKE_DIRECTORY "${_root}/bin")
message(STATUS "Installing: ${_root}/bin/TalveskVym")
file(CREATE_LINK "../${VYM_INSTALL_APPDIR}/TalveskVym" "${_root}/bin/TalveskVym" SYMBOLIC)
# Packagers (DESTDIR set) refresh the handler cache in their own scripts.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(_vym_udd update-desktop-database)
  if(_vym_udd)
    execute_process(COMMAND "${_vym_udd}" -q "${_root}/share/applications")
  endif()
  find_program(_vym_gtkicon gtk-update-icon-cache)
  if(_vym_gtkicon AND EXISTS "${_root}/share/icons/hicolor/index.theme")
    execute_process(COMMAND "${_vym_gtkicon}" -q -t "${_root}/share/icons/hicolor" OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
