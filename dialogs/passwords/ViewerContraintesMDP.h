// The list of the rules a password must follow, as an HTML viewer, with a
// green tick or a red cross per rule after a check; and the class functions
// the password screens call to check a password and show or refresh it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "communication/security/Codage.h"
#include "controls/html/NVHTMLViewer.h"
#include "platform/core/ResString.h"
#include "userbase/secrets/UtilitaireMotDePasse.h"

namespace forms {
class TWinControl;
}

NV_RESOURCESTRING(SMDPDoitContenir, u"Le mot de passe doit :");
NV_RESOURCESTRING(SMDPLigneTaille, u"contenir au moins %d caractères");
NV_RESOURCESTRING(SMDPLigneChiffre, u"contenir au moins un caractère numérique");
NV_RESOURCESTRING(SMDPLigneLettre, u"contenir au moins une lettre");
NV_RESOURCESTRING(SMDPLigneSpecial, u"contenir au moins un caractère spécial \r\n(ni lettre, ni chiffre)");
NV_RESOURCESTRING(SMDPLigneMajMin, u"mélanger des minuscules et des majuscules");
NV_RESOURCESTRING(SMDPLigneLogin, u"être différent du nom et de l'identifiant");
NV_RESOURCESTRING(SMDPLigneNouveau, u"être différent du mot de passe actuel");
NV_RESOURCESTRING(SMDPModificationImpossibleTitre, u"Modification impossible");

// The rule lines, in the order they are shown.
enum class TLigneAAfficher : uint8_t { Taille, Chiffre, Lettre, Special, MajMin, Login, NouveauMDP };
// The lines to show; the value says whether the rule is met.
using TLignesAAfficher = std::map<TLigneAAfficher, bool>;

// The outcome of one check of a password, with the kinds of character missing.
struct TypeVerificationMDP {
  bool Valide = false;
  TypesPwdChar TypesManquants;
  bool TropCourt = false;
  bool Repetitions = false;
  bool Chaines = false;
};

// The user base's check, and which mandatory kinds are absent.
TypeVerificationMDP VerifierMotDePasseDetaille(int32_t ATailleMinMotDePasse,
                                               TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse,
                                               StringView AMotDePasse, const std::vector<String>& AChainesInterdites,
                                               bool AInterdireMDPIdentique, bool AMotDePasseIdentique);
// The applicable rules, before any check (every one marked met).
TLignesAAfficher LignesContraintesMDP(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                                      bool AChaineInterditesPresente, bool AInterdireMDPIdentique);
// The same selection after a check, each marked met or not.
TLignesAAfficher LignesContraintesMDPVerifiees(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                                               bool AChaineInterditesPresente, bool AInterdireMDPIdentique,
                                               bool AMotDePasseIdentique, const TypeVerificationMDP& AVerification);
// The viewer's HTML: the heading and one table row per line.
String TexteContraintesMDP(int32_t ATailleMinMotDePasse, const TLignesAAfficher& ALignes, bool AAvecCoches);

class TViewerContraintesMDP : public TNVHTMLViewer {
  NV_OBJET(TViewerContraintesMDP, TNVHTMLViewer);

 public:
  using TNVHTMLViewer::TNVHTMLViewer;
  // Lays the text out at the parent's width and shows it.
  void Afficher(int32_t ATailleMinMotDePasse, const TLignesAAfficher& ALignes, bool AAvecCoches);
};

class TUtilitaireMotDePasseFrame : public TUtilitaireMotDePasse {
 public:
  // A new viewer in AParent listing the rules, without ticks.
  static TViewerContraintesMDP* CreateViewerInitialiseSansCoches(forms::TWinControl* AParent,
                                                                 int32_t ATailleMinMotDePasse,
                                                                 TypeOptionsGenerationMotDePasse AOptions,
                                                                 bool AChaineInterditesPresente,
                                                                 bool AInterdireMDPIdentique);
  // True when the password follows the rules; otherwise the rules with their
  // ticks and crosses in a modal dialog "Modification impossible", and false.
  // The masked placeholder of a personalised password is refused silently.
  static bool VerifContraintesMessageNV(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                                        StringView AMotDePasse, const std::vector<String>& AChainesInterdites,
                                        bool AInterdireMDPIdentique, bool AMotDePasseIdentique);
  // Checks, shows the ticks and crosses in AFrame, and returns the result.
  static bool VerifContraintesUpdateFrame(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                                          StringView AMotDePasse, const std::vector<String>& AChainesInterdites,
                                          bool AInterdireMDPIdentique, bool AMotDePasseIdentique,
                                          TViewerContraintesMDP* AFrame);
};
