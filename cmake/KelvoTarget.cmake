# Shared compile settings for every target of the project.
add_library(kelvo_options INTERFACE)
target_compile_options(kelvo_options INTERFACE -Wall -Wextra)
target_compile_definitions(kelvo_options INTERFACE GLM_FORCE_XYZW_ONLY=1 GLM_ENABLE_EXPERIMENTAL=1)
if(KELVO_SANITIZE)
    target_compile_options(kelvo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
    target_link_options(kelvo_options INTERFACE -fsanitize=address,undefined)
endif()

# kelvo_library(NAME folder-target SOURCES ... DEPS ...)
function(kelvo_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC kelvo_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kelvo_test(NAME SOURCES ... DEPS ...): one GoogleTest program, discovered by ctest.
function(kelvo_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kelvo_options ${ARG_DEPS} kelvo_test_support GTest::gtest_main
                                          GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "KELVO_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()
