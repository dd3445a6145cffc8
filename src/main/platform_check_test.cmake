# Runs platform_check.cmake on a document shaped like the platform's inspections (a stopped
# playthrough with its score rows, a learner's record stored as text in a preference set) and
# tells whether each check holds as it should:
#   cmake -DWORK=<scratch dir> -P platform_check_test.cmake
set(here "${CMAKE_CURRENT_LIST_DIR}")
file(MAKE_DIRECTORY "${WORK}")
set(record [=[{\"CurrentSavegame\":{\"ChapterData\":[{\"Tags\":[\"keypoint_lookout\",\"crane\"],\"BelongToChapter\":1,\"LockStatus\":1,\"CaptainRelation\":25},{\"Tags\":[],\"BelongToChapter\":2,\"LockStatus\":2}]}}]=])
file(WRITE "${WORK}/document.json" "{
  \"playthroughs\": [
    {\"id\": 1, \"state\": \"Stopped\", \"scores\": [
      {\"token\": \"TotalScore\", \"affects_high_score\": true, \"total\": 12, \"sub_values\": {\"Safety\": 5}},
      {\"token\": \"SignOn\", \"affects_none\": true, \"total\": 12}]}],
  \"prefs\": {\"names\": [\"1\"], \"values\": [\"${record}\"]}
}")

# <check> | <ON when it must hold>
set(cases
    "playthroughs/0/state=Stopped|ON"
    "playthroughs/0/state=Started|OFF"
    "length(playthroughs/0/scores)=2|ON"
    "length(playthroughs/0/scores)=1|OFF"
    "playthroughs/0/scores/[token=TotalScore]/affects_high_score=ON|ON"
    "playthroughs/0/scores/[token=SignOn]/total=12|ON"
    "playthroughs/0/scores/[token=SignOn]/affects_high_score=ON|OFF"
    "playthroughs/0/scores/[token=Audit]/total=12|OFF"
    "playthroughs/0/scores/[token=TotalScore]/sub_values/Safety=5|ON"
    "prefs/entry(1)/CurrentSavegame/ChapterData/[BelongToChapter=1]/LockStatus=1|ON"
    "prefs/entry(1)/CurrentSavegame/ChapterData/[BelongToChapter=2]/LockStatus=1|OFF"
    "prefs/entry(2)/CurrentSavegame/Id=x|OFF"
    "prefs/entry(1)/CurrentSavegame/ChapterData/[BelongToChapter=1]/CaptainRelation=25|ON"
    # A game tag anywhere in its chapter's list, and no other entry standing in for it.
    "has(prefs/entry(1)/CurrentSavegame/ChapterData/[BelongToChapter=1]/Tags)=crane|ON"
    "has(prefs/entry(1)/CurrentSavegame/ChapterData/[BelongToChapter=1]/Tags)=keypoint_lookout|ON"
    "has(prefs/entry(1)/CurrentSavegame/ChapterData/[BelongToChapter=1]/Tags)=keypoint|OFF"
    "has(prefs/entry(1)/CurrentSavegame/ChapterData/[BelongToChapter=2]/Tags)=crane|OFF"
    # Only an array holds entries: a text or a missing member fails the check.
    "has(playthroughs/0/state)=Stopped|OFF"
    "has(playthroughs/0/missing)=x|OFF"
    "not a check|OFF")

set(wrong 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 check)
  list(GET parts 1 holds)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DFILE=${WORK}/document.json" "-DCHECKS=${check}"
                          -P "${here}/platform_check.cmake"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    set(held ON)
  else()
    set(held OFF)
  endif()
  if(NOT held STREQUAL holds)
    message(SEND_ERROR "\"${check}\" should hold: ${holds}, held: ${held}\n${err}")
    math(EXPR wrong "${wrong} + 1")
  endif()
endforeach()
if(wrong GREATER 0)
  message(FATAL_ERROR "platform_check.cmake judged ${wrong} check(s) wrongly")
endif()
message(STATUS "platform_check.cmake judged every check rightly")
