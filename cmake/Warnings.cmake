# Project-wide compile settings applied to every Morvale target.
function(morvale_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(MORVALE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING
                                               QT_NO_FOREACH QT_STRICT_ITERATORS)
  if(MORVALE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# morvale_library(NAME folder-name SOURCES ... DEPS ...): one static library per source folder.
function(morvale_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  morvale_target_settings(${name})
endfunction()

# morvale_test(NAME SOURCES ... DEPS ... [DB]): a Qt Test executable registered with ctest.
# Widget tests run on the offscreen platform.
function(morvale_test name)
  cmake_parse_arguments(ARG "DB" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  morvale_target_settings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MORVALE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                                          TIMEOUT 600)
  if(ARG_DB)
    # Tests on the server share the databases "corveth" and "gages" of the one test server.
    set_tests_properties(${name} PROPERTIES LABELS db RESOURCE_LOCK mariadb)
  endif()
endfunction()

# morvale_folder_library(NAME DEPS ...): the static library of the calling source folder, built from every
# .cpp/.h file in it (not in subfolders).
function(morvale_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                      ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources AND NOT ARG_EXTRA)
    # A folder with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                  ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  morvale_library(${name} SOURCES ${all} ${ARG_EXTRA} DEPS ${ARG_DEPS})
endfunction()

# morvale_embed_version_block(TARGET): writes the program's version block (string entries under
# StringFileInfo\040904E4\<Entry>) into a section of the executable, where the version reader finds it.
function(morvale_embed_version_block target)
  set(MORVALE_VERSION_COMPANY "Velmora Software")
  set(MORVALE_VERSION_DESCRIPTION "Morvale Gage Crib Manager")
  set(MORVALE_VERSION_FILE "${PROJECT_VERSION}")
  set(MORVALE_VERSION_INTERNAL "Morvale")
  set(MORVALE_VERSION_COPYRIGHT "Copyright (C) 2026 Velmora Software")
  set(MORVALE_VERSION_TRADEMARKS "Morvale is a trademark")
  set(MORVALE_VERSION_PRODUCT "Morvale")
  set(MORVALE_VERSION_COMMENTS "Gage kits for the machine shop")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionBlock.cpp.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionBlock.cpp @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionBlock.cpp)
endfunction()
