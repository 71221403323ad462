# Run by ctest (cmake/NvSuitesDeTests.cmake): lists a test program's tests
# (--gtest_list_tests) and writes the add_test lines of its suites, one entry
# per suite, or one per test for the program or suites that must run alone.
# (No IN_LIST: ctest reads this without the project's policies.)

# One CTest argument, bracketed when it holds anything but plain characters.
function(nv_argument_ctest sortie valeur)
  if(valeur MATCHES "[^-./:a-zA-Z0-9_]")
    set(${sortie} "[==[${valeur}]==]" PARENT_SCOPE)
  else()
    set(${sortie} "${valeur}" PARENT_SCOPE)
  endif()
endfunction()

# The suite's name as written in the sources: "Instances/Suite" (a
# parameterised suite's instantiation) and "Suite/0" (a typed suite) are "Suite".
function(nv_nom_de_suite sortie liste)
  string(REPLACE "/" ";" parties "${liste}")
  list(LENGTH parties n)
  if(n GREATER 1)
    list(GET parties -1 dernier)
    if(dernier MATCHES "^[0-9]+$")
      list(GET parties -2 dernier)
    endif()
    set(${sortie} "${dernier}" PARENT_SCOPE)
  else()
    set(${sortie} "${liste}" PARENT_SCOPE)
  endif()
endfunction()

function(nv_ajouter_suites_de_tests)
  cmake_parse_arguments(A "" "PROGRAMME;DOSSIER;PAR_ESSAI;SUITES_PAR_ESSAI;ENVIRONNEMENT;DELAI_LISTE;FACTEUR_DELAIS;FICHIER" "" ${ARGN})
  string(REPLACE "|" ";" suites_seules "${A_SUITES_PAR_ESSAI}")
  string(REPLACE "|" ";" environnement "${A_ENVIRONNEMENT}")
  if(NOT A_FACTEUR_DELAIS)
    set(A_FACTEUR_DELAIS 1)
  endif()
  # A test run alone has 120 s (times the build's factor).
  math(EXPR delai_seul "120 * ${A_FACTEUR_DELAIS}")

  execute_process(COMMAND "${A_PROGRAMME}" --gtest_list_tests
    WORKING_DIRECTORY "${A_DOSSIER}" TIMEOUT ${A_DELAI_LISTE}
    OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    string(REPLACE "\n" "\n    " sortie "${sortie}${erreurs}")
    message(FATAL_ERROR "Liste des tests de ${A_PROGRAMME} impossible (${code}) :\n    ${sortie}")
  endif()

  # The listing: "Suite." then "  Test" lines; "# GetParam() = ..." and
  # "# TypeParam = ..." comments follow some names.
  string(REPLACE ";" "\\;" sortie "${sortie}")
  string(REPLACE "\n" ";" lignes "${sortie}")
  set(suites)
  set(liste_courante)
  foreach(ligne IN LISTS lignes)
    string(REGEX REPLACE " *#.*$" "" ligne "${ligne}")
    if(ligne STREQUAL "")
      continue()
    endif()
    if(ligne MATCHES "^ +(.+)$")
      set(essai "${CMAKE_MATCH_1}")
      string(REGEX REPLACE " +$" "" essai "${essai}")
      if(NOT essai MATCHES "^DISABLED_" AND NOT liste_courante MATCHES "(^|/)DISABLED_")
        list(APPEND "essais_${cle}" "${liste_courante}.${essai}")
      endif()
    elseif(ligne MATCHES "^(.+)\\.$")
      set(liste_courante "${CMAKE_MATCH_1}")
      nv_nom_de_suite(suite "${liste_courante}")
      string(MAKE_C_IDENTIFIER "${suite}" cle)
      list(FIND suites "${suite}" deja)
      if(deja EQUAL -1)
        list(APPEND suites "${suite}")
        set("nom_${cle}" "${suite}")
        set("listes_${cle}")
      endif()
      list(APPEND "listes_${cle}" "${liste_courante}")
    endif()
  endforeach()

  nv_argument_ctest(programme "${A_PROGRAMME}")
  nv_argument_ctest(dossier "${A_DOSSIER}")
  set(proprietes "WORKING_DIRECTORY ${dossier}")
  if(NOT environnement STREQUAL "")
    string(APPEND proprietes " ENVIRONMENT [==[${environnement}]==]")
  endif()
  set(script "")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" cle)
    set(essais ${essais_${cle}})
    list(LENGTH essais nombre)
    if(nombre EQUAL 0)
      continue()
    endif()
    list(FIND suites_seules "${suite}" seule)
    if(A_PAR_ESSAI OR NOT seule EQUAL -1)
      foreach(essai IN LISTS essais)
        nv_argument_ctest(nom "${essai}")
        nv_argument_ctest(filtre "--gtest_filter=${essai}")
        string(APPEND script "add_test(${nom} ${programme} ${filtre})\n"
                             "set_tests_properties(${nom} PROPERTIES TIMEOUT ${delai_seul} ${proprietes}"
                             " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
      endforeach()
    else()
      # Every instantiation of the suite ("Suite", "Instances/Suite", "Suite/0").
      set(filtres)
      foreach(liste IN LISTS listes_${cle})
        list(APPEND filtres "${liste}.*")
      endforeach()
      list(JOIN filtres ":" filtre)
      nv_argument_ctest(nom "${suite}")
      nv_argument_ctest(filtre "--gtest_filter=${filtre}")
      # A skipped test does not mark its whole suite skipped (a failure
      # beside it would go unseen): no SKIP_REGULAR_EXPRESSION here.
      # A test run alone has 120 s; a suite 10 s more for each further
      # test, up to 600 s (a hang is still caught within minutes); all
      # times the build's factor.
      math(EXPR delai "120 + 10 * (${nombre} - 1)")
      if(delai GREATER 600)
        set(delai 600)
      endif()
      math(EXPR delai "${delai} * ${A_FACTEUR_DELAIS}")
      string(APPEND script "add_test(${nom} ${programme} ${filtre})\n"
                           "set_tests_properties(${nom} PROPERTIES TIMEOUT ${delai} ${proprietes})\n")
    endif()
  endforeach()
  file(WRITE "${A_FICHIER}" "${script}")
endfunction()
