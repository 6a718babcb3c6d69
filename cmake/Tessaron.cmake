# Small helpers shared by every module's CMakeLists.txt.

# tessaron_library(NAME DIR <folder> DEPS <targets...>)
# One static library from every .cpp/.h below DIR; headers are included from the repository root
# ("TessaronCore/kafka/KafkaClient.h").
function(tessaron_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tessaron_test(NAME SOURCES <files...> DEPS <targets...> LABELS <unit|integration> [ENV <K=V...>]
#               [LOCALE_CASES <test functions...>])
# Labels beyond those: kafka-lines (run again against Kafka's 3.x line), kafka-cluster (needs the
# services' cluster of three; such tests run one at a time), normal-suite-only (not run sanitized).
# A Qt Test executable registered with CTest, headless, with its files and preferences kept in a
# throwaway folder so no test touches the user's own. LOCALE_CASES run once more under each
# Portuguese system locale (NAME_pt_PT, NAME_pt_BR; see tessaron_under_locales).
function(tessaron_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS;ENV;LOCALE_CASES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # A test includes its own moc output, so the file moc leaves for the target is all but empty:
  # loading the precompiled header (cmake/Pch.cmake) would cost more than compiling it.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  tessaron_test_run(${name} ${name} "${ARG_LABELS}" ${ARG_TIMEOUT} "${ARG_ENV}")
  if(ARG_LOCALE_CASES)
    tessaron_system_locales(locales)
    foreach(locale pt_PT pt_BR)
      tessaron_test_run(${name}_${locale} ${name} "${ARG_LABELS}" ${ARG_TIMEOUT}
                        "${ARG_ENV};LOCPATH=${locales};LANG=${locale}.UTF-8;LC_ALL=${locale}.UTF-8;TESSARON_TEST_SYSTEM_LOCALE=${locale}.UTF-8"
                        ${ARG_LOCALE_CASES})
      # A locale that could not be made is said by the test, which then skips.
      set_tests_properties(${name}_${locale} PROPERTIES FIXTURES_REQUIRED system-locales
                                                        SKIP_REGULAR_EXPRESSION "SKIP   : [A-Za-z]+::initTestCase")
    endforeach()
  endif()
endfunction()

# tessaron_test_run(TEST EXECUTABLE LABELS TIMEOUT ENV [test functions...])
# One run of a test executable, in a throwaway home of its own.
function(tessaron_test_run test executable labels timeout environment)
  # Under the sanitizers, Qt Test's own crash handler would take a fault (a SIGSEGV the sanitizer
  # did not see coming: a stack overflow, a library's null pointer) from the sanitizer, and print no
  # stack: the sanitizer reports it instead.
  if(TESSARON_SANITIZE)
    add_test(NAME ${test} COMMAND ${executable} -nocrashhandler ${ARGN})
  else()
    add_test(NAME ${test} COMMAND ${executable} ${ARGN})
  endif()
  set(scratch ${CMAKE_BINARY_DIR}/test-home/${test})
  file(MAKE_DIRECTORY ${scratch}/config ${scratch}/data ${scratch}/cache ${scratch}/run)
  file(CHMOD ${scratch}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_tests_properties(${test} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${scratch};XDG_CONFIG_HOME=${scratch}/config;XDG_DATA_HOME=${scratch}/data;XDG_CACHE_HOME=${scratch}/cache;XDG_RUNTIME_DIR=${scratch}/run;TESSARON_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;${environment}")
  # The tests of the services' cluster of three kill its nodes: one of them at a time. One after
  # another they take longer than the rest of the suite on two cores, so ctest starts them first
  # (descending COST; a fresh build has no timings of its own) and the next as soon as the lock frees.
  if("kafka-cluster" IN_LIST labels)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK kafka-cluster COST 1000)
  endif()
endfunction()

# tessaron_system_locales(<out>)
# The folder (into `out`) where the test set-up makes pt_PT.UTF-8 and pt_BR.UTF-8 with localedef
# (fixture system-locales), for tests run with LOCPATH pointing there: the machine's own locales are
# never touched. The C library's Portuguese messages come from the system (package libc-l10n).
function(tessaron_system_locales out)
  set(locales ${CMAKE_BINARY_DIR}/test-locales)
  get_property(made GLOBAL PROPERTY TESSARON_SYSTEM_LOCALES)
  if(NOT made)
    set_property(GLOBAL PROPERTY TESSARON_SYSTEM_LOCALES ON)
    add_test(NAME tessaron_system_locales COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/make-locales.sh ${locales})
    set_tests_properties(tessaron_system_locales PROPERTIES FIXTURES_SETUP system-locales LABELS "unit;services")
  endif()
  set(${out} ${locales} PARENT_SCOPE)
endfunction()

# tessaron_core_component(NAME DEPS <targets...>)
# One folder of TessaronCore as its own static library, linked into the TessaronCore interface.
function(tessaron_core_component name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  tessaron_library(${name} DIR ${CMAKE_CURRENT_SOURCE_DIR} DEPS ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TESSARON_CORE_COMPONENTS ${name})
endfunction()

# tessaron_check_widget_free(<targets...>)
# Fails the configuration when any of these targets links, directly or through other targets, a
# Qt module with widgets or pictures (Gui, Widgets, Svg, OpenGL) or a library that does. Core
# logic never depends on widgets; this keeps the rule in every build, the sanitizer build
# included, which builds the application too.
function(tessaron_check_widget_free)
  foreach(target IN LISTS ARGN)
    tessaron_find_link(link ${target} "^(Qt6?::(Gui|Widgets|Svg|SvgWidgets|OpenGL|OpenGLWidgets)|VelkinUI|VelkinHelpers|TessaronKit|TessaronApp)$")
    if(link)
      message(FATAL_ERROR "${link}: core libraries never depend on widgets (docs/ARCHITECTURE.md).")
    endif()
  endforeach()
endfunction()

# tessaron_find_link(<out> <target> <regex>)
# The first link of the target, direct or through other targets, whose name matches the regex (into
# `out`, as "<target> links <link>"), or nothing.
function(tessaron_find_link out target regex)
  set(visited "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST visited OR NOT TARGET ${target})
      continue()
    endif()
    list(APPEND visited ${target})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      set(target ${aliased})
    endif()
    set(links "")
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # Entries like "::@(0x...)" mark where a link came from; generator expressions are skipped.
      if(link MATCHES "^::@" OR link MATCHES "^\\$<")
        continue()
      endif()
      if(link MATCHES "${regex}")
        set(${out} "${target} links ${link}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()
