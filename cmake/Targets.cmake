# What every target of the project compiles with. A precompiled header can only be shared under equal flags.
add_library(halvane_common INTERFACE)
target_include_directories(halvane_common INTERFACE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(halvane_common INTERFACE Boost::json fmt::fmt Threads::Threads)
# A worker may still be running while the process exits, so no static object of ours is ever destroyed.
target_compile_options(halvane_common INTERFACE -fno-c++-static-destructors)
target_compile_definitions(halvane_common INTERFACE BOOST_URL_DYN_LINK BOOST_URL_NO_LIB)

function(halvane_precompile name header)
  if(HALVANE_PRECOMPILE_HEADERS)
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE halvane_common ${ARGN})
    target_precompile_headers(${name} PRIVATE ${header})
  endif()
endfunction()

function(halvane_reuse_precompiled target from)
  if(HALVANE_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

halvane_precompile(halvane_precompiled ${PROJECT_SOURCE_DIR}/cmake/precompiled.h)

# halvane_module(<name> SOURCES <file>... [USES <target>...])
# One folder of the engine, as the static library halvane_<name>. All modules together make libhalvane.so.
function(halvane_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
  add_library(halvane_${name} STATIC ${arg_SOURCES})
  target_link_libraries(halvane_${name} PUBLIC halvane_common ${arg_USES})
  halvane_reuse_precompiled(halvane_${name} halvane_precompiled)
  set_property(GLOBAL APPEND PROPERTY HALVANE_MODULES halvane_${name})
endfunction()

# halvane_test(<name> LABEL <area> [REAL_MEDIA] SOURCES <file>... USES <target>...)
# The GoogleTest program <name>_test. Each of its cases runs as a CTest test, and so in a process of its own.
# Real media run on the real clock and must not be starved, so CTest runs fewer of those tests at once.
function(halvane_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "REAL_MEDIA" "LABEL" "SOURCES;USES")
  set(processors 1)
  if(arg_REAL_MEDIA)
    set(processors 2)
  endif()
  add_executable(${name}_test ${arg_SOURCES})
  target_link_libraries(${name}_test PRIVATE halvane_test_support GTest::gmock_main ${arg_USES})
  # The same flags as the precompiled header's, which an executable would otherwise not get.
  set_target_properties(${name}_test PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${name}_test PRIVATE -fPIC)
  halvane_reuse_precompiled(${name}_test halvane_test_precompiled)
  gtest_discover_tests(${name}_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS ${arg_LABEL} TIMEOUT 180 PROCESSORS ${processors})
endfunction()

# halvane_fuzzer(<name> LABEL <area> SOURCES <file>... USES <target>... CORPUS <folder>)
# The libFuzzer program <name>_fuzzer, and a test that replays its corpus.
function(halvane_fuzzer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL;CORPUS" "SOURCES;USES")
  if(HALVANE_SANITIZERS MATCHES thread)
    return()
  endif()
  add_executable(${name}_fuzzer ${arg_SOURCES})
  target_link_libraries(${name}_fuzzer PRIVATE ${arg_USES})
  target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
  target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
  add_test(NAME ${name}_fuzzer.corpus
           COMMAND ${name}_fuzzer -runs=0 -timeout=30 ${CMAKE_CURRENT_SOURCE_DIR}/${arg_CORPUS})
  set_tests_properties(${name}_fuzzer.corpus PROPERTIES LABELS ${arg_LABEL} TIMEOUT 180)
endfunction()
