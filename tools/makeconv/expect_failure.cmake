# Runs makeconv on a source it must refuse and checks the message.
#   cmake -DMAKECONV=<exe> -DSOURCE=<txt> -DEXPECT=<regex> -DOUT=<file> -P expect_failure.cmake
execute_process(COMMAND "${MAKECONV}" -o "${OUT}" "${SOURCE}"
                RESULT_VARIABLE result ERROR_VARIABLE message)
if(result EQUAL 0)
  message(FATAL_ERROR "makeconv accepted ${SOURCE}")
endif()
if(NOT message MATCHES "${EXPECT}")
  message(FATAL_ERROR "makeconv refused ${SOURCE} with \"${message}\", expected \"${EXPECT}\"")
endif()
