# Runs the include check on a small tree (fixture/) that holds every kind of
# include the check knows, and compares its findings with the expected ones:
# the check must fail, name each fault and nothing else.
#
#   cmake -DCHECK=<check_includes.cmake> -DFIXTURE=<fixture folder> -P check_includes_selftest.cmake

cmake_minimum_required(VERSION 3.25)

set(expected
  "app/startup.cpp: foundation includes views/home/other.h (views)"
  "devserver/main.cpp: devserver includes program code platform/probe.h"
  "engine/adapter.h: engine includes models/model.h (models)"
  "engine/adapter.h: program code includes kxsdk internals platform/kxsdk/sim.h"
  "helpers/upward.h: foundation includes views/home/page.h (views)"
  "mirel/src/engine.cpp: mirel includes program code helpers/util.h"
  "models/relative.cpp: models includes views/home/page.h (views)"
  "platform/kxsdk/sim.cpp: kxsdk includes program code models/model.h"
  "views/common/badge.h: foundation includes views/home/page.h (views)"
  "views/incall/bar.cpp: meeting window includes the engine adapter engine/kxsdkmanager.h (the meeting model stands between)"
  "allow list: \"app/old.cpp views/home/page.h\" matches no upward include any more: remove it"
)

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -DALLOW_LIST=${FIXTURE}/allowlist.txt -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")

set(faults 0)
if(rc EQUAL 0)
  message("the check passed a tree with upward includes")
  math(EXPR faults "${faults} + 1")
endif()

string(REPLACE "\n" ";" lines "${text}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[a-z_/]+\\.(h|cpp): " OR line MATCHES "^allow list: ")
    list(APPEND found "${line}")
  endif()
endforeach()

foreach(line IN LISTS expected)
  if(NOT line IN_LIST found)
    message("not reported: ${line}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
foreach(line IN LISTS found)
  if(NOT line IN_LIST expected)
    message("reported wrongly: ${line}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "include check self-test: ${faults} fault(s); its output was:\n${text}")
endif()
list(LENGTH expected n)
message("include check self-test: the ${n} expected faults and no other")
