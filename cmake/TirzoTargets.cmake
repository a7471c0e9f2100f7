# Components glob their own folder so that new files need no edit of a shared list.
function(tirzo_library name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# One GoogleTest executable per test folder; every TEST becomes its own CTest case.
function(tirzo_test_suite name)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  # Tests name only the fields a case sets (designated initializers); g++ 12 would warn for the rest.
  target_compile_options(${name} PRIVATE -Wno-missing-field-initializers)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  set(env "TIRZO_SHARED_DIR=${PROJECT_SOURCE_DIR}/../shared")
  if(ARG_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()

# The allocator the application ships with (app/allocator_config.cpp), for the program and for
# the benchmarks that measure it. Sanitizer builds keep the C library's allocator, which the
# sanitizers replace; so do builds with TIRZO_JEMALLOC off (for heap profilers, or to compare).
function(tirzo_product_allocator target)
  if(NOT TIRZO_JEMALLOC OR TIRZO_TSAN OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    return()
  endif()
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/allocator_config.cpp)
  target_link_libraries(${target} PRIVATE PkgConfig::JEMALLOC)
endfunction()
