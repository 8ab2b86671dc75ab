# One static library per layer folder (cmake/Layers.cmake); sources are
# picked up by glob so that a new class file needs no edit here.
function(kev_add_layer name)
    file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT _folder IN_LIST KEV_LAYERS OR NOT KEV_LAYER_TARGET_${_folder} STREQUAL name)
        message(FATAL_ERROR "${_folder}: the library ${name} is no layer of cmake/Layers.cmake")
    endif()
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT _srcs)
        set(_srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${_srcs})
    kev_layer_include_root(${name} ${_folder})
    kev_warnings_are_errors(${name})
endfunction()

# Headers are included by their path from the top of the tree
# ("engine/core/KCRenderer.h"), but no layer sees the whole tree: its include
# root, a folder of the build, holds a link to its own folder alone. A
# library hands its root on to those that link it PUBLIC, so a layer sees
# its own folder and those of the layers it links, and an include of any
# other folder does not compile.
function(kev_layer_include_root name folder)
    string(REPLACE "/" "_" _id ${folder})
    set(_root ${CMAKE_BINARY_DIR}/include-roots/${_id})
    get_filename_component(_parent ${_root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${_root}/${folder} SYMBOLIC)
    target_include_directories(${name} PUBLIC ${_root})
endfunction()

# After every layer is defined: a layer links only the layers the table lets
# it use, and outside libraries; never another target of this tree (a test
# library, a tool), and its include path reaches into the tree only through
# the include roots.
function(kev_check_layer_links)
    set(_owner)
    foreach(_layer IN LISTS KEV_LAYERS)
        list(APPEND _owner ${KEV_LAYER_TARGET_${_layer}})
    endforeach()
    set(_errors)
    foreach(_layer IN LISTS KEV_LAYERS)
        set(_target ${KEV_LAYER_TARGET_${_layer}})
        if(NOT TARGET ${_target})
            continue()
        endif()
        set(_items)
        foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(_value ${_target} ${_property})
            if(_value)
                list(APPEND _items ${_value})
            endif()
        endforeach()
        foreach(_item IN LISTS _items)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _item "${_item}")
            if(NOT TARGET ${_item})
                continue()
            endif()
            list(FIND _owner ${_item} _index)
            if(_index GREATER_EQUAL 0)
                list(GET KEV_LAYERS ${_index} _used)
                if(NOT _used IN_LIST KEV_LAYER_USES_${_layer})
                    list(APPEND _errors "${_layer}: ${_target} links ${_item} (${_used}), a layer it may not use")
                endif()
            else()
                get_target_property(_imported ${_item} IMPORTED)
                if(NOT _imported)
                    list(APPEND _errors "${_layer}: ${_target} links ${_item}, a target of this tree that is no layer under it")
                endif()
            endif()
        endforeach()
        foreach(_property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
            get_target_property(_value ${_target} ${_property})
            foreach(_dir IN LISTS _value)
                string(FIND "${_dir}/" "${CMAKE_SOURCE_DIR}/" _in_tree)
                string(FIND "${_dir}/" "${CMAKE_BINARY_DIR}/include-roots/" _a_root)
                if(_in_tree EQUAL 0 AND NOT _a_root EQUAL 0)
                    list(APPEND _errors "${_layer}: ${_target} has ${_dir} on its include path; a layer sees the tree only through its include roots")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(_errors)
        list(JOIN _errors "\n  " _text)
        message(FATAL_ERROR "Layer links against cmake/Layers.cmake:\n  ${_text}")
    endif()
endfunction()

# With KEV_WARNINGS_AS_ERRORS (see CMakeLists.txt) any warning in the
# engine's and the game's own code and in their tests is an error; the
# compiler reads third-party headers as system headers, so theirs never count.
function(kev_warnings_are_errors name)
    if(KEV_WARNINGS_AS_ERRORS)
        target_compile_options(${name} PRIVATE -Werror)
    endif()
endfunction()

# One test executable per layout folder, run through CTest. Files listed
# after SERIAL go into a second executable whose tests run alone: they check
# real-time output (sound) that a fully loaded machine can delay.
function(kev_add_layer_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 _kev "" "" "SERIAL")
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(_serial)
    foreach(_file IN LISTS _kev_SERIAL)
        list(APPEND _serial ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
    endforeach()
    if(_serial)
        list(REMOVE_ITEM _srcs ${_serial})
    endif()
    if(_srcs)
        kev_add_test_executable(${name} FALSE "${_srcs}" ${_kev_UNPARSED_ARGUMENTS})
    endif()
    if(_serial)
        kev_add_test_executable(${name}_serial TRUE "${_serial}" ${_kev_UNPARSED_ARGUMENTS})
    endif()
endfunction()

function(kev_add_test_executable name serial srcs)
    add_executable(${name} ${srcs})
    kev_warnings_are_errors(${name})
    target_link_libraries(${name} PRIVATE ${ARGN} kev_test_support GTest::gtest)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES RUN_SERIAL ${serial})
endfunction()
