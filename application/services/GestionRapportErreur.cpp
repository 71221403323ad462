/*
 * Sorts exceptions into message only, ignored or to be reported, and prepares and sends the
 * reports. The constructor hooks the application's exception event and the destructor unhooks it.
 * Subscribed providers add key and value pairs while PreparerRapport gathers the product, system
 * and error data that EnvoyerRapport sends. PreparerRapport lets failures out; EnvoyerRapport
 * swallows them.
 */
#include "application/services/GestionRapportErreur.h"

#include <algorithm>

#include "application/settings/OptionsCommunProduits.h"
#include "communication/network/ParametresReseau.h"
#include "foundation/diagnostics/Debogage.h"
#include "foundation/system/DisqueVolumeInformations.h"
#include "foundation/system/InfosSysteme.h"
#include "foundation/translation/ModulesRessources.h"
#include "platform/core/Format.h"
#include "platform/loop/Application.h"

// AInformationApplication must not be null: PreparerRapport uses it without a test.
TGestionRapportErreur::TGestionRapportErreur(RefPtr<IInformationApplication> AInformationApplication,
                                             TClassesExceptions AIgnorees, TClassesExceptions AMessageSeul)
    : TAvecInterfaces(true),
      FInformationApplication(std::move(AInformationApplication)),
      FIgnorees(std::move(AIgnorees)),
      FMessageSeul(std::move(AMessageSeul)) {
  // Takes the place of a handler already set, which is not kept to be put back. Without an
  // application object nothing is installed and the destructor has nothing to undo.
  if (TApplication* application = Application()) {
    application->OnException = TApplication::TExceptionEvent(this, &TGestionRapportErreur::SurExceptionApplication);
    FGestionnaireInstalle = true;
  }
}

TGestionRapportErreur::~TGestionRapportErreur() {
  // Only our own handler is removed: another one installed since stays.
  if (!FGestionnaireInstalle) return;
  TApplication* application = Application();
  // The application object may be gone by now, so it is fetched and tested again.
  if (application &&
      application->OnException == TApplication::TExceptionEvent(this, &TGestionRapportErreur::SurExceptionApplication))
    application->OnException = nullptr;
}

void TGestionRapportErreur::SurExceptionApplication(TObject* AEmetteur, const Exception& AException) {
  SurException(AEmetteur, AException);
}

int32_t TGestionRapportErreur::ClasserException(const Exception& AException) const {
  auto contient = [&](const TClassesExceptions& classes) {
    return std::any_of(classes.begin(), classes.end(),
                       [&](const TClasseException& c) { return c.EstDeLaClasse && c.EstDeLaClasse(AException); });
  };
  // The order settles overlaps: an exception matched by both lists is ceMessageSeul, and one
  // matched by neither is ceRapport.
  if (contient(FMessageSeul)) return ceMessageSeul;
  if (contient(FIgnorees)) return ceIgnoree;
  return ceRapport;
}

void TGestionRapportErreur::AbonnerFournisseur(IFournisseurInformationsRapportErreur* AFournisseur) {
  // Null is ignored but duplicates are not: a provider subscribed twice is asked twice and needs
  // two unsubscriptions. The list holds a reference to each.
  if (AFournisseur) FFournisseurs.emplace_back(AFournisseur);
}

void TGestionRapportErreur::DesabonnerFournisseur(IFournisseurInformationsRapportErreur* AFournisseur) {
  // Compares pointers and finds the first entry only; an unknown provider changes nothing.
  auto p = std::find_if(FFournisseurs.begin(), FFournisseurs.end(),
                        [&](const RefPtr<IFournisseurInformationsRapportErreur>& f) { return f.get() == AFournisseur; });
  if (p != FFournisseurs.end()) FFournisseurs.erase(p);
}

TypeDonneesRapportErreur TGestionRapportErreur::PreparerRapport(StringView ANomClasse, StringView AMessage,
                                                                TDateTime ADatePremiereOccurrence,
                                                                TDateTime ADateErreur, int32_t ANbOccurrences,
                                                                StringView ACommentaire) {
  TypeDonneesRapportErreur d;
  d.NomProduit = FInformationApplication->GetNomProduit();
  d.NomComposant = FInformationApplication->GetNomApplication();
  d.PaysDistrib = CodePaysRapportErreur(static_cast<uint8_t>(FInformationApplication->GetPaysDistribution()));
  d.Version = FInformationApplication->GetVersion().Numeros;
  d.Plateforme = static_cast<uint8_t>(FInformationApplication->GetPlateforme());
  d.AdresseErreur = AdresseExceptionCourante();

  // A copy of the subscribers: a provider may unsubscribe while asked.
  std::vector<std::pair<String, String>> informations;
  // The copy holds references as well, so a provider that unsubscribes while asked stays alive
  // until the report is prepared.
  const auto fournisseurs = FFournisseurs;
  for (const auto& f : fournisseurs) f->AjouterInformations(informations);

  d.IdClient = String();  // this installation knows no client identifier
  d.Os = InfoOSEnChaine();
  d.IdMachine = GetNomHoteComplet();
  d.FormatDecimal = FormatSettings().DecimalSeparator;
  // The first pair with this key wins; later values under the same key are not looked at.
  for (const auto& [cle, valeur] : informations)
    if (cle == kCleAffichageCourant) {
      d.AffichageCourant = valeur;
      break;
    }
  d.Admin = EstMembreAdministrateurs();
  // Judged on the file of the main module, not on the current folder.
  d.DisqueDistant = TNVPartition::EstDisqueDistant(NomFichierModule(ModulePrincipal()));

  d.ClassName = String(ANomClasse);
  d.CauseTechnique = String(AMessage);
  d.Commentaire = CommentaireRapportErreur(ANbOccurrences, ADatePremiereOccurrence, ACommentaire);
  // The date of the error as given by the caller, not the moment of preparation, which may be
  // later.
  d.DateMachine = ADateErreur;
  d.Debug = OptionsCommunProduits.debug;
  return d;
}

void TGestionRapportErreur::EnvoyerRapport(StringView ANomClasse, StringView AMessage,
                                           TDateTime ADatePremiereOccurrence, TDateTime ADateErreur,
                                           int32_t ANbOccurrences, StringView ACommentaire) {
  // The preparation is inside the try too: a provider that throws costs the whole report but does
  // not disturb the caller.
  try {
    const TypeDonneesRapportErreur donnees =
        PreparerRapport(ANomClasse, AMessage, ADatePremiereOccurrence, ADateErreur, ANbOccurrences, ACommentaire);
    // Passed again before each send, so a change in these options counts from the next report on.
    DefinirAdresseRapportErreurTest(OptionsCommunProduits.RapportErreurTest.urlactive,
                                    OptionsCommunProduits.RapportErreurTest.url);
    EnvoyerRapportErreur(donnees);
  } catch (...) {
    // Reporting never fails visibly.
  }
}
