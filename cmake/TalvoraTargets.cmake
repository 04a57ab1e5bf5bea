# One way to declare every target, so that all of them get the same standard, warnings,
# sanitizer and test wiring.
#
#   talvora_library(name [ENGINE] SOURCES a.cpp ... [LIBS dep ...] [PUBLIC_LIBS dep ...])
#   talvora_executable(name [ENGINE] SOURCES ... [LIBS ...])
#   talvora_test(name [ENGINE] SOURCES a_test.cpp ... [LIBS ...])
#   talvora_benchmark(name [ENGINE] SOURCES a_bench.cpp ... [LIBS ...])
#
# ENGINE marks code of talvora-motor: plain 32-bit IEEE arithmetic in source order, so no
# contraction into fused multiply-add and no silent promotion to double.

set(TALVORA_WARNINGS -Wall -Wextra)
set(TALVORA_ENGINE_FLAGS -ffp-contract=off -Wdouble-promotion -Werror=double-promotion)

function(_talvora_common target engine)
  target_compile_options(${target} PRIVATE ${TALVORA_WARNINGS})
  if(engine)
    target_compile_options(${target} PRIVATE ${TALVORA_ENGINE_FLAGS})
  endif()
  if(TALVORA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

function(talvora_library name)
  cmake_parse_arguments(A "ENGINE" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
  _talvora_common(${name} "${A_ENGINE}")
endfunction()

function(talvora_executable name)
  cmake_parse_arguments(A "ENGINE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  _talvora_common(${name} "${A_ENGINE}")
endfunction()

function(talvora_test name)
  cmake_parse_arguments(A "ENGINE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  _talvora_common(${name} "${A_ENGINE}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "TALVORA_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()

function(talvora_benchmark name)
  if(NOT TALVORA_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "ENGINE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  _talvora_common(${name} "${A_ENGINE}")
  set_property(GLOBAL APPEND PROPERTY TALVORA_BENCHMARKS ${name})
endfunction()
