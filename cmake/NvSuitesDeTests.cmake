# One CTest entry per GoogleTest suite: the tests of a suite (the first name of
# TEST, TEST_F, TEST_P) run in one process, `<program> --gtest_filter=Suite.*`;
# starting a process per test cost five times the CPU of the tests themselves.
# Each test still gets a fresh settings root (the test mains' listener,
# tests/support/RacineParEssai.h). As gtest_discover_tests(PRE_TEST) does, the
# program's tests are listed when ctest runs (cmake/NvSuitesDeTestsAjout.cmake),
# again whenever the program is newer than the list.
#
#   nv_suites_de_tests(<target>
#     [PAR_ESSAI]                  every test of the program in a process of its own
#     [SUITES_PAR_ESSAI <suite>...] these suites' tests each in a process of their own
#     [ENVIRONMENT <VAR=value>...]
#     [DISCOVERY_TIMEOUT <s>])
#
# A test run alone keeps the name `Suite.Test`; a suite run whole is named
# `Suite`. The timeout grows with the number of tests of the suite, and is
# multiplied by NV_FACTEUR_DELAIS.
# -DNV_UN_PROCESSUS_PAR_ESSAI=ON gives every test its own entry and process,
# as for a program marked PAR_ESSAI (to look for tests that depend on others).
option(NV_UN_PROCESSUS_PAR_ESSAI "One CTest entry and process per test" OFF)
# A sanitized build runs several times slower (ThreadSanitizer up to ten):
# every test's time limit, the listing's included, is multiplied by this
# factor, which scripts/run-sanitizers sets; the ordinary build keeps 1.
set(NV_FACTEUR_DELAIS 1 CACHE STRING "Factor applied to every test's time limit (sanitized builds)")
if(NOT NV_FACTEUR_DELAIS MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "NV_FACTEUR_DELAIS doit être un nombre entier positif, pas « ${NV_FACTEUR_DELAIS} »")
endif()
set(NV_SCRIPT_SUITES_DE_TESTS ${CMAKE_CURRENT_LIST_DIR}/NvSuitesDeTestsAjout.cmake)

function(nv_suites_de_tests target)
  cmake_parse_arguments(S "PAR_ESSAI" "DISCOVERY_TIMEOUT" "SUITES_PAR_ESSAI;ENVIRONMENT" ${ARGN})
  if(NV_UN_PROCESSUS_PAR_ESSAI)
    set(S_PAR_ESSAI TRUE)
  endif()
  if(NOT S_DISCOVERY_TIMEOUT)
    set(S_DISCOVERY_TIMEOUT 60)
  endif()
  math(EXPR S_DISCOVERY_TIMEOUT "${S_DISCOVERY_TIMEOUT} * ${NV_FACTEUR_DELAIS}")
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  set(liste "${base}_tests.cmake")
  # The lists travel with "|" between their items (the script splits them).
  string(REPLACE ";" "|" S_SUITES_PAR_ESSAI "${S_SUITES_PAR_ESSAI}")
  string(REPLACE ";" "|" S_ENVIRONMENT "${S_ENVIRONMENT}")
  string(CONCAT contenu
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${liste}\" OR\n"
    "     NOT \"${liste}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${liste}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${NV_SCRIPT_SUITES_DE_TESTS}\")\n"
    "    nv_ajouter_suites_de_tests(\n"
    "      PROGRAMME [==[$<TARGET_FILE:${target}>]==]\n"
    "      DOSSIER [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      PAR_ESSAI [==[${S_PAR_ESSAI}]==]\n"
    "      SUITES_PAR_ESSAI [==[${S_SUITES_PAR_ESSAI}]==]\n"
    "      ENVIRONNEMENT [==[${S_ENVIRONMENT}]==]\n"
    "      DELAI_LISTE [==[${S_DISCOVERY_TIMEOUT}]==]\n"
    "      FACTEUR_DELAIS [==[${NV_FACTEUR_DELAIS}]==]\n"
    "      FICHIER [==[${liste}]==])\n"
    "  endif()\n"
    "  include(\"${liste}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${contenu}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
