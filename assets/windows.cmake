# The resource file of the Windows program: an icon file with all the sizes and 24-bit
# bitmaps of the logo made from the same pictures as elsewhere, so that there is one source
# of each.
find_program(MAGICK_CONVERT convert REQUIRED)
set(ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/icnMain.ico)
set(LOGO_FILE ${CMAKE_CURRENT_BINARY_DIR}/logo.bmp)
set(LOGO2X_FILE ${CMAKE_CURRENT_BINARY_DIR}/logo2x.bmp)
set(MANIFEST_FILE ${CMAKE_CURRENT_SOURCE_DIR}/varnocfg.exe.manifest)
add_custom_command(OUTPUT ${ICON_FILE}
  COMMAND ${MAGICK_CONVERT} icon16.png icon24.png icon32.png icon48.png icon64.png ${ICON_FILE}
  DEPENDS icon16.png icon24.png icon32.png icon48.png icon64.png
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
  VERBATIM)
foreach(picture logo logo2x)
  string(TOUPPER ${picture} name)
  add_custom_command(OUTPUT ${${name}_FILE}
    COMMAND ${MAGICK_CONVERT} ${picture}.png -type TrueColor BMP3:${${name}_FILE}
    DEPENDS ${picture}.png
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    VERBATIM)
endforeach()
configure_file(varnocfg.rc.in ${CMAKE_CURRENT_BINARY_DIR}/varnocfg.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/varnocfg.rc PROPERTIES
  OBJECT_DEPENDS "${ICON_FILE};${LOGO_FILE};${LOGO2X_FILE};${MANIFEST_FILE}")

# A static library would drop the resources (nothing refers to them by symbol), so every
# program that links the pictures gets the compiled resource object itself.
add_library(varnocfg_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/varnocfg.rc)
add_library(varnocfg_assets STATIC resources_win32.cpp logobundle.cpp)
target_include_directories(varnocfg_assets PUBLIC ${CMAKE_SOURCE_DIR})
target_sources(varnocfg_assets INTERFACE $<TARGET_OBJECTS:varnocfg_resources>)
target_link_libraries(varnocfg_assets PUBLIC wx_gui PRIVATE varnocfg_warnings)
