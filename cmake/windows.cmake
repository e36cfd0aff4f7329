# The Windows build (cmake/mingw-w64-x86_64.cmake as the toolchain): wxMSW from the cache
# that tools/windows/build-wxmsw.sh fills, named with -DWX_CONFIG=<prefix>/bin/wx-config,
# and GoogleTest compiled from Debian's sources with the cross compiler.
enable_language(RC)

if(NOT WX_CONFIG)
  message(FATAL_ERROR "A Windows build needs -DWX_CONFIG=<wxMSW prefix>/bin/wx-config "
                      "(tools/windows/build-wxmsw.sh prints the prefix).")
endif()

set(VARNOCFG_GTEST_SOURCE /usr/src/googletest CACHE PATH "Debian's googletest sources")
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VARNOCFG_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# wxWidgets' own texts in Italian and German, compiled with the wxMSW build from the .po
# files of its source, beside ours as locales/<lang>/wxstd.mo (the name wxMSW looks for).
get_filename_component(VARNOCFG_WX_PREFIX ${WX_CONFIG} DIRECTORY)
get_filename_component(VARNOCFG_WX_PREFIX ${VARNOCFG_WX_PREFIX} DIRECTORY)
set(wx_catalogues "")
foreach(lang it de)
  set(mo ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/locales/${lang}/wxstd.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E copy ${VARNOCFG_WX_PREFIX}/share/varnocfg-locale/${lang}.mo ${mo}
    DEPENDS ${VARNOCFG_WX_PREFIX}/share/varnocfg-locale/${lang}.mo
    VERBATIM)
  list(APPEND wx_catalogues ${mo})
endforeach()
add_custom_target(wx_catalogues ALL DEPENDS ${wx_catalogues})
