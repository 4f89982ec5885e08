# Fails when a text of the code has no finished translation in one of TS_FILES: each .ts is
# brought up to date with the code in a copy, which lrelease then compiles and counts.
#   cmake -DLUPDATE=... -DLRELEASE=... -DTS_FILES=a.ts;b.ts -DSOURCE_LIST=file
#         -DLUPDATE_OPTIONS=... -DWORK=folder -P CheckTranslations.cmake
file(MAKE_DIRECTORY ${WORK})
set(failed FALSE)
foreach(ts IN LISTS TS_FILES)
    get_filename_component(name ${ts} NAME)
    file(COPY_FILE ${ts} ${WORK}/${name})
    execute_process(COMMAND ${LUPDATE} ${LUPDATE_OPTIONS} @${SOURCE_LIST} -ts ${WORK}/${name}
        RESULT_VARIABLE status OUTPUT_VARIABLE updated ERROR_VARIABLE updated)
    if(NOT status EQUAL 0)
        message(SEND_ERROR "lupdate failed on ${name}:\n${updated}")
        set(failed TRUE)
        continue()
    endif()
    execute_process(COMMAND ${LRELEASE} ${WORK}/${name} -qm ${WORK}/${name}.qm
        RESULT_VARIABLE status OUTPUT_VARIABLE released ERROR_VARIABLE released)
    message(STATUS "${name}: ${released}")
    # lrelease counts the texts it left out ("Ignored N untranslated source text(s)") and the
    # ones it took unfinished.
    if(NOT status EQUAL 0 OR released MATCHES "Ignored|[1-9][0-9]* unfinished")
        message(SEND_ERROR "${name} lacks translations: update it with the update_translations "
            "target and translate what Qt Linguist shows unfinished.\n${released}")
        set(failed TRUE)
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "Some texts have no translation.")
endif()
