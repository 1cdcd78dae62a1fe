# Build helpers shared by every layer.
#
# Libraries are shared objects linked with --no-undefined: a library that calls into a layer it
# does not link against fails to link, which keeps the layer arrows honest. Being shared also
# keeps each component's static registration alive without whole-archive tricks.

include(GoogleTest)

# Game libraries (game_*) also join the global LONGSHOT_GAME_LIBRARIES, which the game
# executable links whole: a new game folder needs no second list.
function(longshot_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(longshot_${name} SHARED ${ARG_SOURCES})
  target_link_libraries(longshot_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  # A fuzz build leaves the coverage hooks to the fuzzer linked into each program.
  if(NOT LONGSHOT_FUZZ)
    target_link_options(longshot_${name} PRIVATE -Wl,--no-undefined)
  endif()
  if(name MATCHES "^game_")
    set_property(GLOBAL APPEND PROPERTY LONGSHOT_GAME_LIBRARIES longshot_${name})
  endif()
endfunction()

function(longshot_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
endfunction()

# One GoogleTest executable; every test in it carries the given CTest label.
function(longshot_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS;ENV" ${ARGN})
  longshot_executable(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE LONGSHOT_ASSETS_DIR="${LONGSHOT_ASSETS_DIR}")
  set(env ${ARG_ENV} "LONGSHOT_ASSETS=${LONGSHOT_ASSETS_DIR}" "LONGSHOT_GENERATED_ASSETS=${CMAKE_BINARY_DIR}/assets")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    DISCOVERY_MODE PRE_TEST
    TEST_LIST ${name}_TESTS
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 600)
  # Discovery splits list-valued properties into words, which keeps only the first variable of
  # an ENVIRONMENT list; the whole list is set on the discovered tests after they are added.
  set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake")
  file(WRITE "${env_file}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
endfunction()

# Adds the subdirectories of the current folder that hold a CMakeLists.txt, in the given order.
function(longshot_add_present)
  foreach(dir ${ARGN})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
