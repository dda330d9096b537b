# PRAVIK_SANITIZE builds every target under a sanitizer:
#   address   AddressSanitizer (with its leak check) and UndefinedBehaviorSanitizer
#   thread    ThreadSanitizer
# tools/sanitize.sh configures such a build in a folder of its own and runs
# the tests in it.
#
# Every program of such a build carries its sanitizer settings, whatever
# environment it is started in: the suppressions in tools/sanitizers/ (in a
# thread build also the rule of tools/sanitizers/tsan_reports.cpp, which
# leaves out the races of Qt's own code on Qt's own threads) and a
# report folder, <build>/sanitizer-reports, where each process that finds a
# memory fault, a leak or a race writes its report (a file per process,
# named after the sanitizer and the process id), so the programs the tests
# start, whose output a test may swallow, report as well as the tests
# themselves. The paths stand in quotes, so a folder name with a blank or a
# colon stays whole. UndefinedBehaviorSanitizer beside AddressSanitizer
# (GCC's runtimes) writes to the standard error whatever it is told: its
# report stands in the output of the test that met it. Every report fails
# its process too, so a test whose process, or whose started program, found
# one fails. ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS or TSAN_OPTIONS set
# in the environment override these settings (log_path=stderr shows a
# report on the terminal).

set(PRAVIK_SANITIZE "" CACHE STRING
    "Build under sanitizers: address (AddressSanitizer and UndefinedBehaviorSanitizer) or thread (ThreadSanitizer); empty for none")
set_property(CACHE PRAVIK_SANITIZE PROPERTY STRINGS "" address thread)

set(PRAVIK_SANITIZER_DIR ${CMAKE_SOURCE_DIR}/tools/sanitizers)
set(PRAVIK_SANITIZER_REPORTS ${CMAKE_BINARY_DIR}/sanitizer-reports)

if(PRAVIK_SANITIZE STREQUAL "address")
    set(_pravik_sanitize_flags -fsanitize=address,undefined)
    set(_reports ${PRAVIK_SANITIZER_REPORTS})
    set(_supp ${PRAVIK_SANITIZER_DIR})
    # halt_on_error makes an undefined behaviour end its process as a
    # memory fault does, so the test fails.
    set(PRAVIK_ASAN_OPTIONS "log_path='${_reports}/asan':detect_stack_use_after_return=1:strict_init_order=1")
    set(PRAVIK_LSAN_OPTIONS "suppressions='${_supp}/lsan.supp':print_suppressions=0")
    set(PRAVIK_UBSAN_OPTIONS "halt_on_error=1:print_stacktrace=1:suppressions='${_supp}/ubsan.supp'")
    set(PRAVIK_TSAN_OPTIONS "")
elseif(PRAVIK_SANITIZE STREQUAL "thread")
    set(_pravik_sanitize_flags -fsanitize=thread)
    set(PRAVIK_ASAN_OPTIONS "")
    set(PRAVIK_LSAN_OPTIONS "")
    set(PRAVIK_UBSAN_OPTIONS "")
    # A race does not end its process at once (the whole run is reported),
    # but the process then exits with a failure.
    set(PRAVIK_TSAN_OPTIONS "log_path='${PRAVIK_SANITIZER_REPORTS}/tsan':suppressions='${PRAVIK_SANITIZER_DIR}/tsan.supp':second_deadlock_stack=1")
elseif(NOT PRAVIK_SANITIZE STREQUAL "")
    message(FATAL_ERROR "PRAVIK_SANITIZE is address, thread or empty, not \"${PRAVIK_SANITIZE}\"")
endif()

if(NOT PRAVIK_SANITIZE STREQUAL "")
    add_compile_options(${_pravik_sanitize_flags} -fno-omit-frame-pointer)
    add_link_options(${_pravik_sanitize_flags})
    file(MAKE_DIRECTORY ${PRAVIK_SANITIZER_REPORTS})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp.in
                   ${CMAKE_BINARY_DIR}/SanitizerOptions.cpp @ONLY)
endif()

# pravik_sanitize_programs(): gives every program of the build its
# sanitizer settings (called once, after every folder was added).
function(pravik_sanitize_programs)
    if(PRAVIK_SANITIZE STREQUAL "")
        return()
    endif()
    _pravik_sanitize_folder(${CMAKE_SOURCE_DIR})
endfunction()

function(_pravik_sanitize_folder dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_sources(${t} PRIVATE ${CMAKE_BINARY_DIR}/SanitizerOptions.cpp)
            if(PRAVIK_SANITIZE STREQUAL "thread")
                target_sources(${t} PRIVATE ${PRAVIK_SANITIZER_DIR}/tsan_reports.cpp)
            endif()
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(d IN LISTS subdirs)
        _pravik_sanitize_folder(${d})
    endforeach()
endfunction()
