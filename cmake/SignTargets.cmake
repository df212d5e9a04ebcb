# Helpers that give every folder the same shape: the folder's own *.cpp files
# form one library; tests/*.cpp form one GoogleTest program; bench/*.cpp form
# one Google Benchmark program. New files are picked up without editing lists.
# With SIGN_FUZZ, each fuzz/*.cpp is one libFuzzer program of its own,
# <library>_fuzz_<file stem>, linked with the folder's library; all of them
# hang under the target sign_fuzz.

# A change to the list of test files that compile alone configures again.
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/cmake/unity_alone.txt)

# sign_library(NAME <target> [SHARED] [QT_AUTOMOC] [LIBS <deps...>])
function(sign_library)
  cmake_parse_arguments(SL "SHARED;QT_AUTOMOC" "NAME" "LIBS;TEST_LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_kind STATIC)
  if(SL_SHARED)
    set(_kind SHARED)
  endif()
  list(FILTER _srcs EXCLUDE REGEX ".*/main\\.cpp$")
  if(NOT _srcs)
    # A folder whose code is still to come: an empty interface target keeps
    # the dependency graph in place.
    add_library(${SL_NAME} INTERFACE)
    target_include_directories(${SL_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${SL_NAME} INTERFACE ${SL_LIBS})
  else()
    add_library(${SL_NAME} ${_kind} ${_srcs})
    target_include_directories(${SL_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${SL_NAME} PUBLIC ${SL_LIBS})
    if(SL_QT_AUTOMOC)
      set_target_properties(${SL_NAME} PROPERTIES AUTOMOC ON)
    endif()
    if(SIGN_PCH AND (SL_QT_AUTOMOC OR "Qt6::Widgets" IN_LIST SL_LIBS))
      target_precompile_headers(${SL_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/qt_widgets.h)
      target_compile_options(${SL_NAME} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
    endif()
  endif()

  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(_tests)
    add_executable(${SL_NAME}_tests ${_tests})
    target_link_libraries(${SL_NAME}_tests PRIVATE ${SL_NAME} ${SL_TEST_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${SL_NAME}_tests PRIVATE
      SIGN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    # The test programs' own files, mostly GoogleTest's macros around calls
    # into the libraries, are built at SIGN_TEST_OPTIMISE; the libraries and
    # the benchmarks keep the build type's level.
    if(SIGN_TEST_OPTIMISE)
      target_compile_options(${SL_NAME}_tests PRIVATE ${SIGN_TEST_OPTIMISE})
    endif()
    if(SL_QT_AUTOMOC)
      set_target_properties(${SL_NAME}_tests PROPERTIES AUTOMOC ON)
    endif()
    if(SIGN_UNITY_TESTS)
      # Test files compile in batches: each batch parses the libraries'
      # headers once instead of once per file. A file whose file-local names
      # clash with another's is listed in cmake/unity_alone.txt and
      # compiles alone.
      set_target_properties(${SL_NAME}_tests PROPERTIES UNITY_BUILD ON
                            UNITY_BUILD_BATCH_SIZE ${SIGN_UNITY_BATCH})
      file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/unity_alone.txt _alone REGEX "^[^#]")
      foreach(_t ${_tests})
        file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_t})
        if(_rel IN_LIST _alone)
          set_source_files_properties(${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
      # gcc takes a file included into a batch for a header and warns of
      # its fixtures in anonymous namespaces, which are right in a .cpp.
      target_compile_options(${SL_NAME}_tests PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
    if(SIGN_PCH)
      target_precompile_headers(${SL_NAME}_tests PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/tests.h)
      target_compile_options(${SL_NAME}_tests PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
    endif()
    # The player's tests carry the label "player", the PC programs' and the
    # library's "pc": scripts/test.sh runs the latter once more under a
    # French locale.
    if(SL_NAME MATCHES "^player_")
      set(_label player)
    else()
      set(_label pc)
    endif()
    gtest_discover_tests(${SL_NAME}_tests
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${_label}
      DISCOVERY_TIMEOUT 60)
  endif()

  if(SIGN_FUZZ)
    file(GLOB _fuzz CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
    foreach(_f ${_fuzz})
      get_filename_component(_stem ${_f} NAME_WE)
      set(_t ${SL_NAME}_fuzz_${_stem})
      add_executable(${_t} EXCLUDE_FROM_ALL ${_f})
      target_link_libraries(${_t} PRIVATE ${SL_NAME})
      target_link_options(${_t} PRIVATE -fsanitize=fuzzer)
      set_target_properties(${_t} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
      add_dependencies(sign_fuzz ${_t})
    endforeach()
  endif()

  file(GLOB _bench CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(_bench AND SIGN_BENCHMARKS)
    add_executable(${SL_NAME}_bench ${_bench})
    target_link_libraries(${SL_NAME}_bench PRIVATE ${SL_NAME} benchmark::benchmark benchmark::benchmark_main)
  endif()
endfunction()

# sign_program(NAME <program> SOURCES <files...> LIBS <deps...>)
function(sign_program)
  cmake_parse_arguments(SP "QT_AUTOMOC" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${SP_NAME} ${SP_SOURCES})
  target_link_libraries(${SP_NAME} PRIVATE ${SP_LIBS})
  if(SP_QT_AUTOMOC)
    set_target_properties(${SP_NAME} PROPERTIES AUTOMOC ON)
  endif()
  # The programs find libschedlink.so beside themselves, so that any copy
  # of the folder runs, not through a path into this build tree.
  set_target_properties(${SP_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                        BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
endfunction()

# sign_translation(<name> <target> <qm variable>): builds
# translations/<name>.ts of the current folder into
# bin/translations/<name>.qm beside the programs, under the target <target>
# (built with ALL), and sets <qm variable> to the .qm file's path.
function(sign_translation TS_NAME TS_TARGET TS_QM_VAR)
  find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
  set(_dir ${CMAKE_BINARY_DIR}/bin/translations)
  set(_qm ${_dir}/${TS_NAME}.qm)
  set(_ts ${CMAKE_CURRENT_SOURCE_DIR}/translations/${TS_NAME}.ts)
  add_custom_command(OUTPUT ${_qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND Qt6::lrelease -silent ${_ts} -qm ${_qm}
    DEPENDS ${_ts}
    VERBATIM)
  add_custom_target(${TS_TARGET} ALL DEPENDS ${_qm})
  set(${TS_QM_VAR} ${_qm} PARENT_SCOPE)
endfunction()
