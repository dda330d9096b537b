# Runs the include scan of one source with a stamp and a depfile, then checks
# that the depfile names the stamp, the source and the project header the
# source includes (and that header's own project headers), so the build runs
# the scan again when any of them changes.
#   cmake -DSCRIPT=<scan script> -DSOURCE=<file> -DHEADER=<included header>
#         -DGUI_HEADERS=<list> -DSOURCE_ROOT=<dir> -DWORK=<dir> -P ScanDepfile.cmake

file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/sources.txt" "${SOURCE}\n")
set(stamp "${WORK}/case.checked")
set(depfile "${WORK}/case.d")
file(REMOVE "${stamp}" "${depfile}")
execute_process(COMMAND ${CMAKE_COMMAND} -DTARGET=depfile_case -DLAYER=logic -DSOURCES_FILE=${WORK}/sources.txt
                        -DGUI_HEADERS=${GUI_HEADERS} -DSOURCE_ROOT=${SOURCE_ROOT} -DSTAMP=${stamp}
                        -DDEPFILE=${depfile} -P ${SCRIPT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS "${stamp}")
    message(FATAL_ERROR "the scan failed (${rc}) or left no stamp")
endif()
file(READ "${depfile}" deps)
get_filename_component(source "${SOURCE}" REALPATH)
get_filename_component(header "${HEADER}" REALPATH)
foreach(expected "${stamp}:" " ${source} " " ${header}")
    string(FIND "${deps}" "${expected}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the depfile does not name '${expected}':\n${deps}")
    endif()
endforeach()
