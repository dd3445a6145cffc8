# Run after a test program is built (cmake -P): lists its cases and writes the CTest file that
# registers them (see sim_register_test_cases in SimHelpers.cmake). Variables:
#   EXECUTABLE  the test program            TARGET      its target name
#   OUTPUT      the CTest file to write     RESULTS     the folder the batches write results to
#   SESSION     the session stamp file      BATCH_SIZE  cases a batch aims at (whole suites)
#   WORKING_DIRECTORY, CAT (the cat program), TIMEOUT (seconds a batch may take)
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Cannot list the cases of ${EXECUTABLE} (${status}):\n${listing}\n${errors}")
endif()

# The listing: "Suite." lines, each followed by "  Case" lines; "  # ..." comments name parameters.
# Names are identifiers, "/" and ".", so they need no escaping in a list.
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}" "")
  elseif(line MATCHES "^  ([^ ]+)( +#.*)?$" AND DEFINED suite)
    list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

# "Suite.Case" as the batches name its result file: "%" and "/" are written %25 and %2F.
function(result_file name out)
  string(REPLACE "%" "%25" name "${name}")
  string(REPLACE "/" "%2F" name "${name}")
  set(${out} "${RESULTS}/${name}" PARENT_SCOPE)
endfunction()

set(session_fixture "sim-test-session")
set(script "")
set(batch 0)
set(batch_suites "")
set(batch_count 0)

# Writes the batch made of `batch_suites`: the run, its verdict and one test per case.
macro(flush_batch)
  if(batch_suites)
    math(EXPR batch "${batch} + 1")
    set(name "${TARGET}.batch${batch}")
    set(filter "")
    foreach(s IN LISTS batch_suites)
      string(APPEND filter "${s}.*:")
    endforeach()
    string(APPEND script
      "add_test([==[${name}.run]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}.run]==] PROPERTIES FIXTURES_SETUP [==[${name}]==]"
      " FIXTURES_REQUIRED ${session_fixture} WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " TIMEOUT ${TIMEOUT} ENVIRONMENT [==[SIM_TEST_RESULTS=${RESULTS};"
      "SIM_TEST_SESSION=${SESSION};SIM_TEST_BATCH=${name}]==])\n")
    result_file("${name}.batch" verdict)
    string(APPEND script
      "add_test([==[${name}]==] [==[${CAT}]==] [==[${verdict}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES FIXTURES_REQUIRED [==[${name}]==]"
      " PASS_REGULAR_EXPRESSION \"\\nPASSED\" FAIL_REGULAR_EXPRESSION \"\\nFAILED\" TIMEOUT 30)\n")
    foreach(s IN LISTS batch_suites)
      foreach(c IN LISTS "cases_${s}")
        set(test "${s}.${c}")
        result_file("${test}" file)
        set(disabled "")
        if(s MATCHES "(^|/)DISABLED_" OR c MATCHES "^DISABLED_")
          set(disabled " DISABLED TRUE")
        endif()
        string(APPEND script
          "add_test([==[${test}]==] [==[${CAT}]==] [==[${file}]==])\n"
          "set_tests_properties([==[${test}]==] PROPERTIES FIXTURES_REQUIRED [==[${name}]==]"
          " PASS_REGULAR_EXPRESSION \"\\nPASSED\" FAIL_REGULAR_EXPRESSION \"\\nFAILED\""
          " SKIP_REGULAR_EXPRESSION \"\\nSKIPPED\" TIMEOUT 30${disabled})\n")
      endforeach()
    endforeach()
    set(batch_suites "")
    set(batch_count 0)
  endif()
endmacro()

foreach(s IN LISTS suites)
  list(LENGTH "cases_${s}" n)
  list(APPEND batch_suites "${s}")
  math(EXPR batch_count "${batch_count} + ${n}")
  if(batch_count GREATER_EQUAL BATCH_SIZE)
    flush_batch()
  endif()
endforeach()
flush_batch()

file(WRITE "${OUTPUT}" "${script}")
