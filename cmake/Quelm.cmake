# quelm_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest executable; its tests are discovered into CTest.
function(quelm_test name)
  cmake_parse_arguments(QT "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${QT_SOURCES})
  target_link_libraries(${name} PRIVATE ${QT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set(props "")
  if(QT_LABELS)
    list(APPEND props LABELS "${QT_LABELS}")
  endif()
  if(QT_PROPERTIES)
    list(APPEND props ${QT_PROPERTIES})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# quelm_library(<name> [STATIC|SHARED] SOURCES <files...> LIBS <targets...>)
function(quelm_library name)
  cmake_parse_arguments(QL "STATIC;SHARED" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  set(kind STATIC)
  if(QL_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${QL_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${QL_LIBS} PRIVATE ${QL_PRIVATE_LIBS})
endfunction()

# quelm_plugin_library(<name> SOURCES <files...> LIBS <targets...> [PRIVATE_LIBS <targets...>])
# A static library of the plug-in (framework, registry, printing): built as
# quelm_library, and listed in the global property QUELM_PLUGIN_ARCHIVES,
# whose archives go whole into libquelm_plugin.so (bridge/CMakeLists.txt) in
# the order they were added: the order of QUELM_DIRS, so that the units
# initialise after those they build on.
function(quelm_plugin_library name)
  quelm_library(${name} STATIC ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QUELM_PLUGIN_ARCHIVES ${name})
endfunction()

# quelm_db_test(<name> SOURCES <files...> LIBS <targets...> [LABELS ...] [PROPERTIES ...])
# A test that uses the host database stand-in: links the test_hostdb helper
# (tests/support/test_hostdb.h) and requires the CTest fixture that starts
# the run's one PostgreSQL cluster.
function(quelm_db_test name)
  cmake_parse_arguments(QDT "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  quelm_test(${name} SOURCES ${QDT_SOURCES} LIBS ${QDT_LIBS} test_hostdb LABELS ${QDT_LABELS} hostdb
             PROPERTIES FIXTURES_REQUIRED hostdb_cluster ${QDT_PROPERTIES})
endfunction()

# quelm_platform_layer(<name> SOURCES <files...> [LIBS <targets...>] [PRIVATE_LIBS <targets...>])
# A layer of the platform (platform_rtl, platform_db, ...). Its code goes into
# the archive <name>_static, and every layer archive goes whole into ONE
# shared library, libquelm_platform.so (platform/CMakeLists.txt). <name> is
# an interface target that links that library: the host program, the plug-in
# and every test get the one copy of the platform, with its one
# DefaultSession(), Application and PrintSettings(). LIBS naming other layers
# link their archives (inside the shared library).
function(quelm_platform_layer name)
  cmake_parse_arguments(QP "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  set(libs "")
  foreach(lib IN LISTS QP_LIBS)
    if(lib MATCHES "^platform_")
      list(APPEND libs ${lib}_static)
    else()
      list(APPEND libs ${lib})
    endif()
  endforeach()
  add_library(${name}_static STATIC ${QP_SOURCES})
  target_include_directories(${name}_static PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_static PUBLIC ${libs} PRIVATE ${QP_PRIVATE_LIBS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE quelm_platform)
  set_property(GLOBAL APPEND PROPERTY QUELM_PLATFORM_LAYERS ${name}_static)
endfunction()

# The archives as one whole-archive group of linker flags (which the linker
# sees before the target's own objects).
function(quelm_whole_archive target)
  set(files "")
  foreach(lib IN LISTS ARGN)
    string(APPEND files " $<TARGET_FILE:${lib}>")
  endforeach()
  target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive${files} -Wl,--no-whole-archive")
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
