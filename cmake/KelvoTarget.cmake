# Shared compile settings for every target of the project.
add_library(kelvo_options INTERFACE)
target_compile_options(kelvo_options INTERFACE -Wall -Wextra)
target_compile_definitions(kelvo_options INTERFACE GLM_FORCE_XYZW_ONLY=1 GLM_ENABLE_EXPERIMENTAL=1)
if(KELVO_FUZZ)
    # Coverage for libFuzzer on every library the targets link; the targets add the fuzzer's main.
    # clang 14 cannot emit the function-type check in coroutines, so that one check is left out.
    target_compile_options(kelvo_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-sanitize=function -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
    target_link_options(kelvo_options INTERFACE -fsanitize=address,undefined)
elseif(KELVO_SANITIZE)
    target_compile_options(kelvo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
    target_link_options(kelvo_options INTERFACE -fsanitize=address,undefined)
endif()

# kelvo_library(NAME folder-target SOURCES ... DEPS ...)
function(kelvo_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    if(ARG_SOURCES)
        add_library(${name} STATIC ${ARG_SOURCES})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC kelvo_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE kelvo_options ${ARG_DEPS})
    endif()
endfunction()

# kelvo_folder_library(NAME DEPS ...): a library of every .cpp in the calling folder.
function(kelvo_folder_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    kelvo_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
endfunction()

# kelvo_folder_test(NAME DEPS ...): one test program of every .cpp in the calling folder.
function(kelvo_folder_test name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        kelvo_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
    endif()
endfunction()

# kelvo_test(NAME SOURCES ... DEPS ...): one GoogleTest program, discovered by ctest.
function(kelvo_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kelvo_options ${ARG_DEPS} kelvo_test_support GTest::gtest_main
                                          GTest::gmock)
    # Saves of tests that name no data folder land in the build tree, never in the user's own.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "KELVO_ASSETS=${PROJECT_SOURCE_DIR}/assets"
                                    ENVIRONMENT_MODIFICATION "XDG_DATA_HOME=set:${CMAKE_BINARY_DIR}/test-data")
endfunction()
