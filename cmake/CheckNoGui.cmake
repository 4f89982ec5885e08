# cmake -DPROGRAM=FILE -P CheckNoGui.cmake: fails when FILE loads Qt Gui or Qt Widgets, itself
# or through any library it loads.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
if(libraries MATCHES "libQt6(Gui|Widgets)[^ ]*")
    message(FATAL_ERROR "${PROGRAM} loads ${CMAKE_MATCH_0}: it may link neither Qt Gui nor Qt Widgets")
endif()
