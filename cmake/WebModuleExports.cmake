# cmake -DNM=nm -DMODULE=libvym_webengine.so -DOUT=file -P WebModuleExports.cmake
# Writes the dynamic list the program is linked with: the unversioned symbols
# the web engine module leaves undefined, which the program provides when it
# opens the module. The program exports those and nothing else.
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE}
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(body "")
foreach(line IN LISTS lines)
  # "                 U name" ; versioned ones (Qt, C and C++ run-times) carry "@".
  if(line MATCHES "^ *U ([^ @]+)$")
    string(APPEND body "  ${CMAKE_MATCH_1};\n")
  endif()
endforeach()
set(text "{\n${body}};\n")
# Unchanged content keeps the file's time, so the program is not linked again.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUT} "${text}")
