# The demo world is written once, in platform/kxsdk/demo-world.json. The
# simulated engine compiles it in (the C++ source written here), and the
# development server serves it to its demo pages, so both always describe the
# same meetings, attendees, host and contacts. A mistake in the file stops the
# configuration with the key that is wrong.

function(_vym_demo_cxx_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(_vym_demo_get out json type)
  string(JSON kind ERROR_VARIABLE error TYPE "${json}" ${ARGN})
  if(error OR NOT kind STREQUAL type)
    string(REPLACE ";" "." where "${ARGN}")
    if(error)
      set(kind "missing")
    endif()
    message(FATAL_ERROR "demo-world.json: ${where} must be ${type}, not ${kind}")
  endif()
  string(JSON value GET "${json}" ${ARGN})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(_vym_demo_bool out json)
  _vym_demo_get(value "${json}" BOOLEAN ${ARGN})
  if(value)
    set(${out} "true" PARENT_SCOPE)
  else()
    set(${out} "false" PARENT_SCOPE)
  endif()
endfunction()

# The last index of the array at the path, -1 when it is empty.
function(_vym_demo_last out json)
  _vym_demo_get(ignored "${json}" ARRAY ${ARGN})
  string(JSON count LENGTH "${json}" ${ARGN})
  math(EXPR last "${count} - 1")
  set(${out} ${last} PARENT_SCOPE)
endfunction()

# Writes <out_cpp> defining kxsim::demoMeetings() and kxsim::demoContacts().
function(vym_generate_demo_world json_file out_cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${json_file}")
  file(READ "${json_file}" json)

  set(meetings "")
  _vym_demo_last(last "${json}" meetings)
  if(last GREATER_EQUAL 0)
    foreach(i RANGE ${last})
      foreach(key number name password)
        _vym_demo_get(value "${json}" STRING meetings ${i} ${key})
        _vym_demo_cxx_string(${key} "${value}")
      endforeach()
      _vym_demo_bool(host "${json}" meetings ${i} host)
      _vym_demo_bool(whiteboard "${json}" meetings ${i} whiteboard)
      _vym_demo_last(lastSite "${json}" meetings ${i} sites)
      set(sites "")
      if(lastSite GREATER_EQUAL 0)
        foreach(s RANGE ${lastSite})
          _vym_demo_get(site "${json}" STRING meetings ${i} sites ${s})
          _vym_demo_cxx_string(site "${site}")
          string(APPEND sites "${site}, ")
        endforeach()
      endif()
      string(APPEND meetings
        "        {${number}, ${name}, ${password}, ${host}, ${whiteboard}, {${sites}}},\n")
    endforeach()
  endif()

  set(contacts "")
  _vym_demo_last(last "${json}" contacts)
  if(last GREATER_EQUAL 0)
    foreach(i RANGE ${last})
      foreach(key name displayName)
        _vym_demo_get(value "${json}" STRING contacts ${i} ${key})
        _vym_demo_cxx_string(${key} "${value}")
      endforeach()
      _vym_demo_bool(online "${json}" contacts ${i} online)
      _vym_demo_get(userId "${json}" NUMBER contacts ${i} userId)
      if(NOT userId MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "demo-world.json: contacts.${i}.userId must be a positive whole number")
      endif()
      string(APPEND contacts "        {${name}, ${displayName}, ${online}, ${userId}u},\n")
    endforeach()
  endif()

  set(text "// Written by cmake/DemoWorld.cmake from platform/kxsdk/demo-world.json: edit that file.
#include \"platform/kxsdk/sim_demoworld.h\"

namespace kxsim {

const std::vector<DemoMeeting>& demoMeetings()
{
    static const std::vector<DemoMeeting> meetings = {
${meetings}    };
    return meetings;
}

const std::vector<DemoContact>& demoContacts()
{
    static const std::vector<DemoContact> contacts = {
${contacts}    };
    return contacts;
}

}  // namespace kxsim
")
  # Rewritten only when it changes, so an unchanged world rebuilds nothing.
  file(WRITE "${out_cpp}.new" "${text}")
  configure_file("${out_cpp}.new" "${out_cpp}" COPYONLY)
endfunction()
