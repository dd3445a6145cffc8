# Collects the non-test sources below a folder.
function(sim_collect_sources out_var)
  set(result "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(FILTER found EXCLUDE REGEX "_test\\.cpp$")
    list(APPEND result ${found})
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# Adds one GoogleTest executable for every folder below `root` that holds
# *_test.cpp files; the executable is named after the folder's path.
function(sim_add_folder_tests root lib)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${root}/*_test.cpp")
  set(dirs "")
  foreach(t IN LISTS tests)
    get_filename_component(d "${t}" DIRECTORY)
    list(APPEND dirs "${d}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${d}")
    string(REPLACE "/" "_" name "${rel}")
    set(name "test_${name}")
    file(GLOB folder_tests CONFIGURE_DEPENDS "${d}/*_test.cpp")
    add_executable(${name} ${folder_tests})
    target_link_libraries(${name} PRIVATE ${lib} test_support test_main GTest::gmock)
    # Integration tests of the framework run against the loopback platform.
    if(TARGET devplatform_lib AND NOT lib STREQUAL "engine")
      target_link_libraries(${name} PRIVATE devplatform_lib)
    endif()
    target_compile_definitions(${name} PRIVATE
      SIM_CONTENT_DIR="${SIM_CONTENT_DIR}" SIM_TEST_SOURCE_DIR="${d}")
    sim_register_test_cases(${name})
  endforeach()
endfunction()

# Test cases run in batches, one process a batch, while CTest still lists every case: starting a
# process per case cost most of the suite's time. After each build the program's cases are listed
# (cmake/SimTestCases.cmake) and registered, whole suites in batches of about SIM_TEST_BATCH_SIZE
# cases:
# - `<program>.batchN.run` runs the batch's cases in one process, which writes each case's outcome
#   to a file (tests/support/test_main.cpp); it fails only when the process does not finish;
# - `<program>.batchN` is the batch's verdict, one test per case (`Suite.Case`) reports that case;
#   both need the run, so `ctest -R` on a case or a program runs what it needs;
# - `sim-test-session` comes first and starts a new set of results, so that with
#   `ctest --repeat until-fail:N` a case fails when any of the N runs failed it.
set(SIM_TEST_BATCH_SIZE 40 CACHE STRING "Test cases a test process runs (whole suites)")
find_program(SIM_CAT cat REQUIRED)

function(sim_register_test_cases target)
  set(session "${CMAKE_BINARY_DIR}/test-results/session")
  if(NOT TEST sim-test-session)
    add_test(NAME sim-test-session COMMAND "${CMAKE_COMMAND}" -E touch "${session}")
    set_tests_properties(sim-test-session PROPERTIES FIXTURES_SETUP sim-test-session)
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/test-results")
  endif()
  set(cases "${CMAKE_CURRENT_BINARY_DIR}/${target}_cases.cmake")
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
            -D "EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TARGET=${target}"
            -D "OUTPUT=${cases}"
            -D "RESULTS=${CMAKE_BINARY_DIR}/test-results/${target}"
            -D "SESSION=${session}"
            -D "BATCH_SIZE=${SIM_TEST_BATCH_SIZE}"
            -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
            -D "CAT=${SIM_CAT}"
            -D "TIMEOUT=900"
            -P "${CMAKE_SOURCE_DIR}/cmake/SimTestCases.cmake"
    BYPRODUCTS "${cases}"
    VERBATIM)
  file(WRITE "${include}"
       "if(EXISTS \"${cases}\")\n"
       "  include(\"${cases}\")\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()
