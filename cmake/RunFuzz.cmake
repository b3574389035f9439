# Test driver of a libFuzzer target (cmake -P). STEP=build configures and builds the
# target(s) with clang++-14 in a tree of their own; STEP=run fills the corpus with seeds and
# runs the built fuzzer on a short budget. Without clang++-14 the test is skipped.
# Variables:
#   STEP         build or run
#   NAME         what is fuzzed, for the messages ("qklink loader")
#   CLANGXX      clang++-14
#   TREE         the build tree (several targets may share one)
#   TARGET       the fuzz executable(s) (build: separated by "|"; run: one)
# build:
#   PROJECT_DIR  the fuzz targets' CMake project
#   CONFIG       its configure definitions, separated by "^" (a value may hold "|" lists)
#   LAUNCHER     compiler launcher of the main build (ccache), if any
# run:
#   WORK_DIR     folder of the corpus and the artifacts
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

if(STEP STREQUAL "build")
  string(REPLACE "^" ";" config "${CONFIG}")
  string(REPLACE "|" ";" targets "${TARGET}")
  if(LAUNCHER)
    list(APPEND config -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
  endif()
  # The tree is configured again whenever its definitions change (the main build's object
  # list, a moved source folder).
  set(stamp ${TREE}/qk_fuzz_config.txt)
  set(old_config "")
  if(EXISTS ${stamp})
    file(READ ${stamp} old_config)
  endif()
  if(NOT EXISTS ${TREE}/CMakeCache.txt OR NOT old_config STREQUAL "${config}")
    file(MAKE_DIRECTORY ${TREE})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${TREE} -G Ninja
                            -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE= ${config}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      file(REMOVE ${TREE}/CMakeCache.txt ${stamp})
      message(FATAL_ERROR "configuring the ${NAME} fuzz targets failed:\n${out}")
    endif()
    file(WRITE ${stamp} "${config}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} -j2 --target ${targets}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building the ${NAME} fuzz targets failed:\n${out}")
  endif()
  message("${NAME} fuzz targets built")
  return()
endif()

if(NOT STEP STREQUAL "run")
  message(FATAL_ERROR "RunFuzz.cmake: STEP must be build or run")
endif()
if(NOT EXISTS ${TREE}/${TARGET})
  message(FATAL_ERROR "the ${NAME} fuzz target ${TREE}/${TARGET} is not built")
endif()
string(REPLACE "|" ";" fuzz_args "${FUZZ_ARGS}")
string(REPLACE "|" ";" env "${ENV}")
set(corpus ${WORK_DIR}/corpus)
set(artifacts ${WORK_DIR}/artifacts)
file(MAKE_DIRECTORY ${artifacts})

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

execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${TREE}/${TARGET}
                        -max_total_time=${MAX_TIME} -rss_limit_mb=2048 -print_final_stats=1
                        ${fuzz_args} -artifact_prefix=${artifacts}/ ${corpus}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the ${NAME} fuzz run failed (${rc}); inputs in ${artifacts}:\n${out}")
endif()
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${out}")
message("${NAME} fuzz run passed: ${runs}")
