# Shared by scripts/run-tests and scripts/run-console (sourced from the
# repository's root): the Debian 12 packages and the build folder's set-up.

# Installs the packages of scripts/packages.txt that are missing. One query
# of dpkg for them all (one a package cost 6 s a start on a loaded machine);
# a package dpkg does not know is missing too.
installer_paquets_manquants() {
  local sudo="" p
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  local -a paquets manquants=()
  local -A installes=()
  mapfile -t paquets < <(grep -vE '^\s*(#|$)' scripts/packages.txt)
  while read -r etat p; do
    [ "$etat" = "ii" ] && installes[$p]=1
  done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${paquets[@]}" 2>/dev/null || true)
  for p in "${paquets[@]}"; do
    [ -n "${installes[$p]-}" ] || manquants+=("$p")
  done
  if [ ${#manquants[@]} -gt 0 ]; then
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${manquants[@]}"
  fi
}

# Configures build/ as the tests expect it.
configurer_build() {
  # clang 16 compiles the whole build with about a quarter less work than GCC 12
  # (docs/architecture.md, "Build speed"). A build folder made with another
  # compiler is configured afresh (its objects are then all rebuilt).
  if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-16$' build/CMakeCache.txt; then
    rm -f build/CMakeCache.txt
  fi
  # The libraries at -O1: a fifth less compiling, the same test times
  # (cmake/NvBuild.cmake); benchmarks build at -O2 in a folder of their own.
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
    -DNV_OPTIMISATION=-O1
}

# Configures build/ only when it is not yet a clang 16 build folder: the build
# itself configures again when a CMakeLists.txt changed (14 s saved a start).
configurer_build_si_besoin() {
  if [ -f build/build.ninja ] && [ -f build/CMakeCache.txt ] &&
    grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-16$' build/CMakeCache.txt; then
    return 0
  fi
  configurer_build
}
