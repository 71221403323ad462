/*
 * Prepares and checks the launch of a publication on this workstation. The console's kind gives a
 * publication kind and a suffix, which feed the name proposal; the launch check then compares the
 * publication's stored parameters with a description of the workstation passed in by the caller.
 * Questions and refusals are shown as messages, and accepted resets go to the secondary-server
 * service. No state is kept between calls.
 */
#include "console/entities/LancementPublication.h"

#include <algorithm>

#include "administration/entities/GestionASConnexionServeur.h"
#include "application/objects/MessageSimple.h"
#include "communication/network/ParametresReseau.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"

namespace {

// The separator is added only once some text is there: "a" and "b" give "a, b", and an empty list
// gives an empty string.
String Joindre(const std::vector<String>& ATextes) {
  String texte;
  for (const String& t : ATextes) {
    if (!texte.empty()) texte += u", ";
    texte += t;
  }
  return texte;
}

// Any result other than kReponseOui counts as a refusal, so the launch needs an explicit yes.
bool Confirme(const String& AQuestion) {
  return AfficherMessageSimpleAvecDelai(AQuestion, {}, kDelaiMessagesLancement, kGenreConfirmation,
                                        kBoutonOui | kBoutonNon, true, kFileNon, 0) == kReponseOui;
}

}  // namespace

// When the result is false, both output parameters keep the values they had, so test it before
// using them.
bool GenrePublicationDeConsole(TypeGenreApplicationNorvane AGenreConsole, TypeGenreServeurSecondaire& AGenre,
                               String& ASuffixe) {
  switch (AGenreConsole) {
    case GANV_AdminServeurHttp:
      AGenre = GSS_ServeurHttp;
      ASuffixe = u"NET";
      return true;
    case GANV_AdminServiceWeb:
      AGenre = GSS_ServeurServiceWeb;
      ASuffixe = u"SW";
      return true;
    case GANV_AdminClientEchangeData:
      AGenre = GSS_ClientEchangeData;
      ASuffixe = u"DATA";
      return true;
    default:
      return false;
  }
}

// A lookup result of 0 means the name is free. Each numbered name is built from the base, not from
// the previous attempt: if "S - NET" and "S - NET (1)" are taken, the third lookup tries "S - NET
// (2)".
String ProposerNomPublication(TXiServeurSecondaire* ASecondaires, uint32_t ANumeroServeurDonnees,
                              TypeGenreServeurSecondaire AGenre, StringView ANomSysteme, StringView ASuffixe) {
  const String base = String(ANomSysteme) + u" - " + String(ASuffixe);
  String nom = base;
  for (int32_t compteur = 1; ASecondaires->NumeroDeServeurGenreNom(ANumeroServeurDonnees, AGenre, nom) != 0; ++compteur)
    nom = Format(LoadResString(SNomPublicationNumerote), {base, compteur});
  return nom;
}

// The host name and address list are read once, here, whereas EstAdresseLocale queries the
// adapters each time it is called.
TypePosteLancement TypePosteLancement::Local() {
  TypePosteLancement poste;
  poste.NomHote = GetNomHoteComplet();
  poste.Adresses = TextesAdressesIpv4Locales();
  poste.EstAdresseLocale = [](StringView AAdresse) { return EstAdresseIpv4Locale(AAdresse, false); };
  return poste;
}

bool ControlerLancementPublication(uint32_t ANumero, const TypeServeurSecondaire* APublication,
                                   IServiceServeurSecondaire* AService, const TypePosteLancement& APoste) {
  // A publication that does not exist is refused without a message, unlike one in use.
  if (!APublication) return false;
  if (APublication->Etat != ES_Arrete) {
    AfficherMessageSimpleAvecDelai(LoadResString(SPublicationEnCoursUtilisation), {}, kDelaiMessagesLancement,
                                   kGenreInformation, kBoutonFermer, true, kFileNon, 0);
    return false;
  }
  // This kind needs only the stopped state: neither its recorded workstation nor its listening
  // address is looked at.
  if (APublication->Genre == GSS_ClientEchangeData) return true;

  const TypeParametresPublication& parametres = APublication->ParametresPublication;
  // An empty recorded name means there is nothing to compare, so it raises no question.
  const bool posteChange = !parametres.NomMachineLocal.empty() && parametres.NomMachineLocal != APoste.NomHote;
  // One recorded address that is not local is enough: with two recorded and one of them gone, the
  // addresses count as changed. An empty list never does, and a missing EstAdresseLocale makes
  // every recorded address count as foreign.
  const bool adressesChangees =
      !parametres.AdressesIPLocale.empty() &&
      !std::all_of(parametres.AdressesIPLocale.begin(), parametres.AdressesIPLocale.end(),
                   [&](const String& AAdresse) { return APoste.EstAdresseLocale && APoste.EstAdresseLocale(AAdresse); });
  if (posteChange || adressesChangees) {
    const String anciennes = Joindre(parametres.AdressesIPLocale), nouvelles = Joindre(APoste.Adresses);
    String detail;
    // The outer condition guarantees at least one change, so the last branch means that only the
    // addresses differ.
    if (posteChange && adressesChangees)
      detail = Format(LoadResString(SReinitialiserNomEtAdresseIP),
                      {parametres.NomMachineLocal, APoste.NomHote, anciennes, nouvelles});
    else if (posteChange)
      detail = Format(LoadResString(SReinitialiserNomPoste), {parametres.NomMachineLocal, APoste.NomHote});
    else
      detail = Format(LoadResString(SReinitialiserAdresseIP), {anciennes, nouvelles});
    if (!Confirme(LoadResString(SLancementAutrePoste) + u"\n" + detail + u"\n" + LoadResString(SConfirmezLancement)))
      return false;
    // Reached only after a yes, so a refusal leaves the association as it was. Without a service
    // the reset is skipped and the checks continue.
    try {
      if (AService) AService->SupprimerAssociationPosteHote(ANumero);
    } catch (const Exception&) {
      // The launch goes on; the association is set again when it starts.
    }
  }

  // Independent of the question above, so a single launch may ask twice: once for the workstation,
  // once for the listening address.
  if (!parametres.AdresseIPEcoute.empty() && parametres.AdresseIPEcoute != u"0.0.0.0" &&
      !(APoste.EstAdresseLocale && APoste.EstAdresseLocale(parametres.AdresseIPEcoute))) {
    String question = LoadResString(SLancementAutrePoste) + u"\n" +
                      Format(LoadResString(SImpossibleEcouterAdresse), {parametres.AdresseIPEcoute}) + u"\n" +
                      LoadResString(SConfirmezReinitialisationAdresse);
    // The extra sentence appears only when this machine has several addresses, since with one
    // there is nothing to choose between.
    if (APoste.Adresses.size() > 1) question += u" " + LoadResString(SConfigurerAdresseEcoute);
    question += u"\n" + LoadResString(SConfirmezLancement);
    if (DemanderConfirmation(question) != kReponseOui) return false;
    try {
      if (AService) AService->ModifierAdresseIpEcouteDonnees(ANumero, u"");
    } catch (const Exception&) {
      // The launch goes on; the server then listens on every address.
    }
  }
  return true;
}
