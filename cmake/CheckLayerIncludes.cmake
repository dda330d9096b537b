# Scans the sources of one target for includes its layer may not use (see
# PravikLayers.cmake). Run as:
#   cmake -DTARGET=<name> -DLAYER=logic|widgets|ui -DSOURCES_FILE=<list>
#         -DGUI_HEADERS=<list> [-DSOURCE_ROOT=<dir>] [-DSTAMP=<file>]
#         [-DDEPFILE=<file>] -P CheckLayerIncludes.cmake
# Fails with one line per refused include; touches STAMP when all is well.
# With SOURCE_ROOT, a project header a scanned file includes ("store/Sql.h",
# or a name beside the including file) is scanned too, under the same rule,
# whether or not the target lists it. DEPFILE then names every file scanned,
# so the build runs the scan again when any of them changes.

cmake_minimum_required(VERSION 3.25)

foreach(var TARGET LAYER SOURCES_FILE GUI_HEADERS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckLayerIncludes: ${var} not given")
    endif()
endforeach()

file(STRINGS "${SOURCES_FILE}" sources)
file(STRINGS "${GUI_HEADERS}" gui_headers)

if(LAYER STREQUAL "logic")
    set(rule "is logic: Qt Core, Sql and Network only, and nothing of widgets/, shell/ or a ui/ folder")
elseif(LAYER STREQUAL "widgets")
    set(rule "holds the shared controls: nothing of shell/ or of a ui/ folder")
elseif(LAYER STREQUAL "ui")
    set(rule "holds windows of a subsystem: nothing of shell/")
else()
    message(FATAL_ERROR "CheckLayerIncludes: unknown layer ${LAYER}")
endif()

set(queue "")
foreach(source IN LISTS sources)
    if(source)
        get_filename_component(source "${source}" REALPATH)
        list(APPEND queue "${source}")
    endif()
endforeach()
set(scanned "")
set(refused "")
while(queue)
    list(POP_FRONT queue source)
    if(source IN_LIST scanned)
        continue()
    endif()
    list(APPEND scanned "${source}")
    get_filename_component(source_dir "${source}" DIRECTORY)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(quoted FALSE)
        if(CMAKE_MATCH_1 STREQUAL "\"")
            set(quoted TRUE)
        endif()
        set(header "${CMAKE_MATCH_2}")
        set(bad FALSE)
        if(header MATCHES "^shell/")
            set(bad TRUE)
        elseif(NOT LAYER STREQUAL "ui" AND header MATCHES "^[A-Za-z_]+/ui/")
            set(bad TRUE)
        elseif(LAYER STREQUAL "logic")
            if(header MATCHES "^widgets/")
                set(bad TRUE)
            elseif(header MATCHES "^(Qt[A-Za-z]+)/")
                if(NOT CMAKE_MATCH_1 MATCHES "^Qt(Core|Sql|Network)$")
                    set(bad TRUE)
                endif()
            elseif(header IN_LIST gui_headers)
                set(bad TRUE)
            endif()
        endif()
        if(bad)
            string(STRIP "${line}" shown)
            list(APPEND refused "${source}: ${shown}")
        elseif(quoted AND DEFINED SOURCE_ROOT)
            # A project header it may include is scanned in its turn; a system
            # or Qt header is judged by its name alone.
            foreach(candidate "${source_dir}/${header}" "${SOURCE_ROOT}/${header}")
                if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
                    get_filename_component(candidate "${candidate}" REALPATH)
                    list(APPEND queue "${candidate}")
                    break()
                endif()
            endforeach()
        endif()
    endforeach()
endwhile()

if(DEFINED DEPFILE AND DEFINED STAMP)
    set(deps "")
    foreach(file IN LISTS scanned)
        string(REPLACE " " "\\ " file "${file}")
        string(APPEND deps " \\\n  ${file}")
    endforeach()
    file(WRITE "${DEPFILE}" "${STAMP}:${deps}\n")
endif()

if(refused)
    list(JOIN refused "\n    " text)
    # Indented lines are printed as they stand, so the message keeps one
    # refused include per line.
    message(FATAL_ERROR "Layer check failed for ${TARGET}\n  ${TARGET} ${rule}.\n  It may not include:\n    ${text}")
endif()
if(DEFINED STAMP)
    file(TOUCH "${STAMP}")
endif()
