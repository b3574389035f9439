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

# libFuzzer tests. A fuzz target is built with clang++-14 in a tree of its own by a setup
# test (qk_fuzz_tree), which holds two of ctest's processors and starts first; the runs
# (qk_fuzz_run) need that tree and hold one processor each, so they go beside the other
# tests. Without clang++-14 both are skipped. The main build's compiler launcher (ccache)
# is used in the fuzz trees too.
find_program(QK_CLANGXX_14 NAMES clang++-14)

# qk_fuzz_tree(<fixture> NAME <what> PROJECT_DIR <dir> TREE <dir> TARGETS <t>... CONFIG <defs>)
function(qk_fuzz_tree fixture)
  cmake_parse_arguments(F "" "NAME;PROJECT_DIR;TREE;CONFIG" "TARGETS" ${ARGN})
  string(REPLACE ";" "|" targets "${F_TARGETS}")
  add_test(NAME ${fixture}_build
           COMMAND ${CMAKE_COMMAND} -DSTEP=build "-DNAME=${F_NAME}" -DCLANGXX=${QK_CLANGXX_14}
                   -DPROJECT_DIR=${F_PROJECT_DIR} "-DTARGET=${targets}" "-DCONFIG=${F_CONFIG}"
                   -DTREE=${F_TREE} -DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                   -P ${CMAKE_SOURCE_DIR}/cmake/RunFuzz.cmake)
  set_tests_properties(${fixture}_build PROPERTIES FIXTURES_SETUP ${fixture} PROCESSORS 2
                       COST 10000 TIMEOUT 900 SKIP_REGULAR_EXPRESSION "fuzz test skipped")
endfunction()

# qk_fuzz_run(<test> FIXTURE <fixture> NAME <what> TREE <dir> TARGET <t> WORK_DIR <dir>
#             MAX_TIME <s> [SEEDS <cmd>] [SEED_DIR <places>] [FUZZ_ARGS <a>] [ENV <e>])
function(qk_fuzz_run test)
  cmake_parse_arguments(F "" "FIXTURE;NAME;TREE;TARGET;WORK_DIR;MAX_TIME;SEEDS;SEED_DIR;FUZZ_ARGS;ENV"
                        "" ${ARGN})
  add_test(NAME ${test}
           COMMAND ${CMAKE_COMMAND} -DSTEP=run "-DNAME=${F_NAME}" -DCLANGXX=${QK_CLANGXX_14}
                   -DTARGET=${F_TARGET} -DTREE=${F_TREE} -DWORK_DIR=${F_WORK_DIR}
                   "-DSEEDS=${F_SEEDS}" "-DSEED_DIR=${F_SEED_DIR}" "-DFUZZ_ARGS=${F_FUZZ_ARGS}"
                   "-DENV=${F_ENV}" -DMAX_TIME=${F_MAX_TIME}
                   -P ${CMAKE_SOURCE_DIR}/cmake/RunFuzz.cmake)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED ${F_FIXTURE} COST 5000 TIMEOUT 900
                       SKIP_REGULAR_EXPRESSION "fuzz test skipped")
endfunction()

# qk_add_sanitizer_defaults(<dir>): adds cmake/SanitizerDefaults.cpp (the sanitizers' exit
# code and halting) to every executable defined in <dir> and its subfolders.
function(qk_add_sanitizer_defaults dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    qk_add_sanitizer_defaults(${subdir})
  endforeach()
endfunction()
