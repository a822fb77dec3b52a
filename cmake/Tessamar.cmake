# Build settings shared by every target of the tree.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(TESSAMAR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
include(${CMAKE_CURRENT_LIST_DIR}/Unity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TestPaths.cmake)

find_program(TESSAMAR_CCACHE ccache)
if(TESSAMAR_CCACHE)
    # Relative paths in the cache key, so a fresh clone in another folder hits the same entries; and no
    # locale (LANG only changes the language of the compiler's messages), so a clone under ru_RU does too.
    # The key comes from the compiler's own list of included files rather than a preprocessor run of
    # its own: a miss costs a compile, not a compile and a preprocessing (some 15 % more on a batch).
    set(_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,locale ${TESSAMAR_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# Narrow strings of the system are code page 1251; sources are UTF-8. Crashes on worker threads
# become C++ exceptions, which needs every frame to be unwindable from a faulting instruction.
add_compile_options(
    "$<$<COMPILE_LANGUAGE:CXX>:-finput-charset=UTF-8;-fexec-charset=CP1251>"
    -fnon-call-exceptions
    -fno-omit-frame-pointer  # the exception log of a crash walks the frame-pointer chain
    -Wall -Wextra)

# GCC collects its garbage once the heap passes some 128 MB and each time it grows by as much again: a
# batch of the unity build allocates a few gigabytes and spends a fifth of its time on it. Collected
# only past 4 GB, a batch compiles in some 15-20 % less time and takes up to a half more memory (the
# largest some 3 GB).
add_compile_options("$<$<COMPILE_LANG_AND_ID:CXX,GNU>:--param=ggc-min-heapsize=4194304>")

if(TESSAMAR_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # The sanitizers' stack traces need line tables only; full debug information (-g, for a debugger)
    # makes the objects some 40% larger and their compiles slower.
    set(TESSAMAR_DEBUG_INFO -g1 CACHE STRING "Debug information of the sanitizer build")
    add_compile_options(${TESSAMAR_DEBUG_INFO})
endif()

# The sanitizers watch the program's own code. The tests' code and the tools beside the program (the
# simulator, the stand-ins) are compiled without their instrumentation, which doubles a compile, and
# linked with their runtime, so the program's code in a test is still watched.
macro(tessamar_uninstrumented)
    if(TESSAMAR_SANITIZE)
        add_compile_options(-fno-sanitize=all)
    endif()
endmacro()

# The run build keeps line tables only (file and line in a debugger's and the crash log's backtraces);
# full debug information doubles the time of some of its compiles.
set(TESSAMAR_RUN_DEBUG_INFO -g1 CACHE STRING "Debug information of the optimised build with debug information")
foreach(language C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1${TESSAMAR_RUN_DEBUG_INFO}\\2" CMAKE_${language}_FLAGS_RELWITHDEBINFO
           "${CMAKE_${language}_FLAGS_RELWITHDEBINFO}")
endforeach()

# lld links the test programs in a fraction of the default linker's time; used when installed.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TESSAMAR_HAVE_LLD)
if(TESSAMAR_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

set(TESSAMAR_VERSION_SOURCE ${CMAKE_BINARY_DIR}/generated/version_record.cpp)
configure_file(${CMAKE_SOURCE_DIR}/cmake/version_record.cpp.in ${TESSAMAR_VERSION_SOURCE} @ONLY)

# Every binary we ship (and every test program) carries the version record in its own ELF section,
# where the version functions of the kernel layer read it.
function(tessamar_version_record target)
    target_sources(${target} PRIVATE ${TESSAMAR_VERSION_SOURCE})
endfunction()

# The code that the build generates, which sources include; scripts/check-alone makes it first.
add_custom_target(generated_code)

# tessamar_area(<target> SOURCES ... [DEPS ...])
function(tessamar_area target)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${target} STATIC ${A_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/Components/src)
    if(A_DEPS)
        target_link_libraries(${target} PUBLIC ${A_DEPS})
    endif()
endfunction()

# A clock preloaded before the sanitizer's runtime (scripts/test --at) is let be.
set(TESSAMAR_TEST_ENV
    "ASAN_OPTIONS=allow_user_segv_handler=1:detect_leaks=1:abort_on_error=0:verify_asan_link_order=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1"
    "QT_QPA_PLATFORM=offscreen"
    # The browser's helper processes refuse to start as root inside their sandbox, and the tests run
    # as root on CI; the program itself never turns the sandbox off.
    "QTWEBENGINE_DISABLE_SANDBOX=1"
    "TESSAMAR_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "TESSAMAR_BINARY_DIR=${CMAKE_BINARY_DIR}")
# The browser engine frees some of its objects with a delete of another size than their new: a test
# program that shows pages (BROWSER) runs without that one check of the address sanitizer.
string(REPLACE "ASAN_OPTIONS=" "ASAN_OPTIONS=new_delete_type_mismatch=0:" TESSAMAR_BROWSER_TEST_ENV
    "${TESSAMAR_TEST_ENV}")


# tessamar_test(<target> SOURCES ... LIBS ... [WAITS] [BROWSER] [APART <suite>.<test> ...]
#               [PROPERTIES <test property> <value> ...])
# PROPERTIES go to every test of the program. WAITS marks a program whose tests spend their time
# waiting (time-outs, peers): scripts/test builds it first and runs it while the rest compiles. APART
# names the tests that need a start of the program of their own (what they check happens once a
# process), run apart from the rest of their suite.
add_custom_target(waiting_tests)
function(tessamar_test target)
    cmake_parse_arguments(A "WAITS;BROWSER" "" "SOURCES;LIBS;PROPERTIES;APART" ${ARGN})
    if(A_WAITS)
        list(APPEND A_PROPERTIES LABELS waits)
        add_dependencies(waiting_tests ${target})
    endif()
    add_executable(${target} ${A_SOURCES})
    # A position-dependent test program has its addresses fixed at link time: a position-independent
    # one carries millions of relative relocations (the sanitizer's descriptors of every global),
    # some 30 % of its size, that every start of each of its tests applies again.
    target_link_options(${target} PRIVATE -no-pie)
    target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/Components/tests)
    tessamar_version_record(${target})
    # The variables go through "cmake -E env" in front of the test program: handed to the discovered
    # tests as their ENVIRONMENT property, the list is split and only its first variable is set.
    set(environment ${TESSAMAR_TEST_ENV})
    if(A_BROWSER)
        set(environment ${TESSAMAR_BROWSER_TEST_ENV})
    endif()
    set_target_properties(${target} PROPERTIES
        CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${environment}")
    # A suite's time-out: five minutes, and for tests that wait a minute more for each test after the
    # first.
    set(each 0)
    if(A_WAITS)
        set(each 60)
    endif()
    _tessamar_suite_tests(${target} "${environment}" "${each}" "${A_APART}" ${A_PROPERTIES})
endfunction()

# One ctest test per suite of a test program: the start of a test program with the sanitizers (and its
# leak check at the end) costs more than most of its tests, and the start of the terminal a third of a
# run test, so the tests of a suite share one start. The suites are listed when ctest starts, once the
# program is newer than their list.
set(TESSAMAR_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SuiteTestsAdd.cmake)
function(_tessamar_suite_tests target environment each apart)
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(list_file ${base}_suites.cmake)
    set(emulator ${CMAKE_COMMAND} -E env ${environment})
    string(CONCAT content
        "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
        "  if(NOT EXISTS \"${list_file}\" OR NOT \"${list_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\")\n"
        "    include(\"${TESSAMAR_SUITE_TESTS_SCRIPT}\")\n"
        "    tessamar_add_suite_tests(EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
        "      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==] CTEST_FILE [==[${list_file}]==]\n"
        "      EMULATOR [==[${emulator}]==] TIMEOUT_EACH ${each} APART [==[${apart}]==]\n"
        "      PROPERTIES [==[${ARGN}]==])\n"
        "  endif()\n"
        "  include(\"${list_file}\")\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    file(GENERATE OUTPUT ${base}_include.cmake CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# tessamar_resources(<target> <type> <id> <file> [<type> <id> <file> ...])
# Data files carried as resources of a program, found with FindResource by type name and number. The
# target is an object library: link it into the program or test program itself, whose start-up then
# registers every block.
function(tessamar_resources target)
    set(arrays "")
    set(registrations "")
    set(index 0)
    set(entries ${ARGN})
    while(entries)
        list(POP_FRONT entries type id file)
        get_filename_component(path ${file} ABSOLUTE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
        file(READ ${path} hex HEX)
        file(SIZE ${path} size)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        # A zero after the data keeps an empty file a valid array and every text terminated.
        string(APPEND arrays "const unsigned char kData${index}[] = {${bytes}0x00};\n")
        string(APPEND registrations "        platform::RegisterResource(\"${type}\", ${id}, kData${index}, ${size});\n")
        math(EXPR index "${index} + 1")
    endwhile()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_data.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"platform/kernel/Resource.h\"

namespace {

${arrays}
struct SRegistrar {
    SRegistrar() {
${registrations}    }
} const kRegistrar;

}  // namespace
" @ONLY)
    add_library(${target} OBJECT ${source})
    target_link_libraries(${target} PUBLIC platform_kernel)
endfunction()

# tessamar_guide(<target> <folder>): the user's guide (docs/*.md and docs/images) rendered to HTML pages
# in <folder>, its index.html the guide's first page, rebuilt when a page or a picture changes.
function(tessamar_guide target folder)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    file(GLOB pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md ${CMAKE_SOURCE_DIR}/docs/images/*)
    add_custom_command(OUTPUT ${folder}/index.html
        COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/guide_html.py ${CMAKE_SOURCE_DIR}/docs ${folder}
        DEPENDS ${CMAKE_SOURCE_DIR}/cmake/guide_html.py ${pages}
        VERBATIM)
    add_custom_target(${target} DEPENDS ${folder}/index.html)
endfunction()
