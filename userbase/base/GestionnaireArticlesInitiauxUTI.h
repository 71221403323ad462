// The initial articles of a user base: the data server "MonoServeur", the
// supervisor "SPR" and the administration group, asked of the controller
// when a table read lacks them (creation forbidden: only looked up).
//
// A remote creation that fails is not swallowed: its message goes to the
// base's report of initial articles (UTIBaseXi.h), which the read's result
// carries; the dependent number (supervisor, group, "MonoServeur") is then 0.
//
// A built-in account the controller creates has no password: it is made
// unable to log in until an administrator gives it one
// (`BloquerCompteSansMotDePasse`).
#pragma once

#include <cstdint>
#include <exception>

#include "database/bases/GestionnaireArticlesInitiaux.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "userbase/types/Type_FonctionUtilisateur.h"
#include "userbase/types/Type_GenreAutorisation.h"
#include "userbase/types/Type_GenreClientMetier.h"
#include "userbase/types/Type_OrigineCreationGroupeUtilisateur.h"

class TBaseXiUTI;
class TBaseXi;
struct IServiceUtilisateur;

NV_RESOURCESTRING(SNomSuperviseur, u"Superviseur");
NV_RESOURCESTRING(SNomGroupeAdministration, u"Administration");
NV_RESOURCESTRING(SBaseNonUTI, u"Le gestionnaire d'articles initiaux attend une base utilisateurs");
NV_RESOURCESTRING(SEchecCreationServeurDonneesInitial, u"Le serveur de données \"%s\" n'a pas pu être créé : %s");
NV_RESOURCESTRING(SEchecCreationSuperviseur, u"Le superviseur \"%s\" n'a pas pu être créé : %s");
NV_RESOURCESTRING(SEchecCreationGroupeInitial, u"Le groupe \"%s\" n'a pas pu être créé : %s");
NV_RESOURCESTRING(SEchecDroitsGroupeInitial, u"Les droits du groupe \"%s\" n'ont pas pu être appliqués : %s");
NV_RESOURCESTRING(SEchecBlocageCompte,
                  u"Le compte %u n'a pas pu être protégé jusqu'à l'affectation d'un mot de passe : %s");

inline constexpr char16_t kLoginSuperviseur[] = u"SPR";
inline constexpr char16_t kNomSystemeMonoServeur[] = u"MonoServeur";

// The message of an exception in the system's texts.
String TexteExceptionUTI(const std::exception& AException);

// Makes a new account without password unusable until an administrator sets
// one: a personalised password of 32 random bytes that nobody is told (the
// controller keeps only its fingerprint). Failing that, the account is
// deactivated. An empty text: done; else the failure's message.
String BloquerCompteSansMotDePasse(IServiceUtilisateur* AService, uint32_t ANumero);

class TGestionnaireArticlesInitiauxUTI : public TGestionnaireArticlesInitiaux {
  NV_CLASSE(TGestionnaireArticlesInitiauxUTI, TGestionnaireArticlesInitiaux);

 public:
  // A base that is no user base raises "Le gestionnaire d'articles initiaux attend une base utilisateurs".
  explicit TGestionnaireArticlesInitiauxUTI(TBaseXi* ABase);
  TBaseXiUTI* BaseUTI() const { return FBase; }

 protected:
  void SignalerEchec(const String& AMessage);

 private:
  TBaseXiUTI* FBase;
};

class TGestionnaireServeursDonneesInitiaux : public TGestionnaireArticlesInitiauxUTI {
  NV_CLASSE(TGestionnaireServeursDonneesInitiaux, TGestionnaireArticlesInitiauxUTI);

 public:
  using TGestionnaireArticlesInitiauxUTI::TGestionnaireArticlesInitiauxUTI;
  // The data server of that system name, asked of the controller when
  // missing and allowed; 0 when none (a failure is reported).
  uint32_t TrouverOuCreerServeurDonnees(bool ACreationInterdite, const String& ANomSysteme);
};

class TGestionnaireServeursDonneesInitiauxMonoServeur : public TGestionnaireServeursDonneesInitiaux {
  NV_CLASSE(TGestionnaireServeursDonneesInitiauxMonoServeur, TGestionnaireServeursDonneesInitiaux);

 public:
  using TGestionnaireServeursDonneesInitiaux::TGestionnaireServeursDonneesInitiaux;
  // "MonoServeur" becomes the data servers' single server (0 when none).
  void Creer(bool ACreationInterdite) override;
};

class TGestionnaireUtilisateursInitiaux : public TGestionnaireArticlesInitiauxUTI {
  NV_CLASSE(TGestionnaireUtilisateursInitiaux, TGestionnaireArticlesInitiauxUTI);

 public:
  TGestionnaireUtilisateursInitiaux(TBaseXi* ABase, bool ACreationSuperviseur)
      : TGestionnaireArticlesInitiauxUTI(ABase), FCreationSuperviseur(ACreationSuperviseur) {}

  String GetLoginSuperviseur() const { return kLoginSuperviseur; }
  String GetNomSuperviseur() const { return LoadResString(SNomSuperviseur); }
  // {base user, network administrator, potential base administrator, super-administrator, historic SPR}.
  virtual TypeFonctionsUtilisateur GetFonctionsSuperviseur();
  // The first user holding the historic SPR function, else the one the
  // controller creates (made unable to log in until it has a password).
  uint32_t TrouverOuCreerUtilisateur(bool ACreationInterdite, const String& ALogin, const String& ANom,
                                     const TypeFonctionsUtilisateur& AFonctions);
  // The supervisor becomes the table's SPR, protected.
  void Creer(bool ACreationInterdite) override;

 private:
  bool FCreationSuperviseur;
};

class TGestionnaireGroupesUtilisateursInitiaux : public TGestionnaireArticlesInitiauxUTI {
  NV_CLASSE(TGestionnaireGroupesUtilisateursInitiaux, TGestionnaireArticlesInitiauxUTI);

 public:
  using TGestionnaireArticlesInitiauxUTI::TGestionnaireArticlesInitiauxUTI;

  // The rights of the administration group, per kind of business client: the product's.
  virtual void GetDroitsGroupeAdministration(TypeDroitsGenreClientMetier& ADroits) = 0;

  uint32_t TrouverOuCreerGroupeAvecOrigine(bool ACreationInterdite, TypeGenreAutorisation AAutorisation,
                                           TypeOrigineCreationGroupeUtilisateur AOrigine, const String& ANom,
                                           const TypeConnexionAutoriseeGenreClientMetier& AConnexion,
                                           const TypeDroitsGenreClientMetier& ADroits, bool AReappliquerDroits);
  uint32_t TrouverOuCreerGroupe(bool ACreationInterdite, TypeGenreAutorisation AAutorisation, const String& ANom,
                                const TypeConnexionAutoriseeGenreClientMetier& AConnexion,
                                const TypeDroitsGenreClientMetier& ADroits);
  void Creer(bool ACreationInterdite) override;
};
