# One static library per layout folder; sources are picked up by glob so that
# a new class file needs no edit here.
function(kev_add_layer name)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT _srcs)
        set(_srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${_srcs})
    # Headers are included by their path from the root ("engine/core/...").
    # A layer links only the layers under it; scripts/check-layers.sh (run
    # by the tests) refuses an include of a layer above.
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    kev_warnings_are_errors(${name})
endfunction()

# The test build (the one CI and the README's test command make) refuses any
# warning in the engine's and the game's own code and in their tests; the
# compiler reads third-party headers as system headers, so theirs never count.
# A release build only warns, so that a newer compiler cannot stop a player
# building the game.
function(kev_warnings_are_errors name)
    if(KEV_BUILD_TESTS)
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
