# kvz_add_library(name [SHARED] DIRS dir... [SOURCES generated...] LIBS ...)
# One library per folder: its sources are every .cpp and .h in the listed
# folders (relative to the calling CMakeLists.txt), except a program's main.cpp.
# SOURCES is only for files the build generates. The files compile in batches
# of eight, which shift as files come and go, so a file-local name had better
# not repeat one of another file of the folder: a helper two files share comes
# from a header, and constants that differ from file to file take a name or a
# namespace of their file. A library is one to six batches: a precompiled
# header costs as much to build as it saves them, or more.
function(kvz_add_library name)
  cmake_parse_arguments(A "SHARED" "" "DIRS;SOURCES;LIBS" ${ARGN})
  set(sources ${A_SOURCES})
  foreach(dir ${A_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND sources ${found})
  endforeach()
  if(A_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  kvz_mocs_in_batch(${name})
endfunction()

# AUTOMOC compiles a target's moc output as one more file, which parses its
# headers or loads the precompiled header once more (a second or two, even when
# there is nothing to moc). Included by a source of the target instead, it joins
# the last batch, where the headers are already read.
function(kvz_mocs_in_batch name)
  set(mocs ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp)
  set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_mocs.cpp)
  file(CONFIGURE OUTPUT ${include} CONTENT "#include \"${mocs}\"\n")
  target_sources(${name} PRIVATE ${include})
endfunction()

# kvz_add_test(name [GUI] LIBS ... [TIMEOUT s]): one GoogleTest executable per
# test folder, of every .cpp in it, registered with CTest. The main() creates a
# QCoreApplication, or a QApplication with GUI; tests run on the offscreen platform.
function(kvz_add_test name)
  cmake_parse_arguments(A "GUI" "TIMEOUT" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  if(A_GUI)
    target_link_libraries(${name} PRIVATE kvz_test_main_gui)
    target_precompile_headers(${name} REUSE_FROM kvz_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE kvz_test_main_core)
    target_precompile_headers(${name} REUSE_FROM kvz_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  kvz_mocs_in_batch(${name})
  # Test files compile in batches of eight: a quarter of the CPU time of one by one.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # GoogleTest's EXPECT macros are if/else statements: an unbraced one under an if
  # is what they are written for.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${name} PRIVATE -Wno-dangling-else)
  endif()
  # A batch includes its test files, so GCC takes a fixture in an anonymous
  # namespace for one in a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${A_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()
