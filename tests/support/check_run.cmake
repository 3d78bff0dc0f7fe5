# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test executable and checks how it ended, for the cases its exit code alone decides:
#   cmake -DPROGRAM=exe -DARGS=a|b -DEXIT=1 [-DOUTPUT=regex] [-DWORK=dir] [-DFILES=f|g] -P this
# ARGS are separated by '|'. OUTPUT must match the run's output and error together; FILES are
# paths under WORK (emptied first, the run's working directory) that the run must have written,
# each as "path" or "path=regex" for what the file must contain.
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" files "${FILES}")
if(WORK)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
else()
  set(WORK ".")
endif()
execute_process(COMMAND "${PROGRAM}" ${args}
                WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${code}" STREQUAL "${EXIT}")
  message(FATAL_ERROR "${PROGRAM} ${args}: exit ${code}, expected ${EXIT}")
endif()
if(OUTPUT AND NOT "${out}${err}" MATCHES "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} ${args}: the output does not match \"${OUTPUT}\"")
endif()
foreach(entry IN LISTS files)
  string(FIND "${entry}" "=" at)
  if(at EQUAL -1)
    set(f "${entry}")
    set(pattern "")
  else()
    string(SUBSTRING "${entry}" 0 ${at} f)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${entry}" ${at} -1 pattern)
  endif()
  if(NOT EXISTS "${WORK}/${f}")
    message(FATAL_ERROR "${PROGRAM} ${args}: ${f} was not written")
  endif()
  file(READ "${WORK}/${f}" content)
  if(pattern AND NOT content MATCHES "${pattern}")
    message(FATAL_ERROR "${PROGRAM} ${args}: ${f} does not match \"${pattern}\"")
  endif()
endforeach()
