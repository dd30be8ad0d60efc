# Compiler settings shared by every target of the project.
add_library(trenazher_options INTERFACE)
target_compile_options(trenazher_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                   -Wno-sign-conversion)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 reports overlapping copies inside std::string's own operator+ (GCC bug 105329).
  target_compile_options(trenazher_options INTERFACE -Wno-restrict)
endif()
# The version header every target sees as "trenazher/version.h", made from the project's version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${PROJECT_BINARY_DIR}/generated/trenazher/version.h @ONLY)
target_include_directories(trenazher_options INTERFACE ${PROJECT_BINARY_DIR}/generated)
if(TRENAZHER_WERROR)
  target_compile_options(trenazher_options INTERFACE -Werror)
endif()
if(TRENAZHER_SANITIZE)
  target_compile_options(trenazher_options INTERFACE -fsanitize=address,undefined
                                                     -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(trenazher_options INTERFACE -fsanitize=address,undefined
                                                  -fno-sanitize-recover=all)
endif()

# trenazher_library(NAME SOURCES... [DEPENDS libs...])
# One small static library per folder; its headers are included as "folder/file.h" from the root.
function(trenazher_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC trenazher_options ${ARG_DEPENDS})
endfunction()

# trenazher_test(NAME SOURCES... [DEPENDS libs...])
# A GoogleTest program linking only the libraries it exercises.
function(trenazher_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE trenazher_options ${ARG_DEPENDS} GTest::gtest_main
                                        GTest::gmock)
  target_compile_definitions(${name} PRIVATE
                             TRENAZHER_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             TRENAZHER_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# trenazher_fuzz_target(NAME SOURCES... [DEPENDS libs...])
# A fuzz harness (LLVMFuzzerTestOneInput in SOURCES) over bytes. Every build gets a replay program
# that runs the harness over fuzz/NAME/corpus and fuzz/NAME/regress, registered with ctest; with
# TRENAZHER_FUZZ (clang only) the libFuzzer program fuzz_NAME is built too.
option(TRENAZHER_FUZZ "Build the libFuzzer programs (clang)" OFF)
if(TRENAZHER_FUZZ)
  # Coverage for the fuzzer in every library, not only in the harness.
  target_compile_options(trenazher_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
function(trenazher_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(fuzz_${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_include_directories(fuzz_${name}_replay PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fuzz_${name}_replay PRIVATE trenazher_options trenazher_platform_file
                                                    ${ARG_DEPENDS})
  add_test(NAME fuzz_replay.${name}
           COMMAND fuzz_${name}_replay ${PROJECT_SOURCE_DIR}/fuzz/${name}/corpus
                   ${PROJECT_SOURCE_DIR}/fuzz/${name}/regress)
  set_tests_properties(fuzz_replay.${name} PROPERTIES TIMEOUT 300)
  if(TRENAZHER_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(fuzz_${name} PRIVATE trenazher_options ${ARG_DEPENDS})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()
