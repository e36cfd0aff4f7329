# nlohmann-json from Debian's package, header-only, for both builds. Its package names
# /usr/include as the headers' folder, which for the cross compiler would put the build
# machine's C library headers before MinGW's: the programs see a folder that holds only
# the library's own.
find_package(nlohmann_json 3.11 CONFIG REQUIRED PATHS /usr/share/cmake NO_CMAKE_FIND_ROOT_PATH)
get_target_property(nlohmann_json_include nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
list(GET nlohmann_json_include 0 nlohmann_json_include)
set(VARNOCFG_JSON_INCLUDE ${CMAKE_BINARY_DIR}/nlohmann_json/include)
file(MAKE_DIRECTORY ${VARNOCFG_JSON_INCLUDE})
file(CREATE_LINK ${nlohmann_json_include}/nlohmann ${VARNOCFG_JSON_INCLUDE}/nlohmann SYMBOLIC)

add_library(varnocfg_json INTERFACE)
target_include_directories(varnocfg_json SYSTEM INTERFACE ${VARNOCFG_JSON_INCLUDE})
