# Every program of ours depends on this target, so a logic library that uses Qt Widgets fails
# the build of any program, not only of a test.
add_custom_target(incubator_boundary_checks)

# incubator_add_subsystem(NAME
#     LOGIC files... [LOGIC_LINKS libraries...]
#     [WIDGETS files... [WIDGETS_LINKS libraries...]])
#
# Gives a subsystem folder its logic library NAME (never Qt Widgets) and, with WIDGETS, the
# library NAME_widgets on top of it. The logic library is linked whole into a small program that
# does not link Qt Widgets: a widget used in a logic file leaves that program with undefined
# symbols.
function(incubator_add_subsystem name)
    cmake_parse_arguments(ARG "" "" "LOGIC;LOGIC_LINKS;WIDGETS;WIDGETS_LINKS" ${ARGN})

    # A Widgets link would satisfy the program below, so it is refused by name.
    foreach(link IN LISTS ARG_LOGIC_LINKS)
        if(link MATCHES "^Qt[0-9]*::Widgets$|_widgets$")
            message(FATAL_ERROR "${name}: the logic library may not link ${link}")
        endif()
    endforeach()

    add_library(${name} STATIC ${ARG_LOGIC})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LOGIC_LINKS})

    add_executable(${name}_without_widgets ${PROJECT_SOURCE_DIR}/cmake/without_widgets.cpp)
    target_link_libraries(${name}_without_widgets PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    add_dependencies(incubator_boundary_checks ${name}_without_widgets)

    if(ARG_WIDGETS)
        add_library(${name}_widgets STATIC ${ARG_WIDGETS})
        target_link_libraries(${name}_widgets PUBLIC ${name} Qt6::Widgets ${ARG_WIDGETS_LINKS})
    endif()
endfunction()

# incubator_add_program(NAME files...): an executable of ours, built after the boundary checks.
function(incubator_add_program name)
    add_executable(${name} ${ARGN})
    add_dependencies(${name} incubator_boundary_checks)
endfunction()
