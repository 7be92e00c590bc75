# Test and benchmark helpers, so that each test is one call in its folder's CMakeLists.txt:
#
#   vb_program(<name> SOURCES <file>... [LIBS <library>...] [PLATFORM <implementation>] [DEFINITIONS <definition>...]
#              [LINK_OPTIONS <option>...] [DEPENDS <target>...])
#     A program of the tests, benchmarks or tools: the libraries it links, the platform implementation that answers
#     its contract calls, and the targets it needs built beside it (the data set, the game).
#   vb_unit_test(<name> SOURCES <file>... [vb_program's options] [LABELS <label>...] [ENVIRONMENT <var=value>...]
#                [RESOURCE_LOCK <lock>] [NO_PRETTY_VALUES])
#     A GoogleTest program linked with gtest_main; each of its tests is a ctest test, labelled `unit` unless LABELS
#     says otherwise. NO_PRETTY_VALUES names table-driven cases without the bytes of their parameters.
#   vb_test(<name> COMMAND <command> [arguments...] [LABELS <label>...] [TIMEOUT <seconds>]
#           [ENVIRONMENT <var=value>...] [RESOURCE_LOCK <lock>] [RUN_SERIAL] [SKIP_RETURN_CODE <code>]
#           [FAIL_REGULAR_EXPRESSION <regex>])
#     One ctest test running a command, labelled `unit` unless LABELS says otherwise.
#   vb_e2e_test(<name> <script> [arguments...] [TIMEOUT <seconds>] [ENVIRONMENT <var=value>...]
#               [RESOURCE_LOCK <lock>] [RUN_SERIAL])
#     A script (a path relative to the calling folder's sources, or absolute) that drives the real program: labelled
#     `e2e`, given 120 seconds unless TIMEOUT says otherwise, told the picture checker in VB_PICTURE (the Windows
#     build's scripts take it from their environment), and skipped when it ends with 77.

if((WIN32 AND CMAKE_CROSSCOMPILING) OR VB_PLATFORM_WEB)
  # GoogleTest built from its sources (Debian's googletest package) with this build's compiler.
  set(VB_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VB_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # The test lists are read when the tests run, under Wine, rather than after each link.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

function(vb_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PLATFORM" "SOURCES;LIBS;DEFINITIONS;LINK_OPTIONS;DEPENDS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vb_program(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  if(VB_PLATFORM_WEB)
    # The web build's tests run under node, on the machine's own files, without a canvas to draw on. Their link
    # optimises little: it is the slow step of their build, and they run for seconds.
    target_link_options(${name} PRIVATE -O1 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
                        "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tests/web/no_context.js")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/no_context.js)
  endif()
  if(arg_PLATFORM)
    vb_use_platform(${name} ${arg_PLATFORM})
  endif()
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(arg_LINK_OPTIONS)
    target_link_options(${name} PRIVATE ${arg_LINK_OPTIONS})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
endfunction()

function(vb_unit_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_PRETTY_VALUES" "PLATFORM;RESOURCE_LOCK"
                        "SOURCES;LIBS;DEFINITIONS;LINK_OPTIONS;DEPENDS;LABELS;ENVIRONMENT")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vb_unit_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  vb_program(${name} SOURCES ${arg_SOURCES} LIBS ${arg_LIBS} GTest::gtest_main PLATFORM ${arg_PLATFORM}
             DEFINITIONS ${arg_DEFINITIONS} LINK_OPTIONS ${arg_LINK_OPTIONS} DEPENDS ${arg_DEPENDS})
  if(NOT arg_LABELS)
    set(arg_LABELS unit)
  endif()
  set(discovery)
  if(arg_NO_PRETTY_VALUES)
    list(APPEND discovery NO_PRETTY_VALUES)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # A program's start under Wine can take longer than the five seconds the listing is given by default.
    list(APPEND discovery DISCOVERY_TIMEOUT 60)
  endif()
  set(properties LABELS "${arg_LABELS}")
  if(arg_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  if(arg_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${arg_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} ${discovery} PROPERTIES ${properties})
endfunction()

function(vb_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RUN_SERIAL" "TIMEOUT;RESOURCE_LOCK;SKIP_RETURN_CODE;FAIL_REGULAR_EXPRESSION"
                        "COMMAND;LABELS;ENVIRONMENT")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_COMMAND)
    message(FATAL_ERROR "vb_test(${name}): needs COMMAND, and knows no ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  if(NOT arg_LABELS)
    set(arg_LABELS unit)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}")
  foreach(property TIMEOUT RESOURCE_LOCK SKIP_RETURN_CODE FAIL_REGULAR_EXPRESSION ENVIRONMENT)
    if(DEFINED arg_${property})
      set_tests_properties(${name} PROPERTIES ${property} "${arg_${property}}")
    endif()
  endforeach()
  if(arg_RUN_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

function(vb_e2e_test name script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "RUN_SERIAL" "TIMEOUT;RESOURCE_LOCK" "ENVIRONMENT")
  if(NOT IS_ABSOLUTE "${script}")
    set(script ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  # The end-to-end scripts check their screenshots with the picture checker (tests/support/vbpicture.cpp).
  if(TARGET vbpicture)
    list(APPEND arg_ENVIRONMENT VB_PICTURE=$<TARGET_FILE:vbpicture>)
  endif()
  set(options)
  if(arg_RUN_SERIAL)
    list(APPEND options RUN_SERIAL)
  endif()
  if(arg_RESOURCE_LOCK)
    list(APPEND options RESOURCE_LOCK ${arg_RESOURCE_LOCK})
  endif()
  # A script that cannot run its cases on this platform ends with 77 (tests/support/e2e.sh), saying why.
  vb_test(${name} COMMAND ${script} ${arg_UNPARSED_ARGUMENTS} LABELS e2e TIMEOUT ${arg_TIMEOUT}
          ENVIRONMENT ${arg_ENVIRONMENT} SKIP_RETURN_CODE 77 ${options})
endfunction()
