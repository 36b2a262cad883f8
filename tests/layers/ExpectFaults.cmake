# cmake -DCHECK=check-layers.cmake -DTREE=folder -P ExpectFaults.cmake
# The layer check of a tree with known faults must fail and name each of them, and nothing else.
execute_process(COMMAND ${CMAKE_COMMAND} -DQBT_ROOT=${TREE} -P ${CHECK}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks the order:\n${out}${err}")
endif()
set(expected
  "src/util/Upward.cpp: includes board/Any.h of the layer board, above util"
  "src/util/Upward.cpp: includes host/sdk/Any.h; the host's contract is for layers from host up"
  "src/board includes geometry but does not link qbt_geometry"
  "src/board links qbt_util but includes nothing of util"
  "src/extra is not a layer")
foreach(line IN LISTS expected)
  string(FIND "${err}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check did not say \"${line}\":\n${err}")
  endif()
endforeach()
# plugin includes board below it and the host's contract from above host: both allowed.
if(err MATCHES "src/plugin|Sdk.cpp|platform/Any")
  message(FATAL_ERROR "the check faulted what the order allows:\n${err}")
endif()
