# The resource file of the Windows program: an icon file with all the sizes and 24-bit
# bitmaps of the logo made from the same pictures as elsewhere, so that there is one source
# of each.
find_program(MAGICK_CONVERT convert REQUIRED)
set(ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/icnMain.ico)
set(LOGO_FILE ${CMAKE_CURRENT_BINARY_DIR}/logo.bmp)
set(LOGO2X_FILE ${CMAKE_CURRENT_BINARY_DIR}/logo2x.bmp)
set(MANIFEST_FILE ${CMAKE_CURRENT_SOURCE_DIR}/varnocfg.exe.manifest)
# 256 pixels for Explorer's large views; ImageMagick stores that size PNG-compressed, as the
# system expects.
add_custom_command(OUTPUT ${ICON_FILE}
  COMMAND ${MAGICK_CONVERT} icon16.png icon24.png icon32.png icon48.png icon64.png icon256.png ${ICON_FILE}
  DEPENDS icon16.png icon24.png icon32.png icon48.png icon64.png icon256.png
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
set(PROGRAM_NAME varnocfg)
set(PROGRAM_DESCRIPTION "varnocfg: headlight tester card configuration")
set(PROGRAM_MANIFEST ${MANIFEST_FILE})
configure_file(varnocfg.rc.in ${CMAKE_CURRENT_BINARY_DIR}/varnocfg.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/varnocfg.rc PROPERTIES
  COMPILE_DEFINITIONS VARNOCFG_WINDOW
  OBJECT_DEPENDS "${ICON_FILE};${LOGO_FILE};${LOGO2X_FILE};${MANIFEST_FILE}")

# The command line's: the same icon, version and publisher, and a manifest of its own (no
# window, so no common controls and no DPI awareness to declare).
set(PROGRAM_NAME varnocfg-cli)
set(PROGRAM_DESCRIPTION "varnocfg-cli: headlight tester card configuration for scripts and lines")
set(PROGRAM_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/varnocfg-cli.exe.manifest)
configure_file(varnocfg.rc.in ${CMAKE_CURRENT_BINARY_DIR}/varnocfg-cli.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/varnocfg-cli.rc PROPERTIES
  OBJECT_DEPENDS "${ICON_FILE};${PROGRAM_MANIFEST}")
add_library(varnocfg_cli_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/varnocfg-cli.rc)

# A static library would drop the resources (nothing refers to them by symbol), so every
# program that links the pictures gets the compiled resource object itself.
add_library(varnocfg_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/varnocfg.rc)
add_library(varnocfg_assets STATIC resources_win32.cpp logobundle.cpp)
target_include_directories(varnocfg_assets PUBLIC ${CMAKE_SOURCE_DIR})
target_sources(varnocfg_assets INTERFACE $<TARGET_OBJECTS:varnocfg_resources>)
target_link_libraries(varnocfg_assets PUBLIC wx_gui PRIVATE varnocfg_warnings)
