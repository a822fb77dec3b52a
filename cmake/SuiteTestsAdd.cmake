# Run by ctest before it runs the tests (see tessamar_suite_tests): writes one test per suite of a test
# program, each a single start of the program for all of that suite's tests.
function(tessamar_add_suite_tests)
    cmake_parse_arguments(A "" "EXECUTABLE;WORKING_DIRECTORY;CTEST_FILE" "EMULATOR;PROPERTIES" ${ARGN})
    execute_process(COMMAND ${A_EMULATOR} "${A_EXECUTABLE}" --gtest_list_tests
        WORKING_DIRECTORY "${A_WORKING_DIRECTORY}" TIMEOUT 120
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Listing the tests of ${A_EXECUTABLE} failed (${result}):\n${output}${errors}")
    endif()
    string(REPLACE ";" "," output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(command "")
    foreach(part IN LISTS A_EMULATOR ITEMS "${A_EXECUTABLE}")
        string(APPEND command " [==[${part}]==]")
    endforeach()
    set(properties "")
    foreach(part IN LISTS A_PROPERTIES)
        string(APPEND properties " [==[${part}]==]")
    endforeach()
    set(script "")
    foreach(line IN LISTS lines)
        # A suite's line names it and ends with a dot (a typed suite's with a comment after); its
        # tests follow indented.
        if(NOT line MATCHES "^([^ #]+)\\.( +#.*)?$")
            continue()
        endif()
        set(name "${CMAKE_MATCH_1}.*")
        if(NOT name MATCHES "(^|/)DISABLED_")
            string(APPEND script "add_test([==[${name}]==]${command} [==[--gtest_filter=${name}]==])\n"
                "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${A_WORKING_DIRECTORY}]==]"
                "${properties})\n")
        endif()
    endforeach()
    file(WRITE "${A_CTEST_FILE}" "${script}")
endfunction()
