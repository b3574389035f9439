# Test driver of a libFuzzer target (cmake -P): builds the target with clang++-14 in a tree
# of its own, fills the corpus with seeds and runs the fuzzer on a short budget. Without
# clang++-14 the test is skipped.
# Variables:
#   NAME         what is fuzzed, for the messages ("qklink loader")
#   CLANGXX      clang++-14
#   PROJECT_DIR  the fuzz target's CMake project
#   CONFIG       its configure definitions, separated by "^" (a value may hold "|" lists)
#   TARGET       the fuzz executable the project builds
#   WORK_DIR     folder of the tree, the corpus and the artifacts
#   TREE         the build tree, when several targets share one (else WORK_DIR/build)
#   SEEDS        a program that writes seed files into the folder it is given (with its
#                further arguments after a "|"), or
#   SEED_DIR     seed folders (their files are the seeds) or seed files, separated by "^"
#   FUZZ_ARGS    further fuzzer options, separated by "|"
#   ENV          environment settings for the run, separated by "|"
#   MAX_TIME     seconds of fuzzing
if(NOT CLANGXX OR NOT EXISTS "${CLANGXX}")
  message("${NAME} fuzz test skipped: clang++-14 not found")
  return()
endif()

string(REPLACE "^" ";" config "${CONFIG}")
string(REPLACE "|" ";" fuzz_args "${FUZZ_ARGS}")
string(REPLACE "|" ";" env "${ENV}")
if(TREE)
  set(tree ${TREE})
else()
  set(tree ${WORK_DIR}/build)
endif()
set(corpus ${WORK_DIR}/corpus)
set(artifacts ${WORK_DIR}/artifacts)
file(MAKE_DIRECTORY ${tree} ${artifacts})

if(NOT EXISTS ${tree}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${tree} -G Ninja
                          -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE= ${config}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    file(REMOVE ${tree}/CMakeCache.txt)
    message(FATAL_ERROR "configuring the ${NAME} fuzz target failed:\n${out}")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree} -j2 --target ${TARGET} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the ${NAME} fuzz target failed:\n${out}")
endif()

file(REMOVE_RECURSE ${corpus})
file(MAKE_DIRECTORY ${corpus})
if(SEEDS)
  string(REPLACE "|" ";" seeds_command "${SEEDS}")
  list(POP_FRONT seeds_command seeds_program)
  execute_process(COMMAND ${seeds_program} ${corpus} ${seeds_command} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "writing the ${NAME} seeds failed")
  endif()
elseif(SEED_DIR)
  string(REPLACE "^" ";" seed_places "${SEED_DIR}")
  foreach(place IN LISTS seed_places)
    if(IS_DIRECTORY ${place})
      file(GLOB seeds ${place}/*)
    else()
      set(seeds ${place})
    endif()
    file(COPY ${seeds} DESTINATION ${corpus})
  endforeach()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${tree}/${TARGET}
                        -max_total_time=${MAX_TIME} -rss_limit_mb=2048 -print_final_stats=1
                        ${fuzz_args} -artifact_prefix=${artifacts}/ ${corpus}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the ${NAME} fuzz run failed (${rc}); inputs in ${artifacts}:\n${out}")
endif()
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${out}")
message("${NAME} fuzz run passed: ${runs}")
