# Shared helpers for the folder CMake files.

set(FERRYMARK_WARNINGS -Wall -Wextra)

# A library made of every .cpp directly in the calling folder (and in the extra
# folders given), so that adding a class never means editing a shared list.
#
# Each library shows only its own headers: they are linked into a tree of the library's own
# (build/include/<name>/<folder>/<header>), so "db/DBHelper.h" is found from every library that
# links fm_db and from no other. An include that runs up a layer, or into a library not linked,
# fails to build.
function(ferrymark_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINK" ${ARGN})
  set(folders .)
  list(APPEND folders ${ARG_DIRS})
  set(globs)
  set(include_root ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${include_root})
  file(RELATIVE_PATH own ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(dir IN LISTS folders)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
      get_filename_component(parent ${include_root}/${path} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${header} ${include_root}/${path} SYMBOLIC)
    endforeach()
  endforeach()
  file(MAKE_DIRECTORY ${include_root})
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${include_root})
    target_compile_options(${name} PRIVATE ${FERRYMARK_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  else()
    # A layer whose classes have not arrived yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_root})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# add_subdirectory for every direct subfolder of DIR that has a CMakeLists.txt.
function(ferrymark_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A GoogleTest executable registered with CTest under a label.
function(ferrymark_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LINK;FIXTURES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${FERRYMARK_WARNINGS})
  # A test that brings its own main (TestMain.cpp) links gtest without gtest_main.
  if(ARG_SOURCES MATCHES "TestMain.cpp")
    target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set(fixture_properties)
  if(ARG_FIXTURES)
    # Tests of the shared servers run one at a time: each test is a process of its own that sets
    # up its tables, and two of them must not drop and create the same table at once.
    set(fixture_properties FIXTURES_REQUIRED "${ARG_FIXTURES}" RESOURCE_LOCK test-servers)
  endif()
  # Test discovery splits a list-valued ENVIRONMENT property into separate arguments and keeps
  # only the first variable, so the variables are set by running each test through env.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR /usr/bin/env QT_QPA_PLATFORM=offscreen
    XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-home/.config XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-home/.local/share
    XDG_STATE_HOME=${PROJECT_BINARY_DIR}/test-home/.local/state
    FERRYMARK_SOURCE_DIR=${PROJECT_SOURCE_DIR} FERRYMARK_BINARY_DIR=${PROJECT_BINARY_DIR})
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT} ${fixture_properties}
    DISCOVERY_TIMEOUT 60)
endfunction()

# Sets out to ON when fuzzers can be built: FERRYMARK_FUZZ is ON, or AUTO and a clang++ that
# links libFuzzer programs is found (checked once per build folder).
function(ferrymark_fuzz_enabled out)
  set(enabled OFF)
  if(FERRYMARK_FUZZ STREQUAL "AUTO" OR FERRYMARK_FUZZ)
    find_program(FERRYMARK_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
    if(FERRYMARK_CLANGXX AND NOT DEFINED CACHE{FERRYMARK_LIBFUZZER_WORKS})
      set(probe ${CMAKE_BINARY_DIR}/libfuzzer-probe.cpp)
      file(WRITE ${probe} "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t *, std::size_t) { return 0; }\n")
      execute_process(COMMAND ${FERRYMARK_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe} -o ${probe}.out
                      RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
      if(probe_result EQUAL 0)
        set(FERRYMARK_LIBFUZZER_WORKS ON CACHE INTERNAL "clang++ links libFuzzer programs")
      else()
        set(FERRYMARK_LIBFUZZER_WORKS OFF CACHE INTERNAL "clang++ links libFuzzer programs")
      endif()
    endif()
    if(FERRYMARK_CLANGXX AND FERRYMARK_LIBFUZZER_WORKS)
      set(enabled ON)
    elseif(NOT FERRYMARK_FUZZ STREQUAL "AUTO")
      message(FATAL_ERROR "FERRYMARK_FUZZ is on but no clang++ that links libFuzzer programs was found")
    endif()
  endif()
  set(${out} ${enabled} PARENT_SCOPE)
endfunction()
