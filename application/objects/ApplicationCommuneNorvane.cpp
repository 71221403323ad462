/*
 * Checks at start-up that the machine can run the program, then registers the shared services as
 * extensions. Initialiser runs the base class first, then the checks, and a failed check throws
 * before any of these services is registered. Finaliser withdraws the services in the reverse
 * order of their registration and ends with the base class.
 */
#include "application/objects/ApplicationCommuneNorvane.h"

#include "application/information/I_GestionIcu.h"
#include "application/processes/LancementProcessus.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "foundation/diagnostics/JournalEvenements.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "platform/core/Format.h"
#include "serialisation/documents/DomXml.h"

namespace {

// The version this platform stands for: every feature of a Windows 10 host.
constexpr uint32_t kVersionMajeureHote = 10;
constexpr char16_t kEspaceEssai[] = u"https://norvane.invalid/essai-xml";

// A failed check of the XML test: its code travels in the exception.
struct EchecTestXml {
  int32_t code;
};

}  // namespace

void TApplicationCommuneNorvane::VerifierVersionWindows(TypeGenreApplicationNorvane AGenre) {
  // The fixed major version is 10, so the check returns at once; only a direct call to
  // VerifierVersionWindowsPour with a lower version goes further.
  VerifierVersionWindowsPour(AGenre, kVersionMajeureHote, RestrictionsApiWindows().PeutCorrigerVersionWindows);
}

void TApplicationCommuneNorvane::VerifierVersionWindowsPour(TypeGenreApplicationNorvane AGenre,
                                                            uint32_t AVersionMajeure, bool APeutCorrigerVersion) {
  if (AGenre == GANV_Indefini || AVersionMajeure >= 10) return;
  if (APeutCorrigerVersion) {
    uint32_t code = 0;
    // This throws even when the correction succeeds, because the application must be restarted
    // afterwards. If the command does not succeed, the minimum version message is used instead.
    if (LancerProcessusEtAttendre(u"winecfg.exe", u"/v win10", u"", u"open", true, SW_HIDE, false, nullptr, code,
                                  nullptr, 0))
      throw Exception(LoadResString(SWineReconfigure));
  }
  throw Exception(LoadResString(SVersionWindowsMinimum));
}

void TApplicationCommuneNorvane::TesterMsxml(int32_t AEtapeDefaillante) {
  // Tells which step failed: 1 for the saved text, 2 for the query by namespace, 3 for the query
  // by name, 4 for reading attributes. It stays 0 when the library itself raises an error before
  // the attribute step.
  int32_t code = 0;
  try {
    try {
      TDomDocument document;
      if (AEtapeDefaillante == 1) throw EDomXml(u"Échec simulé de la bibliothèque XML");
      document.AjouterEnfant(document.CreerInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
      TDomNoeud texte = document.CreerTexte(u"valeur");
      TDomNoeud element = document.CreerElementNS(kEspaceEssai, u"element");
      element.AjouterEnfant(texte);
      TDomNoeud racine = document.CreerElement(u"racine");
      racine.AjouterEnfant(element);
      document.SetRacine(racine);

      // The declaration added first must also come first in the saved text, hence the test on the
      // five leading bytes.
      const std::string octets = ToUtf8(document.Xml());
      if (!(octets.size() > 5 && octets.compare(0, 5, "<?xml") == 0) || AEtapeDefaillante == 4)
        throw EchecTestXml{1};

      // The element was created without a prefix, but an XPath query can only name a namespace
      // through one, so "truc" is bound to it here. The second query compares name() instead and
      // needs no binding.
      document.SetEspacesSelection(Format(u"xmlns:truc='%s'", kEspaceEssai));
      TDomNoeud trouve = document.SelectionnerNoeud(u"//truc:element/text()");
      if (!trouve || trouve.Valeur() != u"valeur" || AEtapeDefaillante == 6) throw EchecTestXml{2};
      trouve = document.SelectionnerNoeud(u"//*[name()='element']/text()");
      if (!trouve || trouve.Valeur() != u"valeur" || AEtapeDefaillante == 7) throw EchecTestXml{3};

      try {
        if (AEtapeDefaillante == 8) throw EDomXml(u"Échec simulé de la lecture des attributs");
        // The element has no attributes, so an empty list is a normal result; only an exception
        // counts as a failure.
        const std::vector<TDomNoeud> attributs = element.Attributs();
        (void)(attributs.empty() ? TDomNoeud() : attributs.front());
      } catch (const Exception&) {
        code = 4;
        throw;
      }
    } catch (const EchecTestXml& echec) {
      // EchecTestXml does not derive from Exception, so it is turned into one here for the outer
      // handler to catch and add the code to the message.
      code = echec.code;
      throw Exception(u"Erreur IDOMNodeSelect");
    }
  } catch (const Exception&) {
    throw Exception(LoadResString(SMsxmlIntrouvable) + u"\r\n" + Format(SCodeErreurMsxml, code));
  }
}

void TApplicationCommuneNorvane::VerifierInstallation() {
  RefPtr<IInformationApplication> information;
  // An absent information extension lets this check pass, whereas VerifierIcu fails when its
  // service is absent.
  if (TryGetExtension(information) && information->GetPaysDistributionParDefaut())
    throw Exception(LoadResString(SInstallationDistributionIncorrecte));
}

void TApplicationCommuneNorvane::VerifierIcu() {
  RefPtr<IGestionIcu> icu;
  if (!TryGetExtension(icu) || !icu->IcuChargee()) throw Exception(LoadResString(SIcuNonChargee));
}

void TApplicationCommuneNorvane::Initialiser() {
  TApplicationNorvaneVcl::Initialiser();
  RefPtr<IDossierSpecial> dossier;
  TryGetExtension(dossier);
  RefPtr<IInformationApplication> information;
  TryGetExtension(information);
  // Without the information extension the kind is GANV_Indefini, for which no version is checked.
  VerifierVersionWindows(information ? information->GetGenreApplication() : GANV_Indefini);
  TesterMsxml();
  VerifierInstallation();

  RefPtr<IGestionnaireInterlocuteurs> interlocuteurs = New<TGestionnaireInterlocuteurs>();
  AjouterExtension(IGestionnaireInterlocuteurs::IID, interlocuteurs.get());
  RefPtr<IFabriqueAdminJournalEvenement> fabrique;
  // This journal is optional: it needs the special folder extension, a published factory and a
  // non-null result. If one is lacking, start-up continues without it.
  if (dossier && TryGetExtension(fabrique)) {
    RefPtr<IAdminJournalEvenement> journal = fabrique->Creer(dossier.get());
    if (journal) AjouterExtension(IAdminJournalEvenement::IID, journal.get());
  }
  RefPtr<IJournalEvenements> journalWindows =
      New<TJournalEvenementsWindows>(information ? information->GetMillesime() : String());
  AjouterExtension(IJournalEvenements::IID, journalWindows.get());
}

void TApplicationCommuneNorvane::Finaliser() {
  SupprimerExtension(IJournalEvenements::IID);
  SupprimerExtension(IAdminJournalEvenement::IID);
  SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  TApplicationNorvaneVcl::Finaliser();
}
