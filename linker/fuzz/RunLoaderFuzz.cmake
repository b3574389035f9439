# Test driver of the loader's fuzz target (cmake -P): builds the target with clang++-14,
# writes the seed objects and runs libFuzzer on a short budget. Without clang++-14 the
# test is skipped. Variables: CLANGXX, SOURCE_DIR, WORK_DIR, SEEDS, INCLUDES, LIBS,
# MAX_TIME.
if(NOT CLANGXX OR NOT EXISTS "${CLANGXX}")
  message("qklink loader fuzz test skipped: clang++-14 not found")
  return()
endif()

set(tree ${WORK_DIR}/build)
set(corpus ${WORK_DIR}/corpus)
set(artifacts ${WORK_DIR}/artifacts)
file(MAKE_DIRECTORY ${tree} ${artifacts})

if(NOT EXISTS ${tree}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/linker/fuzz -B ${tree} -G Ninja
                          -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=
                          -DQK_LINKER_DIR=${SOURCE_DIR}/linker "-DQK_FUZZ_INCLUDES=${INCLUDES}"
                          "-DQK_FUZZ_LIBS=${LIBS}"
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
  message(FATAL_ERROR "writing the seed objects failed")
endif()

# The loader's own messages go to the closed descriptors (-close_fd_mask=3); libFuzzer's
# report of a crash still reaches the test log.
execute_process(COMMAND ${tree}/qklink_fuzz_loader -max_total_time=${MAX_TIME}
                        -rss_limit_mb=2048 -timeout=10 -close_fd_mask=3
                        -print_final_stats=1 -artifact_prefix=${artifacts}/ ${corpus}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the loader fuzz run failed (${rc}); inputs in ${artifacts}:\n${out}")
endif()
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${out}")
message("qklink loader fuzz run passed: ${runs}")
