# Test harness: every test executable runs under Wine.
#   unit  - shared prefix with one persistent wineserver (cheap start-up)
#   net   - the template prefix as its own (a writable layer over it), own wineserver, inside a
#           private network namespace
#   gui   - the template prefix as its own, own wineserver and own Xvfb display
#   gui NET - both: own Xvfb display inside a private network namespace with the fixture manager
# The template prefix is made once per build folder by the wine_prefix_up fixture.
set(WINE_TEST_ROOT "${CMAKE_BINARY_DIR}/wine" CACHE PATH "folder of the test prefixes")
# a display number of our own per build folder, so two build folders can test side by side
string(MD5 _orv_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_orv_hash}" 0 4 _orv_hash)
math(EXPR _orv_display "0x${_orv_hash} % 400 + 100")
set(WINE_TEST_DISPLAY ":${_orv_display}" CACHE STRING "X display of the shared test prefix")
# the Windows parts our Wine runs leave out, as the scripts have them (testing/wine-server.sh)
file(STRINGS "${CMAKE_SOURCE_DIR}/testing/wine-server.sh" _orv_overrides REGEX "^ORV_WINE_DLL_OVERRIDES=")
string(REGEX REPLACE "^ORV_WINE_DLL_OVERRIDES=\"(.*)\"$" "\\1" _orv_overrides "${_orv_overrides}")
if(NOT _orv_overrides MATCHES "^[a-z0-9.,]+=$")
  message(FATAL_ERROR "testing/wine-server.sh: no ORV_WINE_DLL_OVERRIDES line to read")
endif()
set(WINE_TEST_ENV
  "WINEPREFIX=${WINE_TEST_ROOT}/shared"
  "ORV_WINE_TEMPLATE=${WINE_TEST_ROOT}/template"
  "ORV_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "ORV_BINARY_DIR=${CMAKE_BINARY_DIR}"
  "ORV_TESTING=${CMAKE_SOURCE_DIR}/testing"
  "WINEDEBUG=-all"
  # one group (';' splits CMake lists); the menu builder, which a prefix's start-up runs, would
  # also ask for the desktop before the harness starts it (testing/tools/orv_desktop_ready.cpp)
  "WINEDLLOVERRIDES=${_orv_overrides}"
  "WINEARCH=win64"
  "DISPLAY=${WINE_TEST_DISPLAY}")

add_test(NAME wine_prefix_up COMMAND ${CMAKE_SOURCE_DIR}/testing/wine-prefix.sh up)
add_test(NAME wine_prefix_down COMMAND ${CMAKE_SOURCE_DIR}/testing/wine-prefix.sh down)
set_tests_properties(wine_prefix_up PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${WINE_TEST_ENV}"
                     TIMEOUT 300 LABELS "unit;net;gui")
set_tests_properties(wine_prefix_down PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${WINE_TEST_ENV}"
                     TIMEOUT 60 LABELS "unit;net;gui")

# orv_add_test(NAME name LABEL unit|net|gui COMMAND exe args... [TIMEOUT s] [HOSTS file] [TMPFS size] [DEPTH bits] [COST s] [CLOSING text] [SERIAL] [NET])
#   COMMAND is a Winelib target or the path of a Windows module; it runs under Wine.
#   Every test runs through testing/isolate.sh, which enforces the time limit itself (TIMEOUT)
#   and leaves nothing that holds the test's output. TMPFS (net only) gives the test a small disk of
#   its own, named by ORV_SMALL_DISK. DEPTH is the colour depth of a gui test's display (24
#   unless given; 8 gives a palette display). NET (gui only) runs the window test inside a network
#   namespace of its own as well, so it reaches fixture servers on fixed ports (HOSTS applies);
#   such a test carries both labels, gui and net. CLOSING: the start of a line the program prints as it
#   ends (a test runner's summary); a program that ends with exit code 0 without it fails.
#   COST: about the seconds the test takes, for the
#   order of a first run: ctest starts the costliest tests first, and until a build folder has
#   times of its own it knows only these, so a long test left to the end would run on alone.
function(orv_add_test)
  cmake_parse_arguments(T "SERIAL;NET" "NAME;LABEL;TIMEOUT;HOSTS;TMPFS;DEPTH;COST;CLOSING" "COMMAND" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(_limits --timeout ${T_TIMEOUT})
  if(T_CLOSING)
    list(PREPEND _limits --closing "${T_CLOSING}")
  endif()
  list(POP_FRONT T_COMMAND _exe)
  if(TARGET ${_exe})
    set(_exe "$<TARGET_FILE:${_exe}>.so")   # the module; TARGET_FILE is winegcc's sh launcher
  endif()
  if(T_LABEL STREQUAL "unit")
    set(_cmd ${CMAKE_SOURCE_DIR}/testing/isolate.sh --shared ${_limits} -- ${_exe} ${T_COMMAND})
  elseif(T_LABEL STREQUAL "net")
    set(_opts --netns)
    if(T_HOSTS)
      list(APPEND _opts --hosts ${T_HOSTS})
    endif()
    if(T_TMPFS)
      list(APPEND _opts --tmpfs ${T_TMPFS})
    endif()
    set(_cmd ${CMAKE_SOURCE_DIR}/testing/isolate.sh ${_opts} ${_limits} -- ${_exe} ${T_COMMAND})
  elseif(T_LABEL STREQUAL "gui")
    set(_opts --display)
    # ---- display and network namespace ----
    if(T_NET)
      set(_opts --display-netns)
      if(T_HOSTS)
        list(APPEND _opts --hosts ${T_HOSTS})
      endif()
    endif()
    if(T_DEPTH)
      list(APPEND _opts --depth ${T_DEPTH})
    endif()
    set(_cmd ${CMAKE_SOURCE_DIR}/testing/isolate.sh ${_opts} ${_limits} -- ${_exe} ${T_COMMAND})
  else()
    message(FATAL_ERROR "orv_add_test ${T_NAME}: LABEL must be unit, net or gui")
  endif()
  add_test(NAME ${T_NAME} COMMAND ${_cmd})
  # isolate.sh ends the test itself, with a TIMEOUT line, within its limit + 5 s + 25 s that the
  # time-out may wait for the program's stacks + 90 s of getting it ready + 10 s of clearing up;
  # ctest's own limit comes only after that
  math(EXPR _outer "${T_TIMEOUT} + 150")
  # A failed test case fails the test whatever the exit code: Wine turns a crash in a static
  # destructor at exit into exit code 0, which would hide the failures reported before it.
  set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${WINE_TEST_ENV}"
                       LABELS ${T_LABEL} TIMEOUT ${_outer}
                       FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
  if(T_SERIAL)
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(T_COST)
    set_tests_properties(${T_NAME} PROPERTIES COST ${T_COST})
  endif()
  if(T_NET)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "gui;net")
  endif()
endfunction()

# orv_add_gtest(target [LABEL unit|net|gui] [NAME name] [FILTER gtest-filter] [TIMEOUT s] [HOSTS file] [TMPFS size] [DEPTH bits] [COST s] [SHARDS n] [SERIAL] [NET])
#   SHARDS n: the program's test cases are run as n ctest entries, name.1ofn ... name.nofn, each
#   with a share of the cases (GoogleTest's own sharding: the k-th case of the program, in its
#   order, runs in entry k mod n), each on its own prefix, display and namespace as the label
#   gives, and each with the whole TIMEOUT as its limit: a long program's entries run side by
#   side, and each needs a fraction of the limit. Every case runs in exactly one entry, cases
#   added later too. COST is the whole program's; each entry is given its share.
function(orv_add_gtest target)
  cmake_parse_arguments(G "SERIAL;NET" "LABEL;NAME;FILTER;TIMEOUT;HOSTS;TMPFS;DEPTH;COST;SHARDS" "" ${ARGN})
  if(NOT G_LABEL)
    set(G_LABEL unit)
  endif()
  if(NOT G_NAME)
    set(G_NAME ${target})
  endif()
  if(G_SHARDS AND G_SHARDS GREATER 1)
    set(_pass ${ARGN})
    # the same arguments but SHARDS (and NAME and COST, given per entry)
    cmake_parse_arguments(_S "" "SHARDS;NAME;COST" "" ${_pass})
    set(_pass ${_S_UNPARSED_ARGUMENTS})
    math(EXPR _last "${G_SHARDS} - 1")
    foreach(_i RANGE ${_last})
      math(EXPR _n "${_i} + 1")
      set(_name ${G_NAME}.${_n}of${G_SHARDS})
      set(_cost)
      if(G_COST)
        math(EXPR _share "(${G_COST} + ${G_SHARDS} - 1) / ${G_SHARDS}")
        set(_cost COST ${_share})
      endif()
      orv_add_gtest(${target} ${_pass} NAME ${_name} ${_cost})
      set_property(TEST ${_name} APPEND PROPERTY ENVIRONMENT GTEST_TOTAL_SHARDS=${G_SHARDS} GTEST_SHARD_INDEX=${_i})
    endforeach()
    return()
  endif()
  set(_args --gtest_brief=1)
  # gtest's summary comes last, also in brief mode; a failed case fails the test by its own line
  set(_extra CLOSING "[  PASSED  ]")
  if(G_FILTER)
    list(APPEND _args --gtest_filter=${G_FILTER})
  endif()
  foreach(_k TIMEOUT HOSTS TMPFS DEPTH COST)
    if(G_${_k})
      list(APPEND _extra ${_k} ${G_${_k}})
    endif()
  endforeach()
  if(G_SERIAL)
    list(APPEND _extra SERIAL)
  endif()
  if(G_NET)
    list(APPEND _extra NET)
  endif()
  orv_add_test(NAME ${G_NAME} LABEL ${G_LABEL} COMMAND ${target} ${_args} ${_extra})
  get_target_property(_pch ${target} ORV_PCH)
  if(NOT _pch)
    set_property(TARGET ${target} PROPERTY ORV_PCH ON)
    target_precompile_headers(${target} REUSE_FROM orv_test_pch)
    target_compile_options(${target} PRIVATE ${ORV_TEST_CXX_OPTIONS})
  endif()
endfunction()
