# Unity build: the sources of a target are compiled in batches of a few files, so that the headers and
# the inline code they instantiate (GoogleTest above all) are compiled once a batch, not once a file.
# On in every build: the batches cost about a third of their files compiled alone. That a source
# includes what it uses is checked apart, by compiling the changed ones alone (scripts/check-alone).
# The batch files name their sources relative to the source tree (CMake's own unity files name them by
# absolute path), so that ccache finds a batch again from a clone in another folder.
option(TESSAMAR_UNITY "Compile the sources of each target in batches (unity build)" ON)
# 32 sources a batch compile in three quarters of the time of 16 a batch, at some 2 GB a compiler.
set(TESSAMAR_UNITY_BATCH 32 CACHE STRING "Sources in one batch of the unity build")
# A batch reads its headers once already: a precompiled header there costs more to write (and to read,
# at ~100 MB with the sanitizers) than it saves. Targets keep theirs for the ordinary build.
set(CMAKE_DISABLE_PRECOMPILE_HEADERS ${TESSAMAR_UNITY})

# Sources whose file-local names (anonymous namespaces, statics) clash with those of another source of
# their target (or that include headers clashing with the others', as the ODBC driver manager's do),
# each followed by a set number: a set is batched apart from the rest of its target and
# from the other sets. "tables/Table.cpp" is any Table.cpp below a folder "tables". A new source gives
# its local names no generic spelling rather than joining this list.
set(TESSAMAR_UNITY_APART
    kernel/Winsock.cpp 1
    formulas/Operators.cpp 1
    tables/Table.cpp 1 tables/TableRepresentation.cpp 2
    tables/TableFilterTest.cpp 1 tables/TableStorageTest.cpp 1 tables/TableTest.cpp 1 tables/VarTypeTest.cpp 1
    tables/TableRepresentationTest.cpp 2
    export/DBHelper.cpp 1)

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

# Every target made in <dir> and below.
function(_tessamar_targets dir out)
    get_directory_property(found DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
    get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        _tessamar_targets(${subdir} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Replaces the C++ sources of every target, once all are in (at the end of configuration), by batch
# files of up to TESSAMAR_UNITY_BATCH sources of one set each.
function(_tessamar_unity_batches)
    _tessamar_targets(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(folder ${target} SOURCE_DIR)
        set(sets "")
        foreach(source IN LISTS sources)
            # Generated sources (the version record) stay on their own; so does anything but C++.
            get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
            string(FIND "${path}" "${CMAKE_SOURCE_DIR}/" in_tree)
            string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
            if(NOT in_tree EQUAL 0 OR in_build EQUAL 0 OR source MATCHES "^\\$<"
               OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
                continue()
            endif()
            _tessamar_unity_set(${path} apart)
            if(NOT apart IN_LIST sets)
                list(APPEND sets ${apart})
                set(members_${apart} "")
            endif()
            list(APPEND members_${apart} ${path})
        endforeach()
        foreach(apart IN LISTS sets)
            list(LENGTH members_${apart} count)
            math(EXPR last "${count} - 1")
            foreach(first RANGE 0 ${last} ${TESSAMAR_UNITY_BATCH})
                math(EXPR batch "${first} / ${TESSAMAR_UNITY_BATCH}")
                list(SUBLIST members_${apart} ${first} ${TESSAMAR_UNITY_BATCH} members)
                _tessamar_unity_batch(${target} set${apart}_${batch} ${members})
            endforeach()
        endforeach()
    endforeach()
endfunction()

# One batch file of <target> that includes <sources>, which the target then compiles only through it.
# A source alone gets a batch of its own too: source properties are shared by the targets of a folder,
# so every target compiles its sources the same way.
function(_tessamar_unity_batch target name)
    set(content "// Generated: one batch of the unity build.\n")
    foreach(source IN LISTS ARGN)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(file ${CMAKE_BINARY_DIR}/unity/${target}/${name}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
    target_sources(${target} PRIVATE ${file})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    # Types of an anonymous namespace in an included source look to gcc like those of a header.
    set_source_files_properties(${file} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "-iquote;${CMAKE_SOURCE_DIR};-Wno-subobject-linkage")
endfunction()

if(TESSAMAR_UNITY)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tessamar_unity_batches)
endif()
