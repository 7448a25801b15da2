# Every build option lives here, with the combinations that cannot work together refused.
option(ZR_BUILD_TESTS "Build the test suite" ON)
option(ZR_BUILD_BENCH "Build the benchmarks" ON)
option(ZR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZR_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(ZR_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZR_FUZZ needs clang (CXX=clang++)")
endif()
if(ZR_SANITIZE AND ZR_BUILD_BENCH)
  message(STATUS "ZrCore: benchmarks are not built under the sanitizers")
  set(ZR_BUILD_BENCH OFF CACHE BOOL "" FORCE)
endif()

add_compile_options(-Wall -Wextra)
if(ZR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
