# Plays a script against the built app and checks what the terminal showed:
#   cmake -DAPP=<sim_app> -DCONTENT=<content dir> -DDATA=<data dir> -DSCRIPT=<file>
#         [-DLAUNCH=<launch argument, e.g. talk:9_MorningMeeting>] -DEXPECT="<text>;<text>..."
#         [-DARGS="<further launch arguments, e.g. companyname=dovek>"] [-DKEEP_DATA=ON]
#         [-DTIMEOUT=<seconds the app may take, 600 unless given>]
#         -P play_check.cmake
# The texts must show in the order given. Without LAUNCH the app boots its build list. The data
# folder starts empty unless KEEP_DATA is on (a later run of the same device).
# Under the sanitizers a chapter's script runs many times slower than optimised: the test's own
# timeout is the one that should end a run that hangs.
if(NOT DEFINED TIMEOUT)
  set(TIMEOUT 600)
endif()
set(extra)
if(DEFINED LAUNCH AND NOT LAUNCH STREQUAL "")
  list(PREPEND extra "${LAUNCH}")
endif()
if(DEFINED ARGS)
  separate_arguments(args UNIX_COMMAND "${ARGS}")
  list(APPEND extra ${args})
endif()
if(NOT KEEP_DATA)
  file(REMOVE_RECURSE "${DATA}")
endif()
file(MAKE_DIRECTORY "${DATA}")
execute_process(
  COMMAND "${APP}" --content "${CONTENT}" --data-dir "${DATA}" --script "${SCRIPT}" ${extra}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc
  TIMEOUT ${TIMEOUT})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sim_app ended with ${rc}\n${out}\n${err}")
endif()
set(rest "${out}")
foreach(text IN LISTS EXPECT)
  string(FIND "${rest}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the terminal never showed \"${text}\" (after the texts before it):\n${out}\n${err}")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
# The app's closing line gives the game time the script covered (the whole-game benchmark reads it).
string(REGEX MATCH "script played [0-9]+ frames, [0-9.]+ s of game time" played "${out}")
message(STATUS "played ${SCRIPT} to its end: ${played}")
