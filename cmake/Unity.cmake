# Unity build: the sources of a target are compiled in batches of a few files, so that the headers and
# the inline code they instantiate (GoogleTest above all) are compiled once a batch, not once a file.
# On in the sanitizer build, where it pays most; an ordinary build compiles every source on its own,
# which also shows a source that lacks an include.
option(TESSAMAR_UNITY "Compile the sources of each target in batches (unity build)" ${TESSAMAR_SANITIZE})
set(TESSAMAR_UNITY_BATCH 16 CACHE STRING "Sources in one batch of the unity build")
set(CMAKE_UNITY_BUILD ${TESSAMAR_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TESSAMAR_UNITY_BATCH})
# A batch reads its headers once already: a precompiled header there costs more to write (and to read,
# at ~100 MB with the sanitizers) than it saves. Targets keep theirs for the ordinary build.
set(CMAKE_DISABLE_PRECOMPILE_HEADERS ${TESSAMAR_UNITY})

# Sources whose file-local names (anonymous namespaces, statics) clash with those of another source of
# their target, each followed by a set number: a set is batched apart from the rest of its target and
# from the other sets. "tables/Table.cpp" is any Table.cpp below a folder "tables". A new source gives
# its local names no generic spelling rather than joining this list.
set(TESSAMAR_UNITY_APART
    kernel/Winsock.cpp 1
    formulas/Operators.cpp 1
    tables/Table.cpp 1 tables/TableRepresentation.cpp 2
    tables/TableFilterTest.cpp 1 tables/TableStorageTest.cpp 1 tables/TableTest.cpp 1 tables/VarTypeTest.cpp 1
    tables/TableRepresentationTest.cpp 2)

# The set of <path> in TESSAMAR_UNITY_APART (0: batched with the rest).
function(_tessamar_unity_set path out)
    set(entries ${TESSAMAR_UNITY_APART})
    while(entries)
        list(POP_FRONT entries entry apart)
        get_filename_component(folder ${entry} DIRECTORY)
        get_filename_component(name ${entry} NAME)
        string(REPLACE "." "\\." name ${name})
        if(path MATCHES "/${folder}/(.*/)?${name}$")
            set(${out} ${apart} PARENT_SCOPE)
            return()
        endif()
    endwhile()
    set(${out} 0 PARENT_SCOPE)
endfunction()

# Batches the sources of <target> by set once every source is in (at the end of configuration).
function(tessamar_unity target)
    if(TESSAMAR_UNITY)
        set_property(GLOBAL APPEND PROPERTY TESSAMAR_UNITY_TARGETS ${target})
    endif()
endfunction()

function(_tessamar_unity_batches)
    get_property(targets GLOBAL PROPERTY TESSAMAR_UNITY_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        get_target_property(folder ${target} SOURCE_DIR)
        set(seen "")
        foreach(source IN LISTS sources)
            # Generated sources (the version record) stay on their own; so does anything but C++.
            string(FIND "${source}" "${CMAKE_BINARY_DIR}/" generated)
            if(generated EQUAL 0 OR source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
                continue()
            endif()
            get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
            _tessamar_unity_set(${path} apart)
            if(NOT apart IN_LIST seen)
                list(APPEND seen ${apart})
                set(count_${apart} 0)
            endif()
            math(EXPR batch "${count_${apart}} / ${TESSAMAR_UNITY_BATCH}")
            math(EXPR count_${apart} "${count_${apart}} + 1")
            set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                PROPERTIES UNITY_GROUP set${apart}_batch${batch})
        endforeach()
        set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
    endforeach()
endfunction()

if(TESSAMAR_UNITY)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tessamar_unity_batches)
endif()
