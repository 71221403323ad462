/*
 * Finds the rows a user base must hold from the start and, when creation is allowed, asks the
 * controller's services for those that are absent. A Creer override searches the local tables
 * first, calls a service only if that search gives 0, and usually hands the resulting number to a
 * table of the base. Exceptions from the services are caught and become messages in the base's
 * failure report, so one failed creation does not interrupt the caller.
 */
#include "userbase/base/GestionnaireArticlesInitiauxUTI.h"

#include "communication/security/Chiffreur.h"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "foundation/texts/Hexa.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/services/I_ServiceServeurDonnees.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

// The pointer form of dynamic_cast gives null for a foreign exception instead of throwing, so a
// standard exception falls through to what(), decoded as UTF-8.
String TexteExceptionUTI(const std::exception& AException) {
  if (const auto* e = dynamic_cast<const Exception*>(&AException)) return e->Message();
  return FromUtf8(AException.what());
}

// Works in two attempts, the random password and then deactivation, and throws nothing for a
// service failure derived from std::exception. The text stays non-empty when the password failed
// but the deactivation succeeded, so the caller still reports the first failure.
String BloquerCompteSansMotDePasse(IServiceUtilisateur* AService, uint32_t ANumero) {
  String echec;
  try {
    const TBytes alea = OctetsAleatoires(32);
    AService->AffecterMotDePassePersonnalise(ANumero,
                                             TypeMotDePasseChiffre::Create(OctetsEnHexa(alea.data(), alea.size())), 0);
    // Leaving here skips the deactivation: an account that received its random password stays
    // active.
    return {};
  } catch (const std::exception& e) {
    echec = TexteExceptionUTI(e);
  }
  // Without a password of its own, the account must at least not be usable.
  try {
    AService->GererDesactivation(ANumero, true);
  } catch (const std::exception& e) {
    // Both messages are kept, joined by " ; ", because at this point neither protection was
    // applied.
    echec += u" ; " + TexteExceptionUTI(e);
  }
  return echec;
}

// ---------------------------------------------------------------------------

TGestionnaireArticlesInitiauxUTI::TGestionnaireArticlesInitiauxUTI(TBaseXi* ABase)
    : FBase(dynamic_cast<TBaseXiUTI*>(ABase)) {
  // The cast gives null for a null base as well as for one of another class, so both raise here
  // and the other methods can use BaseUTI() without a test.
  if (!FBase) throw Exception(SBaseNonUTI);
}

void TGestionnaireArticlesInitiauxUTI::SignalerEchec(const String& AMessage) {
  FBase->AjouterEchecArticleInitial(AMessage);
}

// ---------------------------------------------------------------------------

uint32_t TGestionnaireServeursDonneesInitiaux::TrouverOuCreerServeurDonnees(bool ACreationInterdite,
                                                                            const String& ANomSysteme) {
  uint32_t numero = BaseUTI()->ServeursDonnees()->ChercherParNomSysteme(ANomSysteme);
  if (numero == 0 && !ACreationInterdite) {
    try {
      ServiceServeurDonnees(BaseUTI())->Creer(ANomSysteme, false, numero);
    } catch (const std::exception& e) {
      // The service receives numero as an output and may have written it before throwing;
      // resetting it keeps the rule that 0 means no server.
      numero = 0;
      SignalerEchec(Format(SEchecCreationServeurDonneesInitial, ANomSysteme, TexteExceptionUTI(e)));
    }
  }
  return numero;
}

void TGestionnaireServeursDonneesInitiauxMonoServeur::Creer(bool ACreationInterdite) {
  const uint32_t numero = TrouverOuCreerServeurDonnees(ACreationInterdite, kNomSystemeMonoServeur);
  // Set even when the number is 0, so the table does not keep an earlier number once the server is
  // no longer found.
  BaseUTI()->ServeursDonnees()->SetNumeroServeurMonoServeur(numero);
}

// ---------------------------------------------------------------------------

TypeFonctionsUtilisateur TGestionnaireUtilisateursInitiaux::GetFonctionsSuperviseur() {
  // FU_SPRHistorique has to stay in this set, and in that of an override:
  // TrouverOuCreerUtilisateur searches by that function, and an account created without it would
  // not be recognised at the next call.
  return TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_AdministrateurReseau, FU_AdminBasePotentiel,
                                  FU_SuperAdministrateur, FU_SPRHistorique};
}

uint32_t TGestionnaireUtilisateursInitiaux::TrouverOuCreerUtilisateur(bool ACreationInterdite, const String& ALogin,
                                                                      const String& ANom,
                                                                      const TypeFonctionsUtilisateur& AFonctions) {
  // The search goes by function and ignores ALogin and ANom, so a supervisor who was renamed is
  // still found.
  uint32_t numero = BaseUTI()->Utilisateurs()->PremierUtilisateurAvecFonction(FU_SPRHistorique);
  if (numero != 0 || ACreationInterdite) return numero;
  RefPtr<IServiceUtilisateur> service;
  try {
    service = ServiceUtilisateur(BaseUTI());
    service->Creer(String(), ANom, String(), TypeLoginChiffre::Create(ALogin), AFonctions, numero);
  } catch (const std::exception& e) {
    SignalerEchec(Format(SEchecCreationSuperviseur, ALogin, TexteExceptionUTI(e)));
    return 0;
  }
  // Only an account created just now gets here. An existing supervisor returned earlier, so its
  // password is never replaced.
  if (numero != 0) {
    const String echec = BloquerCompteSansMotDePasse(service.get(), numero);
    if (!echec.empty()) SignalerEchec(Format(SEchecBlocageCompte, numero, echec));
  }
  return numero;
}

void TGestionnaireUtilisateursInitiaux::Creer(bool ACreationInterdite) {
  // Without supervisor creation even the lookup is skipped, and the table's SPR number is left as
  // it was.
  if (!FCreationSuperviseur) return;
  const uint32_t numero = TrouverOuCreerUtilisateur(ACreationInterdite, GetLoginSuperviseur(), GetNomSuperviseur(),
                                                    GetFonctionsSuperviseur());
  TXiUtilisateur* utilisateurs = BaseUTI()->Utilisateurs();
  utilisateurs->SetNumeroUtilisateurSPR(numero);
  if (numero != 0) utilisateurs->Proteger(numero);
}

// ---------------------------------------------------------------------------

uint32_t TGestionnaireGroupesUtilisateursInitiaux::TrouverOuCreerGroupeAvecOrigine(
    bool ACreationInterdite, TypeGenreAutorisation AAutorisation, TypeOrigineCreationGroupeUtilisateur AOrigine,
    const String& ANom, const TypeConnexionAutoriseeGenreClientMetier& AConnexion,
    const TypeDroitsGenreClientMetier& ADroits, bool AReappliquerDroits) {
  // The test relies on the order of the enumeration: an origin outside OCGU_Admin to OCGU_Mairie
  // is handled without one, and AReappliquerDroits then has no effect.
  if (AOrigine < OCGU_Admin || AOrigine > OCGU_Mairie)
    return TrouverOuCreerGroupe(ACreationInterdite, AAutorisation, ANom, AConnexion, ADroits);
  TXiGroupeUtilisateurs* groupes = BaseUTI()->Groupes();
  // The origin is tried before the name, so a group renamed since its creation is found again
  // instead of being created twice.
  uint32_t numero = groupes->ChercherParOrigineCreation(AOrigine);
  if (numero != 0) {
    // Reapplying rights is a remote change, hence also barred when creation is forbidden. If it
    // fails, the failure is reported and the group's number is still returned.
    if (!ACreationInterdite && AReappliquerDroits) {
      try {
        ServiceGroupeUtilisateurs(BaseUTI())->ModifierDroitsTousGenresClientMetier(numero, ADroits);
      } catch (const std::exception& e) {
        SignalerEchec(Format(SEchecDroitsGroupeInitial, ANom, TexteExceptionUTI(e)));
      }
    }
    return numero;
  }
  if (ACreationInterdite) return 0;
  numero = groupes->ChercherParNom(ANom);
  TypeGroupeUtilisateurs groupe;
  // A group known only by its name is adopted: it receives the origin, so the next call finds it
  // by origin. Its rights are not touched here. If its article cannot be read, creation is
  // attempted instead.
  if (numero != 0 && groupes->TryGetArticle(numero, groupe)) {
    groupe.OrigineCreation = AOrigine;
    groupes->ModifierArticle(numero, groupe);
    return numero;
  }
  numero = 0;
  try {
    ServiceGroupeUtilisateurs(BaseUTI())->CreerAvecOrigineCreation(AAutorisation, AOrigine, ANom, AConnexion, ADroits,
                                                                   numero);
  } catch (const std::exception& e) {
    SignalerEchec(Format(SEchecCreationGroupeInitial, ANom, TexteExceptionUTI(e)));
    return 0;
  }
  return numero;
}

uint32_t TGestionnaireGroupesUtilisateursInitiaux::TrouverOuCreerGroupe(
    bool ACreationInterdite, TypeGenreAutorisation AAutorisation, const String& ANom,
    const TypeConnexionAutoriseeGenreClientMetier& AConnexion, const TypeDroitsGenreClientMetier& ADroits) {
  TXiGroupeUtilisateurs* groupes = BaseUTI()->Groupes();
  uint32_t numero = 0;
  // For GA_Admin the first group listed with that authorisation wins whatever its name; the name
  // is searched only when there is none.
  if (AAutorisation == GA_Admin) {
    const std::vector<uint32_t> admins = groupes->ListerGroupesAutorisation(GA_Admin);
    if (!admins.empty()) numero = admins.front();
  }
  if (numero == 0) numero = groupes->ChercherParNom(ANom);
  if (numero == 0 && !ACreationInterdite) {
    try {
      ServiceGroupeUtilisateurs(BaseUTI())->Creer(AAutorisation, ANom, AConnexion, ADroits, numero);
    } catch (const std::exception& e) {
      SignalerEchec(Format(SEchecCreationGroupeInitial, ANom, TexteExceptionUTI(e)));
      return 0;
    }
  }
  return numero;
}

void TGestionnaireGroupesUtilisateursInitiaux::Creer(bool ACreationInterdite) {
  // Both arrays start zeroed, so a kind of client that is not set below, or by the derived class
  // for the rights, is granted nothing.
  TypeDroitsGenreClientMetier droits{};
  GetDroitsGroupeAdministration(droits);
  TypeConnexionAutoriseeGenreClientMetier connexion{};
  connexion[GCM_Ostra] = true;
  connexion[GCM_VODURIZOZEV] = true;
  const String nom = LoadResString(SNomGroupeAdministration);
  TXiGroupeUtilisateurs* groupes = BaseUTI()->Groupes();
  if (BaseUTI()->Options() & kOptionGroupeAdministrationDesigne) {
    const uint32_t numero =
        TrouverOuCreerGroupeAvecOrigine(ACreationInterdite, GA_Admin, OCGU_Admin, nom, connexion, droits, false);
    // Declared even when the number is 0, which happens when no group was found and creation was
    // forbidden or failed.
    groupes->DeclarerGroupeAdministration(numero);
    return;
  }
  // Without the option no group is designated: one is created only if no administration group
  // exists, and its number is not kept.
  if (groupes->ListerGroupesAutorisation(GA_Admin).empty() && !ACreationInterdite)
    TrouverOuCreerGroupe(ACreationInterdite, GA_Admin, nom, connexion, droits);
}
