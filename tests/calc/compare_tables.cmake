# cmake -DFIRST=exe -DSECOND=exe -DWORK=dir -P compare_tables.cmake
# Runs two builds of calc_table and fails, showing the first differences,
# unless their outputs are byte for byte the same.
foreach(side FIRST SECOND)
  execute_process(COMMAND ${${side}} ${WORK}/${side}.txt RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${${side}} failed: ${rc}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/FIRST.txt ${WORK}/SECOND.txt
                RESULT_VARIABLE differ)
if(differ)
  execute_process(COMMAND diff ${WORK}/FIRST.txt ${WORK}/SECOND.txt OUTPUT_VARIABLE lines)
  string(SUBSTRING "${lines}" 0 3000 lines)
  message(FATAL_ERROR "the tables differ (diff, first lines):\n${lines}")
endif()
message(STATUS "the same table from both builds")
