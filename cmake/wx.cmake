# Imported targets for the two wx component sets the project uses. FindwxWidgets
# hands back one flat list per call; the core must link wxBase alone, so ask
# wx-config for each set separately.
find_program(WX_CONFIG NAMES wx-config REQUIRED)

function(varnocfg_wx_target name components)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${components}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --libs ${components}
    OUTPUT_VARIABLE libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(libs UNIX_COMMAND "${libs}")
  set(defs "")
  set(incs "")
  set(opts "")
  foreach(f IN LISTS flags)
    if(f STREQUAL "-DwxUSE_GUI=0")
      # The core links wxBase alone but shares headers with the GUI targets that link it;
      # marking them non-GUI would break those. Linking base only is what keeps the core
      # free of display code.
    elseif(f MATCHES "^-D(.*)")
      list(APPEND defs "${CMAKE_MATCH_1}")
    elseif(f MATCHES "^-I(.*)")
      list(APPEND incs "${CMAKE_MATCH_1}")
    else()
      list(APPEND opts "${f}")
    endif()
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS "${defs}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${incs}"
    INTERFACE_INCLUDE_DIRECTORIES "${incs}"
    INTERFACE_COMPILE_OPTIONS "${opts}"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

varnocfg_wx_target(wx_base base)
varnocfg_wx_target(wx_gui "core,base")
execute_process(COMMAND ${WX_CONFIG} --version OUTPUT_VARIABLE VARNOCFG_WX_VERSION
  OUTPUT_STRIP_TRAILING_WHITESPACE)
