# The layers of pravik, checked by the build rather than left to convention.
#
#   logic    one library per subsystem folder (store, indicators, conditions,
#            filter, bets, charts, omission): Qt Core, Sql and Network only.
#   widgets  controls shared by several pages (widgets/): logic + Qt Widgets.
#   ui       the windows and pages of a subsystem (<folder>/ui, <folder>_ui).
#   shell    the main window and the start and end of the program.
#
# A layer may use the layers before it and none after it. Two checks hold it:
#  - at configure time, a logic target (library or test) that reaches Qt Gui
#    or Qt Widgets through its links, directly or through another library,
#    stops the configuration and names the chain of links;
#  - at build time, before a checked target compiles, its sources are scanned:
#    a logic source that includes a Qt Gui or Widgets header (<QWidget>,
#    <QtGui/QColor>, ...) or a header of a later layer ("store/ui/...",
#    "widgets/...", "shell/...") fails the build; so does a widgets or ui
#    source that includes a later layer. The project headers a source
#    includes are scanned with it. A logic target also compiles without the
#    Gui and Widgets include folders, so such a header cannot come in through
#    a project header either.
#
# A scan runs again only when a file it read (a source, a header it followed,
# the target's source list or the list of Gui headers) changed: its stamp
# depends on them, the followed headers through a depfile, and a new
# configuration rewrites the lists only when their content changes.

set(PRAVIK_LOGIC_QT Qt6::Core Qt6::Sql Qt6::Network)
set(PRAVIK_LAYER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)
set(PRAVIK_GUI_HEADER_LIST ${CMAKE_BINARY_DIR}/pravik-gui-headers.txt)

# pravik_logic_library(<name> [sources...]): a subsystem's logic.
function(pravik_logic_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC ${PRAVIK_LOGIC_QT})
    _pravik_register(${name} logic)
endfunction()

# pravik_widgets_library(<name> [sources...]): the shared controls.
function(pravik_widgets_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
    _pravik_register(${name} widgets)
endfunction()

# pravik_ui_library(<name> [sources...]): a subsystem's windows and pages.
function(pravik_ui_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC widgets Qt6::Widgets)
    _pravik_register(${name} ui)
endfunction()

# pravik_logic_target(<target>): checks an existing target (a test program) as logic.
function(pravik_logic_target name)
    _pravik_register(${name} logic)
endfunction()

function(_pravik_register name layer)
    set_target_properties(${name} PROPERTIES PRAVIK_LAYER ${layer})
    set_property(GLOBAL APPEND PROPERTY PRAVIK_LAYERED_TARGETS ${name})
endfunction()

# The names of Qt's drawing headers (<QWidget>, <QColor>, ...), for the scan.
function(_pravik_write_gui_headers)
    get_target_property(dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    set(root "")
    foreach(d IN LISTS dirs)
        if(d MATCHES "/QtCore$")
            get_filename_component(root "${d}" DIRECTORY)
        endif()
    endforeach()
    if(NOT root)
        message(FATAL_ERROR "Layer check: cannot find the Qt include folder")
    endif()
    set(names "")
    foreach(module QtGui QtWidgets QtPrintSupport QtOpenGL QtOpenGLWidgets QtSvg QtSvgWidgets)
        if(IS_DIRECTORY "${root}/${module}")
            file(GLOB headers LIST_DIRECTORIES false RELATIVE "${root}/${module}" "${root}/${module}/Q*")
            list(APPEND names ${headers})
        endif()
    endforeach()
    if(NOT names)
        message(FATAL_ERROR "Layer check: no Qt Gui headers found under ${root}")
    endif()
    list(REMOVE_DUPLICATES names)
    list(JOIN names "\n" text)
    _pravik_write_if_changed(${PRAVIK_GUI_HEADER_LIST} "${text}\n")
endfunction()

# Writes text into file unless the file already holds it, so that the steps
# that depend on the file do not run again for a new configuration alone.
function(_pravik_write_if_changed file text)
    if(EXISTS "${file}")
        file(READ "${file}" old)
        if(old STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE "${file}" "${text}")
endfunction()

# Sets <out> to the chain of links by which <target> reaches Qt Gui, Qt
# Widgets or a target of a later layer, or to "" when it reaches none.
function(_pravik_forbidden_reach target out)
    set(queue ${target})
    set(seen ${target})
    string(MAKE_C_IDENTIFIER "${target}" id)
    set(via_${id} "${target}")
    set(found "")
    while(queue)
        list(POP_FRONT queue current)
        string(MAKE_C_IDENTIFIER "${current}" cid)
        set(links "")
        get_target_property(imported ${current} IMPORTED)
        if(NOT imported)
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND links ${iface})
        endif()
        foreach(link IN LISTS links)
            if(link MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$")
                set(link "${CMAKE_MATCH_1}")
            endif()
            if(link MATCHES "\\$<" OR NOT TARGET "${link}")
                continue()
            endif()
            get_target_property(aliased ${link} ALIASED_TARGET)
            if(aliased)
                set(link ${aliased})
            endif()
            if(link IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${link})
            string(MAKE_C_IDENTIFIER "${link}" lid)
            set(via_${lid} "${via_${cid}} -> ${link}")
            get_target_property(layer ${link} PRAVIK_LAYER)
            if(link MATCHES "^Qt6::(Gui|Widgets|GuiPrivate|WidgetsPrivate)$"
               OR layer STREQUAL "widgets" OR layer STREQUAL "ui" OR layer STREQUAL "shell")
                set(found "${via_${lid}}")
                break()
            endif()
            list(APPEND queue ${link})
        endforeach()
        if(found)
            break()
        endif()
    endwhile()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Run once at the end of the configuration, when every target has its sources
# and links.
function(_pravik_check_layers)
    _pravik_write_gui_headers()
    get_property(targets GLOBAL PROPERTY PRAVIK_LAYERED_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(layer ${target} PRAVIK_LAYER)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)

        if(layer STREQUAL "logic")
            _pravik_forbidden_reach(${target} chain)
            if(chain)
                message(FATAL_ERROR "Layer check failed for ${target}\n"
                    "  ${target} is logic and may link Qt Core, Sql and Network only.\n"
                    "  It reaches a window layer: ${chain}")
            endif()
        endif()

        set(files "")
        foreach(s IN LISTS sources)
            if(s MATCHES "\\$<")
                continue()
            endif()
            if(NOT IS_ABSOLUTE "${s}")
                set(s "${dir}/${s}")
            endif()
            if(EXISTS "${s}" AND NOT s MATCHES "^${CMAKE_BINARY_DIR}/")
                list(APPEND files "${s}")
            endif()
        endforeach()
        if(NOT files)
            continue()
        endif()
        list(JOIN files "\n" text)
        set(list_file ${CMAKE_BINARY_DIR}/layers/${target}-sources.txt)
        _pravik_write_if_changed(${list_file} "${text}\n")
        set(stamp ${CMAKE_BINARY_DIR}/layers/${target}.checked)
        set(depfile ${CMAKE_BINARY_DIR}/layers/${target}.d)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DTARGET=${target} -DLAYER=${layer} -DSOURCES_FILE=${list_file}
                    -DGUI_HEADERS=${PRAVIK_GUI_HEADER_LIST} -DSOURCE_ROOT=${CMAKE_SOURCE_DIR}
                    -DSTAMP=${stamp} -DDEPFILE=${depfile} -P ${PRAVIK_LAYER_SCRIPT}
            DEPENDS ${files} ${list_file} ${PRAVIK_GUI_HEADER_LIST} ${PRAVIK_LAYER_SCRIPT}
            DEPFILE ${depfile}
            COMMENT "Checking the includes of ${target} (${layer})"
            VERBATIM)
        add_custom_target(${target}_layer_check DEPENDS ${stamp})
        add_dependencies(${target} ${target}_layer_check)
    endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _pravik_check_layers)
