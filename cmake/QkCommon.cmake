# Helpers shared by the per-program CMake files.

set(QK_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# qk_glob(<var> <dir>...): the .cpp files of the given folders (not recursive).
function(qk_glob var)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# qk_gtest(<name> [NO_UNITY] SOURCES ... LIBS ...): a GoogleTest executable registered in
# CTest. Tests run with QK_BIN pointing at build/bin so end-to-end tests find the programs.
# Test files are compiled eight to a unit (each file's loading of the precompiled header
# costs more than most test files): names at file scope, in anonymous namespaces too,
# must differ between the test files of one program; shared helpers go in its support
# headers.
function(qk_gtest name)
  cmake_parse_arguments(T "NO_UNITY" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  # Test code is compiled without optimisation and with a precompiled header of GoogleTest
  # and the standard library: most of a test file's build time is those headers' templates.
  # -Wno-subobject-linkage: in a unit of several test files, fixtures in anonymous
  # namespaces would be reported as if they came from headers.
  target_compile_options(${name} PRIVATE ${QK_WARNINGS} -Wno-subobject-linkage -O0)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <algorithm> <cstdio> <cstdlib>
                            <cstring> <fstream> <functional> <map> <memory> <regex> <set>
                            <sstream> <string> <vector>)
  target_compile_definitions(${name} PRIVATE QK_BIN_DIR="${QK_BIN_DIR}"
                             QK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "QK_BIN=${QK_BIN_DIR}")
endfunction()
