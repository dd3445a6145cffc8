# Plays a conversation from a script against the built app and checks what the terminal showed:
#   cmake -DAPP=<sim_app> -DCONTENT=<content dir> -DDATA=<data dir> -DSCRIPT=<file> -DDIALOG=<name>
#         -DEXPECT="<text>;<text>..." -P talk_check.cmake
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
execute_process(
  COMMAND "${APP}" --content "${CONTENT}" --data-dir "${DATA}" --script "${SCRIPT}"
          "talk:${DIALOG}"
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc
  TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sim_app ended with ${rc}\n${out}\n${err}")
endif()
foreach(text IN LISTS EXPECT)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the terminal never showed \"${text}\":\n${out}\n${err}")
  endif()
endforeach()
message(STATUS "played ${DIALOG} to its end")
