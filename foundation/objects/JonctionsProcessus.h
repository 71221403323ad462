// The process-wide joins: a factory, an installer or a handler that one
// library reads and an upper one (the program's start-up, or the owner of the
// screens) sets. Each such pointer is declared beside its definition with
// NV_JONCTION_PROCESSUS(Nom, EstPose): its name, and an expression that says
// whether the program has set it. The console's start-up test asks every one
// of them once the console runs: a join that nothing sets is a feature that
// silently does nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TypeJonctionProcessus {
  std::string Nom;
  std::string Source;  // file and line of the declaration
  std::function<bool()> EstPose;
};

// The joins declared in the libraries linked into this program.
const std::vector<TypeJonctionProcessus>& JonctionsProcessus();
bool DeclarerJonctionProcessus(const char* ANom, const char* ASource, std::function<bool()> AEstPose);

#define NV_JONCTION_CONCAT_(a, b) a##b
#define NV_JONCTION_CONCAT(a, b) NV_JONCTION_CONCAT_(a, b)
#define NV_JONCTION_TEXTE_(x) #x
#define NV_JONCTION_TEXTE(x) NV_JONCTION_TEXTE_(x)
// A pointer of that shape that is no join (state of the unit itself), said so.
#define NV_PAS_UNE_JONCTION(Nom)
#define NV_JONCTION_PROCESSUS(Nom, EstPose)                                                     \
  [[maybe_unused]] static const bool NV_JONCTION_CONCAT(kJonctionDeclaree_, __COUNTER__) =        \
      DeclarerJonctionProcessus(#Nom, __FILE__ ":" NV_JONCTION_TEXTE(__LINE__), [] { return static_cast<bool>(EstPose); })
