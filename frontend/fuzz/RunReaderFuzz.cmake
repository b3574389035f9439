# Test driver of the bitcode reader's fuzz target (cmake -P): builds the target with
# clang++-14, writes the seed files and runs libFuzzer on a short budget. Without clang++-14
# the test is skipped. Variables: CLANGXX, SOURCE_DIR, WORK_DIR, SEEDS, INCLUDES,
# LLVM_LIBRARY_DIR, MAX_TIME.
if(NOT CLANGXX OR NOT EXISTS "${CLANGXX}")
  message("qkbcdump reader fuzz test skipped: clang++-14 not found")
  return()
endif()

set(tree ${WORK_DIR}/build)
set(corpus ${WORK_DIR}/corpus)
set(artifacts ${WORK_DIR}/artifacts)
file(MAKE_DIRECTORY ${tree} ${artifacts})

if(NOT EXISTS ${tree}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/frontend/fuzz -B ${tree} -G Ninja
                          -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=
                          -DQK_FRONTEND_DIR=${SOURCE_DIR}/frontend "-DQK_FUZZ_INCLUDES=${INCLUDES}"
                          -DQK_LLVM_LIBRARY_DIR=${LLVM_LIBRARY_DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    file(REMOVE ${tree}/CMakeCache.txt)
    message(FATAL_ERROR "configuring the fuzz target failed:\n${out}")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree} -j2 RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the fuzz target failed:\n${out}")
endif()

file(REMOVE_RECURSE ${corpus})
file(MAKE_DIRECTORY ${corpus})
execute_process(COMMAND ${SEEDS} ${corpus} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "writing the seed files failed")
endif()

# A refused input may leave objects of LLVM's context behind (leak detection is off); every
# crash, hang or other sanitizer report still fails the run.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${tree}/qkbc_fuzz_reader -max_total_time=${MAX_TIME} -detect_leaks=0
                        -rss_limit_mb=2048 -timeout=30 -print_final_stats=1
                        -artifact_prefix=${artifacts}/ ${corpus}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the reader fuzz run failed (${rc}); inputs in ${artifacts}:\n${out}")
endif()
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${out}")
message("qkbcdump reader fuzz run passed: ${runs}")
