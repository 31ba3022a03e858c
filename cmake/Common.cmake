# Build-wide flags and the helpers every component folder uses.

set(RK_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(RK_ROOT ${RK_ROOT} ABSOLUTE)

# Folder of the native build (test servers, tools) as seen from the win32 build.
set(RK_NATIVE_BIN "" CACHE PATH "Binary folder of the native build (servers used by the Windows tests)")

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Narrow literals are GBK bytes, as on the users' machines (sources are UTF-8). GB18030 encodes
  # every GBK character with the same bytes and, unlike GBK, also covers the few non-GBK characters
  # that the C++20 standard headers use (<chrono>'s "µs"), which would otherwise not compile.
  add_compile_options(-fexec-charset=GB18030)
endif()

option(RK_TESTS "Build the tests" ON)
option(RK_BENCHMARKS "Build the benchmark programs" ON)

if(WIN32)
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
  add_compile_options(-msse2 -mfpmath=sse)
  add_link_options(-static -static-libgcc -static-libstdc++)
elseif(RK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -O1)
  add_link_options(-fsanitize=address,undefined)
elseif(RK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

set(CTEST_TEST_TIMEOUT 120)

# rk_test(NAME SOURCES a.cpp ... LIBS x y [WIN32_ONLY|NATIVE_ONLY] [LABELS l ...]
#         [PROPERTIES k v ...])
# A GoogleTest program registered as one CTest test; under the win32 build it runs through Wine.
function(rk_test name)
  cmake_parse_arguments(T "WIN32_ONLY;NATIVE_ONLY" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  if(RK_FUZZ OR NOT RK_TESTS)
    return()
  endif()
  if(T_WIN32_ONLY AND NOT WIN32)
    return()
  endif()
  if(T_NATIVE_ONLY AND WIN32)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS "${T_LABELS}")
  if(T_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()

# rk_benchmark(NAME SOURCES ... LIBS ...): a Google Benchmark program (native builds with
# RK_BENCHMARKS on). CTest runs a short smoke pass (label "bench") that fails when a benchmark cannot
# measure. main() is tests/support/BenchMain.cpp: a run joins ./dev bench's results table through its
# label "<unit>; <anchor>; <goal>" and counters "ours" and "anchor" (conventions in that file).
# The timed runs come from the optimised tree build/bench (Release, no sanitizers, no tests); CI
# smoke-runs the ASan tree's programs, which cost only their links there (the optimised tree takes
# about 30 s of 8 cores to build from scratch, more than the smoke runs it would speed up).
function(rk_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR RK_FUZZ OR NOT RK_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES} ${RK_ROOT}/tests/support/BenchMain.cpp)
  target_include_directories(${name} PRIVATE ${RK_ROOT})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  add_test(NAME ${name}_smoke COMMAND ${name} --benchmark_min_time=0.01)
  set_tests_properties(${name}_smoke PROPERTIES TIMEOUT 300 LABELS bench)
endfunction()

# rk_win_benchmark(NAME SOURCES ... LIBS ...): a self-timed Windows benchmark program (win32 build):
# it prints its results rows as tests/support/BenchResult.h's ResultLine does, exits non-zero when it
# cannot measure and takes --smoke for the short run CTest makes of it under Wine; ./dev bench runs
# it in full. RK_SOURCE_ROOT is the source tree as a Windows path ("Z:/...", forward slashes).
function(rk_win_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${RK_ROOT})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  target_compile_definitions(${name} PRIVATE RK_SOURCE_ROOT="Z:${RK_ROOT}")
  add_test(NAME ${name}_smoke COMMAND ${name} --smoke)
  set_tests_properties(${name}_smoke PROPERTIES TIMEOUT 300 LABELS bench)
endfunction()

# rk_fuzzer(NAME SOURCES ... LIBS ... [CORPUS dir]): fuzz build only; CTest runs it briefly, from
# its seeds and, when ./dev fuzz has run, from the corpus kept in ${RK_FUZZ_CORPUS}/<name> (read
# only: what CTest's short run finds stays in the build's <name>_corpus).
function(rk_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT RK_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(args -max_total_time=${RK_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  set(kept ${RK_FUZZ_CORPUS}/${name})
  file(MAKE_DIRECTORY ${work} ${kept})
  add_test(NAME ${name} COMMAND ${name} ${args} ${work} ${kept} ${F_CORPUS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
endfunction()
set(RK_FUZZ_SECONDS 15 CACHE STRING "Seconds each fuzz target runs under CTest")
get_filename_component(rk_default_corpus ${CMAKE_BINARY_DIR}/../fuzz-corpus ABSOLUTE)
set(RK_FUZZ_CORPUS ${rk_default_corpus} CACHE PATH "Corpora kept by ./dev fuzz, one folder per target")

# rk_component(NAME <name> [CORE_LIBS ...] [WIN_LIBS ...] [TEST_LIBS ...] [SYSTEM_LIBS ...])
# The folder convention shared by every component, so that adding a file never means editing a list:
#   <dir>/*.cpp               -> static library <name>_core (portable; native, fuzz and win32 builds)
#   <dir>/win/*.cpp           -> static library <name>_win  (win32 build only; links <name>_core)
#   <dir>/tests/*_test.cpp    -> test program <name>_tests  (both builds)
#   <dir>/tests/win/*_test.cpp-> test program <name>_win_tests (win32 build, under Wine)
#   <dir>/bench/*_bench.cpp   -> one benchmark program each (native; see rk_benchmark)
#   <dir>/bench/win/*_bench.cpp -> one self-timed Windows benchmark program each (win32 build; links
#                                <name>_win; see rk_win_benchmark)
#   <dir>/fuzz/fuzz_*.cpp     -> one libFuzzer target each (fuzz build); corpus seeds in fuzz/<target>/,
#                                more seed files in fuzz/<target>.seeds (globs from <dir>, see ./dev fuzz)
# The include root is the repository root: #include "shared/PacketHeader.h".
function(rk_component)
  cmake_parse_arguments(C "" "NAME" "CORE_LIBS;WIN_LIBS;TEST_LIBS;SYSTEM_LIBS;WIN_SYSTEM_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB core_src CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(core_src)
    add_library(${C_NAME}_core STATIC ${core_src})
    target_include_directories(${C_NAME}_core PUBLIC ${RK_ROOT})
    target_link_libraries(${C_NAME}_core PUBLIC ${C_CORE_LIBS} ${C_SYSTEM_LIBS})
  else()
    add_library(${C_NAME}_core INTERFACE)
    target_include_directories(${C_NAME}_core INTERFACE ${RK_ROOT})
    target_link_libraries(${C_NAME}_core INTERFACE ${C_CORE_LIBS} ${C_SYSTEM_LIBS})
  endif()
  if(WIN32)
    file(GLOB win_src CONFIGURE_DEPENDS ${dir}/win/*.cpp)
    if(win_src)
      add_library(${C_NAME}_win STATIC ${win_src})
      target_link_libraries(${C_NAME}_win PUBLIC ${C_NAME}_core ${C_WIN_LIBS} ${C_WIN_SYSTEM_LIBS})
    endif()
  endif()
  file(GLOB test_src CONFIGURE_DEPENDS ${dir}/tests/*_test.cpp ${dir}/tests/*_support.cpp)
  if(test_src)
    rk_test(${C_NAME}_tests SOURCES ${test_src} LIBS ${C_NAME}_core ${C_TEST_LIBS})
  endif()
  if(WIN32)
    file(GLOB wtest_src CONFIGURE_DEPENDS ${dir}/tests/win/*_test.cpp ${dir}/tests/win/*_support.cpp)
    if(wtest_src)
      rk_test(${C_NAME}_win_tests WIN32_ONLY SOURCES ${wtest_src} LIBS ${C_NAME}_win ${C_TEST_LIBS})
    endif()
  endif()
  file(GLOB bench_src CONFIGURE_DEPENDS ${dir}/bench/*_bench.cpp)
  foreach(src ${bench_src})
    get_filename_component(b ${src} NAME_WE)
    rk_benchmark(${b} SOURCES ${src} LIBS ${C_NAME}_core ${C_TEST_LIBS})
  endforeach()
  if(WIN32 AND TARGET ${C_NAME}_win)
    file(GLOB wbench_src CONFIGURE_DEPENDS ${dir}/bench/win/*_bench.cpp)
    foreach(src ${wbench_src})
      get_filename_component(b ${src} NAME_WE)
      rk_win_benchmark(${b} SOURCES ${src} LIBS ${C_NAME}_win)
    endforeach()
  endif()
  file(GLOB fuzz_src CONFIGURE_DEPENDS ${dir}/fuzz/fuzz_*.cpp)
  foreach(src ${fuzz_src})
    get_filename_component(f ${src} NAME_WE)
    if(IS_DIRECTORY ${dir}/fuzz/${f})
      rk_fuzzer(${f} SOURCES ${src} LIBS ${C_NAME}_core CORPUS ${dir}/fuzz/${f})
    else()
      rk_fuzzer(${f} SOURCES ${src} LIBS ${C_NAME}_core)
    endif()
  endforeach()
endfunction()

# rk_server(NAME <fixture> PROGRAM <name under tools/> [ARGS ...])
# A native test server run as a CTest fixture: <fixture>_start launches it in the background (it must
# accept "--port 0 --port-file FILE" and write its listening port to FILE), <fixture>_stop ends it by
# pid. Tests that need it: rk_test(... PROPERTIES FIXTURES_REQUIRED <fixture>) and rk_server_env(<test>
# <fixture>), which hands them the port file's path as RK_<FIXTURE>_PORT_FILE (a Z:\ path under Wine);
# tests/support/ServerPort.h reads it. The win32 build takes the server from the native build.
function(rk_server)
  cmake_parse_arguments(S "" "NAME;PROGRAM" "ARGS" ${ARGN})
  if(RK_FUZZ OR NOT RK_TESTS)
    return()
  endif()
  if(WIN32)
    if(NOT RK_NATIVE_BIN)
      message(FATAL_ERROR "the win32 build needs -DRK_NATIVE_BIN=<native build folder> for its test servers")
    endif()
    set(prog ${RK_NATIVE_BIN}/tools/${S_PROGRAM}/${S_PROGRAM})
  else()
    set(prog $<TARGET_FILE:${S_PROGRAM}>)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/servers/${S_NAME})
  add_test(NAME ${S_NAME}_start COMMAND ${RK_ROOT}/tools/serverctl start ${dir} ${prog} ${S_ARGS})
  add_test(NAME ${S_NAME}_stop COMMAND ${RK_ROOT}/tools/serverctl stop ${dir})
  set_tests_properties(${S_NAME}_start PROPERTIES FIXTURES_SETUP ${S_NAME} TIMEOUT 30)
  set_tests_properties(${S_NAME}_stop PROPERTIES FIXTURES_CLEANUP ${S_NAME} TIMEOUT 30)
  set_property(GLOBAL PROPERTY RK_SERVER_DIR_${S_NAME} ${dir})
endfunction()

function(rk_server_env test fixture)
  if(NOT TEST ${test})
    return()  # a tree built without tests
  endif()
  get_property(dir GLOBAL PROPERTY RK_SERVER_DIR_${fixture})
  if(NOT dir)
    message(FATAL_ERROR "rk_server_env: unknown server fixture ${fixture}")
  endif()
  set(file ${dir}/port)
  if(WIN32)
    string(REPLACE "/" "\\" file "Z:${file}")
  endif()
  string(TOUPPER ${fixture} up)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "RK_${up}_PORT_FILE=${file}")
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${fixture})
endfunction()
