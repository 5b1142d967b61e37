# Two imported targets from wx-config: wx::base (no GUI) and wx::core (GTK).
# The libraries below the window code link wx::base only and compile with
# wxUSE_GUI=0, so a GUI header or symbol in them breaks the build.
find_program(WX_CONFIG wx-config REQUIRED)

function(_wx_query out)
  execute_process(COMMAND ${WX_CONFIG} ${ARGN}
                  OUTPUT_VARIABLE _v OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "wx-config ${ARGN} failed")
  endif()
  separate_arguments(_v UNIX_COMMAND "${_v}")
  set(${out} ${_v} PARENT_SCOPE)
endfunction()

_wx_query(WX_BASE_CXXFLAGS --cxxflags base)
# wx-config adds wxUSE_GUI=0 for base; it must not reach the GUI targets that
# link the base-only libraries, so wx_base_only() sets it per target instead.
list(REMOVE_ITEM WX_BASE_CXXFLAGS -DwxUSE_GUI=0)
_wx_query(WX_BASE_LIBS --libs base)
_wx_query(WX_CORE_CXXFLAGS --cxxflags core,base)
_wx_query(WX_CORE_LIBS --libs core,base)

# GTK itself, for the window code that needs what the toolkit does not
# offer (the window manager's frame, the tests' key events): through its own
# headers, so the compiler checks every call.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET GLOBAL gtk+-3.0)

add_library(wx::base INTERFACE IMPORTED GLOBAL)
target_compile_options(wx::base INTERFACE ${WX_BASE_CXXFLAGS})
target_link_libraries(wx::base INTERFACE ${WX_BASE_LIBS})

add_library(wx::core INTERFACE IMPORTED GLOBAL)
target_compile_options(wx::core INTERFACE ${WX_CORE_CXXFLAGS})
target_link_libraries(wx::core INTERFACE ${WX_CORE_LIBS})

# For the libraries below the window code: compiled without the GUI part of
# the toolkit, and the configure step fails when one links wx core or GTK.
function(wx_base_only target)
  target_compile_definitions(${target} PRIVATE wxUSE_GUI=0)
  get_target_property(_libs ${target} LINK_LIBRARIES)
  foreach(_l IN LISTS _libs)
    if(_l MATCHES "wx::core|gtk|GTK|_core-")
      message(FATAL_ERROR "${target} must not link the GUI (${_l})")
    endif()
  endforeach()
endfunction()
