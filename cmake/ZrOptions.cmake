# Every build option lives here, with the combinations that cannot work together refused.
option(ZR_BUILD_TESTS "Build the test suite" ON)
option(ZR_BUILD_BENCH "Build the benchmarks" ON)
option(ZR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZR_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(ZR_TSAN "Build with ThreadSanitizer (for the threaded network tests)" OFF)
# The Lua stack-balance guards abort on a mismatch; on wherever the tests are built, whatever
# the build type (RelWithDebInfo defines NDEBUG, so they cannot hang on assert).
if(ZR_BUILD_TESTS OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  set(zr_stack_guards_default ON)
else()
  set(zr_stack_guards_default OFF)
endif()
option(ZR_LUA_STACK_GUARDS "Check the Lua stack balance of every script-host operation"
  ${zr_stack_guards_default})

if(ZR_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZR_FUZZ needs clang (CXX=clang++)")
endif()
if(ZR_TSAN AND (ZR_SANITIZE OR ZR_FUZZ))
  message(FATAL_ERROR "ZR_TSAN cannot be combined with ZR_SANITIZE or ZR_FUZZ")
endif()
if((ZR_SANITIZE OR ZR_TSAN) AND ZR_BUILD_BENCH)
  message(STATUS "ZrCore: benchmarks are not built under the sanitizers")
  set(ZR_BUILD_BENCH OFF CACHE BOOL "" FORCE)
endif()

# The built programs that tests and benchmarks start (tests/support/ProgramRun.cpp) run through
# the emulator of a cross build, as ctest runs the tests: its command line as the elements of a
# C++ list of strings.
set(zr_emulator_words "")
foreach(word ${CMAKE_CROSSCOMPILING_EMULATOR})
  string(APPEND zr_emulator_words "\"${word}\",")
endforeach()
set(ZR_TEST_EMULATOR_DEFINITION "ZR_TEST_EMULATOR=${zr_emulator_words}")

add_compile_options(-Wall -Wextra)
if(ZR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZR_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
