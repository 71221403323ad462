// Feeds arbitrary bytes to the readers of outside bytes of the user base:
// the password-entry parameters of a base file in each layout of its
// versions and as the named set "PSM", the changes of those parameters that the controller's "MP"
// commands replay, and the keys of the users list's saved columns. The
// first byte chooses the reader and the version. Every input must end in
// values or in one of the system's own errors (an `Exception`); anything
// else that escapes is a finding. Values read are within their types (a
// length of at least 8, only the members of the sets, a known policy), are
// unchanged by a failed read of the current layout, and read back the same
// once written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/texts/Flux.h"
#include "platform/core/Exception.h"
#include "serialisation/calls/DictionnaireParametres.h"
#include "serialisation/calls/Parametres.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "userbase/parameters/NetParametresUTI_SaisieMotsDePasse.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/vocabulary/Type_ColonneUtilisateurs.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

using TParametres = TParametresSaisieMotsDePasse;

// A parameter object belongs to its holder (its base), which frees it.
struct TParametresTenus {
  TParametres* p = NewObject<TParametres>();
  ~TParametresTenus() { p->Free(); }
  TParametres* operator->() const { return p; }
  TParametres& operator*() const { return *p; }
};

struct TypeValeurs {
  int32_t taille, duree;
  uint32_t options, modes;
  int32_t politique;
  bool sms, reinit;
  bool operator==(const TypeValeurs&) const = default;
};

TypeValeurs Valeurs(TParametres& p) {
  return {p.GetTailleMinMotDePasse(),
          p.GetDureeMaximumMotDePasse(),
          TMethodesOptionsGenerationMotDePasse::EnsembleEnCardinal(p.GetOptionsGenerationMotDePasse()),
          TMethodesModesGestionDoubleAuthentification::EnsembleEnCardinal(p.GetModesDoubleAuthentification()),
          static_cast<int32_t>(p.GetPolitiqueChangementMotDePassePerime()),
          p.GetActiverEnvoiCodePINParSMS(),
          p.GetAutoriserReInitialisationCodePIN()};
}

void VerifierDomaine(TParametres& p) {
  const TypeValeurs v = Valeurs(p);
  Verifier(v.options <= 0x1F && v.modes <= 0x0F && v.politique >= PCMPP_Aucune && v.politique <= PCMMP_ForcerChangement);
  // The stored bytes of the sets hold nothing beyond their members.
  Verifier((p.GetOptionsGenerationMotDePasse().Bytes()[0] & ~0x1Fu) == 0);
  Verifier((p.GetModesDoubleAuthentification().Bytes()[0] & ~0x0Fu) == 0);
}

// Written, then read in the current layout: the same values.
void VerifierRelecture(TParametres& p) {
  TMemoryStream flux;
  {
    TBinaryFormatter f(nullptr, &flux, false);
    p.EcrireElements(f.CommeIFormatter(), nullptr);
  }
  flux.SetPosition(0);
  TParametresTenus relu;
  TBinaryFormatter f(nullptr, &flux, false);
  relu->LireElements(f.CommeIFormatter(), nullptr);
  Verifier(Valeurs(*relu) == Valeurs(p));
}

const TypeVersion& Version(uint8_t choix) {
  static const TypeVersion versions[] = {
      TypeVersion::Create({5, 0, 1}), TypeVersion::Create({6, 0, 0}), TypeVersion::Create({7, 3}),
      TypeVersion::Create({8, 0, 0}), TypeVersion::Create({8, 0, 1}), TypeVersion::Create({8, 0, 6}),
      TypeVersion::Create({8, 0, 7}), TypeVersion::Create({2024, 0, 5, 0})};
  return versions[choix % 8];
}

void LireFichier(uint8_t choix, const uint8_t* donnees, size_t taille) {
  TParametresTenus p;
  p->InitialiserParDefaut();
  const TypeValeurs avant = Valeurs(*p);
  const TypeVersion& version = Version(choix);
  TMemoryStream flux;
  flux.WriteBuffer(donnees, static_cast<int64_t>(taille));
  flux.SetPosition(0);
  TBinaryFormatter f(nullptr, &flux, false);
  try {
    p->LirePersistanceVersion(f.CommeIFormatter(), nullptr, version, version);
  } catch (const Exception&) {
    // The current layout reads whole before it assigns: a failure changes nothing.
    if (!(version < TypeVersion::Create({8, 0, 7}))) Verifier(Valeurs(*p) == avant);
    VerifierDomaine(*p);
    return;
  }
  VerifierDomaine(*p);
  Verifier(p->GetTailleMinMotDePasse() >= kTailleMinMotDePasseMinimale);
  VerifierRelecture(*p);
}

// The set "PSM" as a base file holds it, read without a base: its name, then
// the current layout. A wrong name or a short stream changes nothing.
void LireJeuPersistant(const uint8_t* donnees, size_t taille) {
  TParametresTenus p;
  p->InitialiserParDefaut();
  const TypeValeurs avant = Valeurs(*p);
  RefPtr<TNetParametresSaisieMotsDePasse> jeu = New<TNetParametresSaisieMotsDePasse>(nullptr, p.p);
  TMemoryStream flux;
  flux.WriteBuffer(donnees, static_cast<int64_t>(taille));
  flux.SetPosition(0);
  TBinaryFormatter f(nullptr, &flux, false);
  try {
    jeu->LireEnteteParametres(f.CommeIFormatter());
  } catch (const Exception&) {
    Verifier(Valeurs(*p) == avant);
    jeu->Detacher();
    return;
  }
  VerifierDomaine(*p);
  jeu->Detacher();
}

void RejouerCommande(uint8_t choix, const uint8_t* donnees, size_t taille) {
  TParametresTenus p;
  p->InitialiserParDefaut();
  uint8_t valeur[4] = {};
  std::memcpy(valeur, donnees, taille < 4 ? taille : 4);
  uint32_t v;
  std::memcpy(&v, valeur, 4);
  static const char16_t* const noms[] = {
      u"ATailleMinMotDePasse", u"AOptionsGenerationMotDePasse", u"ADureeMaximumMotDePasse",
      u"APolitiqueChangementMotDePassePerime", u"AActiverEnvoiCodePINParSMS", u"AModesDoubleAuthentification",
      u"AAutoriserReInitialisationCodePIN"};
  TDictionnaireParametres d;
  for (const char16_t* nom : noms) {
    // The value under each name in the type the setter reads, or another type (bit 4).
    const String n(nom);
    const bool cardinal = n == u"AOptionsGenerationMotDePasse" || n == u"AModesDoubleAuthentification";
    const bool booleen = n.find(u"AActiver") == 0 || n.find(u"AAutoriser") == 0;
    if ((choix & 0x10) || cardinal) d.Add(nom, CreerParametreCardinal(v, nom));
    else if (booleen) d.Add(nom, CreerParametreBooleen(v & 1, nom));
    else d.Add(nom, CreerParametreInteger(static_cast<int32_t>(v), nom));
  }
  const int32_t code = static_cast<int32_t>(choix >> 5) + ((choix & 0x08) ? 4 : 0);
  try {
    p->AppliquerModification(code, d);
  } catch (const Exception&) {
  }
  VerifierDomaine(*p);
  VerifierRelecture(*p);
}

void LireCleColonne(const uint8_t* donnees, size_t taille) {
  const String cle = FromUtf8(std::string_view(reinterpret_cast<const char*>(donnees), taille));
  TypeColonneUtilisateurs colonne = ColUtilisateurEmail;
  int32_t famille = -1;
  CleVersColonneUtilisateurs(cle, colonne, famille);
  Verifier(ColonneUtilisateursVersEntier(colonne) <= ColUtilisateurPays);
  Verifier(famille == 0 || colonne == ColUtilisateurFamille);
  // A key that names a column is the column's own key (or the former key of the towns).
  const String propre = ColonneUtilisateursVersCle(colonne);
  if (colonne != ColUtilisateurEmail && colonne != ColUtilisateurFamille && colonne != ColUtilisateurVille)
    Verifier(propre == cle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const uint8_t choix = donnees[0];
  switch (choix % 4) {
    case 0: LireFichier(choix >> 2, donnees + 1, taille - 1); break;
    case 1: RejouerCommande(choix, donnees + 1, taille - 1); break;
    case 2: LireJeuPersistant(donnees + 1, taille - 1); break;
    default: LireCleColonne(donnees + 1, taille - 1); break;
  }
  return 0;
}
