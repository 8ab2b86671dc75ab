# The layer check's own test: in a throw-away copy of the tree, each planted
# violation must make scripts/check-layers.sh fail and name the file at
# fault; where the build can say it too, the planted file must not compile
# with the include path of its layer's library (the real one of this build),
# and a planted upward link must make configuring the copy fail. The copy as
# it is passes the check, configures, and an allowed include compiles with
# the same include path, so that each failure is the planted case's own.
#
#   cmake -DKEV_TREE=<source> -DKEV_BUILD=<build> -DKEV_CXX=<compiler>
#         -DKEV_GENERATOR=<generator> -P tests/layers/LayerCheckTest.cmake
cmake_minimum_required(VERSION 3.25)

foreach(_required KEV_TREE KEV_BUILD KEV_CXX KEV_GENERATOR)
    if(NOT ${_required})
        message(FATAL_ERROR "${_required} is not given")
    endif()
endforeach()

set(_work "${KEV_BUILD}/layer-check-test")
set(_tree "${_work}/tree")
file(REMOVE_RECURSE "${_work}")
file(MAKE_DIRECTORY "${_tree}")
# What the check and a configure read (the data is not needed for either).
foreach(_entry CMakeLists.txt cmake scripts engine game app tools tests fuzz)
    file(COPY "${KEV_TREE}/${_entry}" DESTINATION "${_tree}")
endforeach()

set(_failures)
macro(fail text)
    list(APPEND _failures "${text}")
    message(NOTICE "FAILED: ${text}")
endmacro()
# Says what was refused, or fails with what got through.
function(expect_refused refused what got_through)
    if(${refused})
        message(STATUS "${what}")
    else()
        fail("${got_through}")
        set(_failures "${_failures}" PARENT_SCOPE)
    endif()
endfunction()

# Splits a "a|b|c" entry of the tables below into the named variables.
function(fields entry)
    string(REPLACE "|" ";" _fields "${entry}")
    set(_i 0)
    foreach(_variable ${ARGN})
        list(GET _fields ${_i} _value)
        set(${_variable} "${_value}" PARENT_SCOPE)
        math(EXPR _i "${_i} + 1")
    endforeach()
endfunction()

function(run_check result output)
    execute_process(COMMAND sh "${_tree}/scripts/check-layers.sh" "${_tree}"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    set(${result} ${_rc} PARENT_SCOPE)
    set(${output} "${_out}${_err}" PARENT_SCOPE)
endfunction()

# Compiles one file with the include path of a layer's library in this build.
function(compile_with layer file result output)
    string(REPLACE "/" "_" _id "${layer}")
    file(STRINGS "${KEV_BUILD}/layer-flags/${_id}.txt" _dirs)
    set(_flags)
    foreach(_dir IN LISTS _dirs)
        if(_dir)
            list(APPEND _flags "-I${_dir}")
        endif()
    endforeach()
    execute_process(COMMAND "${KEV_CXX}" -std=c++20 -fsyntax-only -w ${_flags} "${file}"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    set(${result} ${_rc} PARENT_SCOPE)
    set(${output} "${_out}${_err}" PARENT_SCOPE)
endfunction()

function(configure_copy result output)
    file(REMOVE_RECURSE "${_work}/build")
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${_tree}" -B "${_work}/build" -G "${KEV_GENERATOR}"
                            -DKEV_BUILD_TESTS=OFF
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    set(${result} ${_rc} PARENT_SCOPE)
    set(${output} "${_out}${_err}" PARENT_SCOPE)
endfunction()

# ---- the copy as it is -----------------------------------------------------------------

run_check(_rc _out)
if(NOT _rc EQUAL 0)
    fail("the unplanted copy fails the check:\n${_out}")
endif()
file(WRITE "${_tree}/engine/core/PlantedAllowed.cpp" "#include <engine/base/KCClock.h>\n#include \"engine/core/KCRenderer.h\"\n")
compile_with(engine/core "${_tree}/engine/core/PlantedAllowed.cpp" _rc _out)
if(NOT _rc EQUAL 0)
    fail("an allowed include does not compile with engine/core's include path:\n${_out}")
endif()
file(REMOVE "${_tree}/engine/core/PlantedAllowed.cpp")
configure_copy(_rc _out)
if(NOT _rc EQUAL 0)
    fail("the unplanted copy does not configure:\n${_out}")
endif()

# ---- planted includes --------------------------------------------------------------------
# Each case: the layer, the planted file (relative to the layer's folder), its
# text, and whether the compiler must refuse it too (COMPILE) or only the
# check can (CHECK: a relative include or a header the build does not see).

set(_cases
    "engine/core|PlantedAngle.cpp|#include <game/core/gcGame.h>|COMPILE"
    "engine/core|PlantedQuoted.cpp|#include \"game/core/gcGame.h\"|COMPILE"
    "engine/core|PlantedRelative.cpp|#include \"../kit/KCPacks.h\"|CHECK"
    "game/play|PlantedRelativeUp.cpp|#include \"../core/gcGame.h\"|CHECK"
    "engine/core|PlantedOutOfTree.cpp|#include \"../../tests/support/TempDir.h\"|CHECK"
    "engine/ui|PlantedInline.inl|#include \"engine/kit/KCPacks.h\"|CHECK"
    "engine/core|PlantedHeader.h|#include <game/screens/gcStartup.h>|CHECK"
    "engine/base|PlantedTests.cpp|#include \"tests/support/TempDir.h\"|COMPILE"
    "game/core|PlantedTools.cpp|#include \"tools/assetgen/Canvas.h\"|COMPILE"
    "game/screens|PlantedTestsAngle.cpp|#include <tests/game/core/GameRig.h>|COMPILE"
    "engine/core|PlantedEpoxy.cpp|#include <epoxy/gl.h>|CHECK"
    "game/core|PlantedSdl.cpp|#include <SDL.h>|COMPILE"
    "game/play|PlantedGl.h|#include <GL/gl.h>|CHECK"
    "engine/kit|PlantedAl.cpp|#   include <AL/al.h>|CHECK"
    "game/core|PlantedPlatform.cpp|#include \"engine/platform/KCMainWindow.h\"|COMPILE")

foreach(_case IN LISTS _cases)
    fields("${_case}" _layer _name _line _kind)
    set(_file "${_tree}/${_layer}/${_name}")
    file(WRITE "${_file}" "// planted\n${_line}\n")
    run_check(_rc _out)
    string(FIND "${_out}" "${_layer}/${_name}" _named)
    set(_refused FALSE)
    if(NOT _rc EQUAL 0 AND _named GREATER_EQUAL 0)
        set(_refused TRUE)
    endif()
    expect_refused(_refused "check refuses ${_layer}/${_name}: ${_line}"
                   "${_layer}/${_name} (${_line}) is not refused by the check, which says:\n${_out}")
    if(_kind STREQUAL "COMPILE")
        compile_with(${_layer} "${_file}" _rc _out)
        set(_refused FALSE)
        if(NOT _rc EQUAL 0)
            set(_refused TRUE)
        endif()
        expect_refused(_refused "compiler refuses ${_layer}/${_name}: ${_line}"
                       "${_layer}/${_name} (${_line}) compiles with ${_layer}'s include path")
    endif()
    file(REMOVE "${_file}")
endforeach()

# ---- planted links -----------------------------------------------------------------------
# Each: the CMake file, what is written into it (at the end, or at the start
# for a directory-wide setting, which reaches only targets made after it),
# and the text that the check's and the configure's refusals name. The check
# sees each alone; one configure sees them all, and must name each.

set(_links
    "engine/core/CMakeLists.txt|target_link_libraries(kev_core PUBLIC game_core)|kev_core links game_core|APPEND"
    "game/play/CMakeLists.txt|target_link_libraries(game_play PRIVATE\n    game_screens)|game_play links game_screens|APPEND"
    "engine/ui/CMakeLists.txt|target_link_libraries(kev_ui INTERFACE kev_kit)|kev_ui links kev_kit|APPEND"
    "engine/kit/CMakeLists.txt|include_directories(\${CMAKE_SOURCE_DIR})|kev_kit has|PREPEND")

function(plant_link link)
    fields("${link}" _cmake _text _named_text _where)
    file(READ "${_tree}/${_cmake}" _saved)
    if(_where STREQUAL "PREPEND")
        file(WRITE "${_tree}/${_cmake}" "${_text}\n${_saved}")
    else()
        file(APPEND "${_tree}/${_cmake}" "${_text}\n")
    endif()
endfunction()

set(_saved_files)
foreach(_link IN LISTS _links)
    fields("${_link}" _cmake _text)
    file(READ "${_tree}/${_cmake}" _saved)
    plant_link("${_link}")
    run_check(_rc _out)
    string(FIND "${_out}" "${_cmake}" _named)
    set(_refused FALSE)
    if(NOT _rc EQUAL 0 AND _named GREATER_EQUAL 0)
        set(_refused TRUE)
    endif()
    expect_refused(_refused "check refuses ${_cmake}: ${_text}"
                   "${_cmake} with ${_text}: the check does not refuse it:\n${_out}")
    file(WRITE "${_tree}/${_cmake}" "${_saved}")
endforeach()

foreach(_link IN LISTS _links)
    plant_link("${_link}")
endforeach()
configure_copy(_rc _configured)
if(_rc EQUAL 0)
    fail("configuring the copy with the planted links succeeds")
endif()
foreach(_link IN LISTS _links)
    fields("${_link}" _cmake _text _named_text)
    string(FIND "${_configured}" "${_named_text}" _named)
    set(_refused FALSE)
    if(_named GREATER_EQUAL 0)
        set(_refused TRUE)
    endif()
    expect_refused(_refused "configure refuses ${_cmake}: ${_text}"
                   "${_cmake} with ${_text}: configuring the copy does not refuse it:\n${_configured}")
endforeach()

if(_failures)
    list(LENGTH _failures _count)
    message(FATAL_ERROR "${_count} planted case(s) got through")
endif()
file(REMOVE_RECURSE "${_work}")
message(STATUS "every planted case is refused")
