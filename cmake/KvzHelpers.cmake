# kvz_add_library(name [SHARED] SOURCES ... LIBS ... [PCH headers...])
function(kvz_add_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;LIBS;PCH" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(A_PCH)
    target_precompile_headers(${name} PRIVATE ${A_PCH})
  endif()
endfunction()

# kvz_add_test(name [GUI] SOURCES ... LIBS ... [TIMEOUT s]): one GoogleTest
# executable per area, registered with CTest. The main() creates a
# QCoreApplication, or a QApplication with GUI; tests run on the offscreen platform.
function(kvz_add_test name)
  cmake_parse_arguments(A "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  if(A_GUI)
    target_link_libraries(${name} PRIVATE kvz_test_main_gui)
    target_precompile_headers(${name} REUSE_FROM kvz_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE kvz_test_main_core)
    target_precompile_headers(${name} REUSE_FROM kvz_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  # GoogleTest's EXPECT macros are if/else statements: an unbraced one under an if
  # is what they are written for.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${name} PRIVATE -Wno-dangling-else)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${A_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()
