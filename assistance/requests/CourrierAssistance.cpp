#include "assistance/requests/CourrierAssistance.h"

#include <cstdlib>

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "application/information/I_DossierSpecial.h"
#include "application/information/ProduitsNorvane.h"
#include "application/objects/MessageSimple.h"
#include "application/settings/OptionsCommunProduits.h"
#include "assistance/contact/InfosNorvane.h"
#include "assistance/requests/I_FicheCourrierAssistance.h"
#include "controls/waiting/NVFichePatience.h"
#include "dialogs/http/SessionsClientsHttpAppGraphique.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/I_Progression.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/EntitesSgml.h"
#include "internet/mail/CourrierHtml.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "internet/mail/ParametresInternet.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "internet/mailstorage/DemandeParametresInternet.h"
#include "internet/sending/EnvoiCourriersHtml.h"
#include "platform/core/Format.h"
#include "serialisation/objects/Resultat.h"

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kCleInfoCourrierAssistance = u"Software\\Norvane\\InfoCourrierAssistance";
constexpr const char16_t* kSeparateurLigne = u"\r\n";

fs::path Chemin(StringView AChemin) { return fs::path(ToUtf8(AChemin)); }

// The folder, emptied, created anew, reachable by its owner only: the
// attachments staged there may hold private data.
// A folder of its own under the temporary root (mkdtemp: a new name, mode
// 0700): the temporary root is shared by every user and every running
// console, so a fixed name could be another's folder or a planted link.
fs::path CreerDossierPrive(const fs::path& AParent) {
  fs::create_directories(AParent);
  std::string modele = (AParent / "ZIR-XXXXXX").string();
  if (!mkdtemp(modele.data()))
    throw Exception(u"Impossible de créer le dossier temporaire de la demande d'assistance " + FromUtf8(modele));
  return fs::path(modele);
}

String Ligne(StringView ATexte) { return String(ATexte) + kSeparateurLigne; }

String LigneTableau(StringView ALibelle, StringView AValeur) {
  return Ligne(u"   <tr>") + Ligne(u"      <td>" + String(ALibelle) + u"</td>") +
         Ligne(u"      <td><b>" + EchapperXml(AValeur, true) + u"</b></td>") + Ligne(u"   </tr>");
}

String LigneMeta(StringView ANom, StringView AValeur) {
  return Ligne(Format(u"<meta name=\"%0:s\" content=\"%1:s\">", {EchapperXml(ANom, true), EchapperXml(AValeur, true)}));
}

const char16_t* NomMethodeEnvoi(TCourrierAssistance::TypeMethodeEnvoi AMethode) {
  return AMethode == TCourrierAssistance::me_Smtp ? u"me_Smtp" : u"me_Http";
}

String TextePlateforme(TypePlateforme APlateforme) { return APlateforme == win32 ? u"32bit" : u"64bit"; }

TAfficheurFicheCourrierAssistance& FicheEnregistree() {
  static TAfficheurFicheCourrierAssistance afficheur;
  return afficheur;
}

}  // namespace

void EnregistrerFicheCourrierAssistance(TAfficheurFicheCourrierAssistance AAfficheur) {
  FicheEnregistree() = std::move(AAfficheur);
}

TAfficheurFicheCourrierAssistance FicheCourrierAssistanceEnregistree() { return FicheEnregistree(); }

String CleRegistreCourrierAssistance(IInformationApplication* AInformationApplication) {
  return Format(u"%s\\%s\\%s\\%s",
                {String(kCleInfoCourrierAssistance), UpperCase(AInformationApplication->GetCodeProduit()),
                 CodePaysDistribution(AInformationApplication->GetPaysDistribution()),
                 AInformationApplication->GetMillesime()});
}

String CouperLignesLongues(StringView ATexte, int32_t ALongueurMax) {
  if (ALongueurMax <= 0) return String(ATexte);
  const size_t max = static_cast<size_t>(ALongueurMax);
  String resultat;
  size_t debut = 0;
  while (debut <= ATexte.size()) {
    size_t fin = ATexte.find(kSeparateurLigne, debut);
    const bool derniere = fin == StringView::npos;
    if (derniere) fin = ATexte.size();
    StringView ligne = ATexte.substr(debut, fin - debut);
    while (ligne.size() > max) {
      const size_t espace = ligne.substr(0, max).find_last_of(u' ');
      const size_t coupure = (espace == StringView::npos || espace == 0) ? max : espace + 1;
      resultat += String(ligne.substr(0, coupure)) + kSeparateurLigne;
      ligne.remove_prefix(coupure);
    }
    resultat += String(ligne);
    if (derniere) break;
    resultat += kSeparateurLigne;
    debut = fin + 2;
  }
  return resultat;
}

// ---------------------------------------------------------------------------
// TCourrierAssistance

TCourrierAssistance::TCourrierAssistance(IInformationApplication* AInformationApplication,
                                         ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                                         TypeStrategieMethodeEnvoiCA AStrategieMethodeEnvoi)
    : FSessionsHttp(ASessionsHttp), FAttente(AAttente), FInformationApplication(AInformationApplication) {
  RefPtr<IDossierSpecial> dossiers = TSingletonDictionnaireExtensions::Get<IDossierSpecial>();
  const fs::path dossier = CreerDossierPrive(Chemin(dossiers->Dossier(rdsTemporaire, NDS_AppliVersionnee, {}, u"")));
  FRepertoireTemp = FromUtf8(dossier.string());
  FClefRegistre = CleRegistreCourrierAssistance(AInformationApplication);
  TypeInfosNorvane infos;
  RemplirInfosNorvane(infos, AInformationApplication);
  FGestionContactAssistance =
      std::make_unique<TGestionContactAssistance>(ASessionsHttp, AAttente, infos.UrlAssistance);
  FStockageParametresInternet = TSingletonDictionnaireExtensions::Get<IStockageParametresInternet>();
  FStrategieMethodeEnvoi = StrategieEffective(AStrategieMethodeEnvoi);
}

TCourrierAssistance::~TCourrierAssistance() {
  FGestionContactAssistance.reset();
  FProgression = nullptr;
  std::error_code ec;
  if (!FRepertoireTemp.empty()) fs::remove_all(Chemin(FRepertoireTemp), ec);
}

String TCourrierAssistance::LireRegistre(StringView ANom) {
  const String valeur = FRegistre.LireUserClef(FClefRegistre, ANom);
  return FRegistre.WasError() ? String() : valeur;
}

void TCourrierAssistance::EcrireRegistre(StringView ANom, StringView AValeur) {
  // A memory that cannot be written only costs the user some typing next time.
  try {
    FRegistre.EcrireUserClef(FClefRegistre, ANom, AValeur);
  } catch (const Exception&) {
  }
}

void TCourrierAssistance::EffacerVersionBase() {
  FAvecVersionBase = false;
  FVersionBase = TypeVersion();
}

void TCourrierAssistance::Init() {
  // 1.
  const String methode = LireRegistre(u"MethodeEnvoiCourrier");
  FMethodeEnvoi = methode == u"me_Smtp" ? me_Smtp : me_Http;
  // 2.
  FInformationClient.NumeroClient = LireRegistre(u"NumeroClient");
  FInformationClient.TypeDeVersion = LireRegistre(u"TypeDeVersion");
  FInformationClient.VersionHebergee = LireRegistre(u"VersionHebergee") == u"1";
  // 3.
  FVersionLogiciel = TypeVersion();
  EffacerVersionBase();
  FAvecBase = true;
  FNomBase.clear();
  FNomFichierZip.clear();
  // 4.
  FNomEtablissement = LireRegistre(u"NomEtablissement");
  FRneEtablissement = LireRegistre(u"RneEtablissement");
  FNomExpediteur = LireRegistre(u"NomExpediteur");
  FTelephone.FNumero = LireRegistre(u"Telephone");
  FPortable.FNumero = LireRegistre(u"Portable");
  FTelephone.FIndicatif = LireRegistre(u"TelephoneIndicatif");
  FPortable.FIndicatif = LireRegistre(u"PortableIndicatif");
  FTelephoneDirect = LireRegistre(u"TelephoneDirect") != u"0";
  FNomContact.clear();
  FObjetDemande.clear();
  // 5.
  TypeInfosNorvane infos;
  RemplirInfosNorvane(infos, FInformationApplication.get());
  const auto produit = static_cast<size_t>(FInformationApplication->GetProduit());
  FEMailContact = produit < infos.AdresseMailZIR.size() ? infos.AdresseMailZIR[produit] : String();
  if (OptionsCommunProduits.debug) FEMailContact = OptionsCommunProduits.CourrierAssistance.emaildestinataire;
  // 6.
  FAdresseExpediteur = FStockageParametresInternet->GetInfoExpediteur().NomEtAdresse.Adresse;
  // 7.
  FExtensionBase.clear();
  FEmplacementBaseParDefaut.clear();
  FFiltreRecherche.clear();
  FDescription.clear();
  FEMailParDefaut = FEMailContact;
}

String TCourrierAssistance::TexteVersionLogiciel() {
  return FInformationApplication->LibelleApplicationVersion(FVersionLogiciel, 4, {olaSansNom, olaAvecPlateforme});
}

String TCourrierAssistance::TexteVersionBase() {
  return FInformationApplication->LibelleApplicationVersion(FVersionBase, 4, {olaSansNom});
}

String TCourrierAssistance::TexteApplication() { return FInformationApplication->GetNomApplication(); }

void TCourrierAssistance::SetProgression(IProgression* AProgression) { FProgression = AProgression; }

String TCourrierAssistance::DescriptionTexte() const {
  String texte;
  for (const String& ligne : FDescription) texte += ligne + kSeparateurLigne;
  return texte;
}

void TCourrierAssistance::SetDescriptionTexte(StringView ATexte) {
  FDescription.clear();
  size_t debut = 0;
  while (debut < ATexte.size()) {
    size_t fin = ATexte.find_first_of(u"\r\n", debut);
    if (fin == StringView::npos) fin = ATexte.size();
    FDescription.emplace_back(ATexte.substr(debut, fin - debut));
    if (fin < ATexte.size() && ATexte[fin] == u'\r' && fin + 1 < ATexte.size() && ATexte[fin + 1] == u'\n') ++fin;
    debut = fin + 1;
  }
}

void TCourrierAssistance::SetNumeroClient(StringView AValeur) {
  FInformationClient.NumeroClient = Trim(AValeur);
  EcrireRegistre(u"NumeroClient", FInformationClient.NumeroClient);
}

void TCourrierAssistance::SetTypeDeVersion(StringView AValeur) {
  FInformationClient.TypeDeVersion = Trim(AValeur);
  EcrireRegistre(u"TypeDeVersion", FInformationClient.TypeDeVersion);
}

void TCourrierAssistance::SetVersionHebergee(bool AValeur) {
  if (AValeur == FInformationClient.VersionHebergee) return;
  FInformationClient.VersionHebergee = AValeur;
  EcrireRegistre(u"VersionHebergee", AValeur ? u"1" : u"0");
}

void TCourrierAssistance::SetNomEtablissement(StringView AValeur) {
  FNomEtablissement = Trim(AValeur);
  EcrireRegistre(u"NomEtablissement", FNomEtablissement);
}

void TCourrierAssistance::SetRneEtablissement(StringView AValeur) {
  FRneEtablissement = Trim(AValeur);
  EcrireRegistre(u"RneEtablissement", FRneEtablissement);
}

void TCourrierAssistance::SetNomExpediteur(StringView AValeur) {
  FNomExpediteur = Trim(AValeur);
  EcrireRegistre(u"NomExpediteur", FNomExpediteur);
}

void TCourrierAssistance::SetTelephone(const TypeTelephone& AValeur) {
  FTelephone.SetNumero(Trim(AValeur.GetNumero()));
  EcrireRegistre(u"Telephone", FTelephone.GetNumero());
}

void TCourrierAssistance::SetTelephoneInd(const TypeTelephone& AValeur) {
  FTelephone.SetIndicatif(Trim(AValeur.GetIndicatif()));
  EcrireRegistre(u"TelephoneIndicatif", FTelephone.GetIndicatif());
}

void TCourrierAssistance::SetPortable(const TypeTelephone& AValeur) {
  FPortable.SetNumero(Trim(AValeur.GetNumero()));
  EcrireRegistre(u"Portable", FPortable.GetNumero());
}

void TCourrierAssistance::SetPortableInd(const TypeTelephone& AValeur) {
  FPortable.SetIndicatif(Trim(AValeur.GetIndicatif()));
  EcrireRegistre(u"PortableIndicatif", FPortable.GetIndicatif());
}

void TCourrierAssistance::SetTelephoneDirect(bool AValeur) {
  if (AValeur == FTelephoneDirect) return;
  FTelephoneDirect = AValeur;
  EcrireRegistre(u"TelephoneDirect", AValeur ? u"1" : u"0");
}

bool TCourrierAssistance::VerificationExistenceBase(StringView ANomBase) {
  if (ANomBase.empty()) return false;
  std::error_code ec;
  return fs::exists(Chemin(ANomBase), ec);
}

TypeErreurConformiteInfos TCourrierAssistance::VerificationConformiteInfos() {
  if (!FEnvoiBaseMemoire && FAvecBase && !FNomBase.empty() && !VerificationExistenceBase(FNomBase)) return TECIBase;
  if (DescriptionTexte().empty()) return TECIDescription;
  if (FNomExpediteur.empty()) return TECINomExpediteur;
  if (FTelephone.GetNumero().empty() && FPortable.GetNumero().empty()) return TECITelephone;
  if (FEMailContact.empty() || FAdresseExpediteur.empty() || !TOutilsAdresseMail::SontCorrectementFormees(FEMailContact) ||
      !TOutilsAdresseMail::SontCorrectementFormees(FAdresseExpediteur))
    return TECIEmail;
  return TECIAucun;
}

// ---- Sending method

TCourrierAssistance::TypeMethodeEnvoi TCourrierAssistance::GetMethodeEnvoi() {
  if (FStrategieMethodeEnvoi != SME_PermettreChoix) return me_Http;
  if (FMethodeEnvoi == me_Http && FGestionContactAssistance->URL().empty()) return me_Smtp;
  return FMethodeEnvoi;
}

void TCourrierAssistance::SetMethodeEnvoi(TypeMethodeEnvoi AValeur) {
  FMethodeEnvoi = AValeur;
  EcrireRegistre(u"MethodeEnvoiCourrier", NomMethodeEnvoi(AValeur));
}

bool TCourrierAssistance::VerifierConnectionInternet() {
  if (GetMethodeEnvoi() == me_Http)
    return VerifierAccesInternet(FSessionsHttp.get(), FAttente.get(), kAccesInternetHttps, 0);
  return VerifierConnexionSmtp();
}

bool TCourrierAssistance::VerifierConnexionSmtp() {
  RefPtr<IProgression> patience =
      CreerProgressionPatience({NVPOInfinie}, LoadResString(Chaine_EnvoiCourrierAssistance_RS_VerificationConnexion));
  patience->Afficher();
  TypeParametresEmail parametres;
  try {
    parametres = ObtenirParametresEmailPourEnvoi();
  } catch (const EAbort&) {
    patience->Masquer();
    return false;
  }
  while (!TestConnectionInternet(parametres, patience.get())) {
    if (!TDemandeParametresInternet::EditerParametres(FStockageParametresInternet.get(), false, nullptr)) {
      patience->Masquer();
      return false;
    }
    if (!patience->EstAffichee()) patience->Afficher();
    try {
      parametres = FStockageParametresInternet->GetParametresEmail();
    } catch (const EAbort&) {
      parametres = TypeParametresEmail();
    }
  }
  patience->Masquer();
  return true;
}

bool TCourrierAssistance::TestConnectionInternet(const TypeParametresEmail& AParametresEmail, IProgression* APatience) {
  String message;
  if (AParametresEmail.ParametresIncomplets()) {
    message = LoadResString(ParametresInternet_RS_ParametresSmtpIncomplets);
  } else {
    RefPtr<IResultat> resultat;
    try {
      TEnvoiCourriersHtml envoi(u"TCourrierAssistance", u"", false);
      resultat = envoi.EnvoyerTout(AParametresEmail, true, nullptr, false, nullptr);
    } catch (const Exception& e) {
      resultat = RefPtr<IResultat>(static_cast<IResultat*>(TErreur::Creer(e.Message()).get()));
    }
    if (!resultat || !resultat->EstErreur()) return true;
    message = Format(LoadResString(ChainesFicheParametresInternet_RS_EchecConnexion_S),
                     {TexteResultatAvecDetails(resultat.get(), false)}) +
              kSeparateurLigne + LoadResString(ChainesFicheParametresInternet_RS_VeuillezCompleterParametre);
  }
  if (APatience && APatience->EstAffichee()) APatience->Masquer();
  AfficherInformation(message);
  return false;
}

// ---- Composition

String TCourrierAssistance::Sujet() {
  String sujet = FInformationApplication->GetNomProduit() + u" - ";
  sujet += !TypeDeVersion().empty() ? TypeDeVersion()
                                    : LoadResString(CourrierAssistance_RS_Client) + u" : " + NumeroClient();
  sujet += u" - " + LoadResString(CourrierAssistance_RS_ZIR);
  if (!Trim(FObjetDemande).empty()) sujet += u" - " + FObjetDemande;
  return sujet;
}

String TCourrierAssistance::TexteTelephone(const TypeTelephone& ATelephone) {
  if (!Trim(ATelephone.GetIndicatif()).empty() && !Trim(ATelephone.GetNumero()).empty())
    return ATelephone.IndicatifFormate() + u" " + ATelephone.NumeroFormate();
  return ATelephone.NumeroFormate();
}

String TCourrierAssistance::ParagrapheDescription() {
  String texte = EchapperXml(DescriptionTexte(), true);
  texte = EncoderEntitesNonRepresentables(texte, TEncoding::ASCII(), EntitesHtmlParDefaut());
  texte = FinsDeLigneEnHtml(texte);
  return CouperLignesLongues(u"<p><b>" + texte + u"</b></p>", 998) + kSeparateurLigne;
}

String TCourrierAssistance::CorpsHtml() {
  const String gamme = NomAffichageProduit(FInformationApplication->GetProduit());
  const String pays = CodePaysDistribution(FInformationApplication->GetPaysDistribution());
  String corps;
  // 1.
  corps += Ligne(u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">");
  corps += Ligne(u"<html>");
  corps += Ligne(u"  <head>");
  corps += Ligne(u"    <meta http-equiv=\"Content-Type\"");
  corps += Ligne(u"          content=\"text/html; charset=us-ascii\">");
  // 2. Values escaped as every other text of the page.
  corps += LigneMeta(u"ref_client", NumeroClient());
  if (!Trim(FRneEtablissement).empty()) corps += LigneMeta(u"rne", FRneEtablissement);
  if (!Trim(FNomEtablissement).empty()) corps += LigneMeta(u"etablissement", FNomEtablissement);
  corps += LigneMeta(u"heberge", VersionHebergee() ? u"True" : u"False");
  corps += LigneMeta(u"logiciel_version",
                     Trim(FInformationApplication->LibelleApplicationVersion(FVersionLogiciel, 4, {olaSansNom})));
  corps += LigneMeta(u"plateforme", TextePlateforme(FInformationApplication->GetPlateforme()));
  corps += LigneMeta(u"gamme", gamme);
  corps += LigneMeta(u"pays_distribution", pays);
  corps += LigneMeta(u"langue_logiciel", LoadResString(SLangueTextesIntegresLocale));
  // 3.
  corps += Ligne(u"    <title>" + EchapperXml(Sujet(), true) + u"</title>");
  corps += Ligne(u"  </head>");
  corps += Ligne(u"  <body>");
  // 4.
  if (!FNomContact.empty()) {
    corps += Ligne(u"<table>") + LigneTableau(LoadResString(CourrierAssistance_RS_Contact), FNomContact) +
             Ligne(u"</table>") + Ligne(u"<br>");
  }
  // 5.
  corps += Ligne(u"<table>");
  String reference = !TypeDeVersion().empty() ? TypeDeVersion() : NumeroClient();
  if (VersionHebergee()) reference += u" (" + LoadResString(CourrierAssistance_RS_Heberge) + u")";
  corps += LigneTableau(LoadResString(CourrierAssistance_RS_RefClient), reference);
  if (!Trim(FRneEtablissement).empty()) corps += LigneTableau(LoadResString(CourrierAssistance_RS_Rne), FRneEtablissement);
  if (!Trim(FNomEtablissement).empty())
    corps += LigneTableau(LoadResString(CourrierAssistance_RS_Etablissement), FNomEtablissement);
  corps += LigneTableau(LoadResString(CourrierAssistance_RS_Expediteur), FNomExpediteur);
  const String ligne = LoadResString(CourrierAssistance_RS_Ligne) + u" " +
                       LoadResString(FTelephoneDirect ? CourrierAssistance_RS_Directe
                                                      : CourrierAssistance_RS_CourrierAssistanceStandard) +
                       u" :";
  corps += LigneTableau(ligne, TexteTelephone(FTelephone));
  corps += LigneTableau(LoadResString(CourrierAssistance_RS_Portable), TexteTelephone(FPortable));
  corps += Ligne(u"</table>") + Ligne(u"<br><br>");
  // 6.
  String application = TexteApplication();
  const String serveur = Trim(TexteServeurConnecte());
  if (!serveur.empty())
    application += u" ( " + LoadResString(CourrierAssistance_RS_ServeurConnecte) + u" " + TexteServeurConnecte() + u" )";
  corps += Ligne(u"<p><b>" + EchapperXml(application, true) + u"</b></p>");
  // 7.
  corps += Ligne(u"<table>");
  if (FAvecVersionBase && !FNomFichierZip.empty())
    corps += LigneTableau(LoadResString(CourrierAssistance_RS_CourrierAssistanceVersionBase), TexteVersionBase());
  corps += LigneTableau(LoadResString(CourrierAssistance_RS_CourrierAssistanceVersionLogiciel), TexteVersionLogiciel());
  corps += Ligne(u"</table>") + Ligne(u"<br><br>");
  // 8.
  corps += Ligne(u"<p>" + LoadResString(CourrierAssistance_RS_Description) + u"</p>");
  // 9.
  corps += ParagrapheDescription();
  corps += TCourrierHtml::FinHTML();
  return corps;
}

std::vector<String> TCourrierAssistance::EntetesPersonnalises() {
  return {Format(u"X-NClient: %s", {NumeroClient()}),
          Format(u"X-Gamme: %s", {NomAffichageProduit(FInformationApplication->GetProduit())}),
          Format(u"X-PaysDistribution: %s", {CodePaysDistribution(FInformationApplication->GetPaysDistribution())}),
          Format(u"X-LangueLogiciel: %s", {LoadResString(SLangueTextesIntegresLocale)})};
}

// ---- Sending

bool TCourrierAssistance::EnvoyerMailAssistance() {
  // 1.
  const TypeMethodeEnvoi methode = GetMethodeEnvoi();
  std::unique_ptr<TMailAssistance> mail;
  if (methode == me_Http) {
    mail = std::make_unique<TMailAssistance>();
    mail->ClientId = NumeroClient();
    mail->Produit = NomAffichageProduit(FInformationApplication->GetProduit());
    mail->Destinataire = FEMailContact;
    mail->Expediteur = FAdresseExpediteur;
  }
  // 2.
  const String sujet = Sujet();
  const String corps = CorpsHtml();
  if (mail) {
    mail->Sujet = sujet;
    mail->Description = corps;
  }
  // 3.
  TEnvoiCourriersHtml envoi(FInformationApplication->GetNomProduit(),
                            FInformationApplication->LibelleApplicationVersion(FVersionLogiciel, 4, {}), false);
  if (FProgression) FProgression->Afficher();
  // 4.
  TCourrierHtml* courrier = nullptr;
  if (!mail) {
    courrier = envoi.AjouterCourrierHtml();
    for (const String& entete : EntetesPersonnalises()) courrier->AjouterEntetePersonnalise(entete);
    courrier->AjouterDestinatairesDeGenre(TCourrierHtml::ConstruireNomsEtAdressesEMail(u"", u"", FEMailContact),
                                          gdeDirect);
    courrier->SetObjet(sujet);
    courrier->SetContenuHtml(corps);
  }
  // 5.
  if (!FNomFichierZip.empty()) {
    if (mail) {
      mail->AjouterFichier(FNomFichierZip);
    } else {
      TFileStream fichier(FNomFichierZip, fmOpenRead | fmShareDenyWrite);
      TBytes contenu(static_cast<size_t>(fichier.Size()));
      if (!contenu.empty()) fichier.ReadBuffer(contenu.data(), static_cast<int64_t>(contenu.size()));
      courrier->AjouterPieceJointe(contenu, FromUtf8(Chemin(FNomFichierZip).filename().string()));
    }
  }
  // 6.
  for (const RefPtr<IPieceJointeCourrierAssistance>& piece : FPiecesJointes) {
    if (!piece->EstDisponible() || !piece->GetAJoindre()) continue;
    TMemoryStream flux;
    if (!piece->Ecrire(flux)) continue;
    if (mail) {
      mail->AjouterFlux(piece->GetNomFichier(), flux);
    } else {
      TBytes contenu(flux.Memory(), flux.Memory() + flux.Size());
      courrier->AjouterPieceJointe(contenu, piece->GetNomFichier());
    }
  }
  // 7.
  RefPtr<IResultat> resultat;
  if (mail) {
    FGestionContactAssistance->SetProgression(FProgression.get());
    resultat = FGestionContactAssistance->EnvoyerAttente(*mail);
    mail.reset();
  } else {
    try {
      const TypeParametresEmail parametres = ObtenirParametresEmailPourEnvoi();
      resultat = envoi.EnvoyerTout(parametres, false, nullptr, false, nullptr);
    } catch (const Exception& e) {
      resultat = RefPtr<IResultat>(static_cast<IResultat*>(TErreur::Creer(e.Message()).get()));
    }
  }
  // 8.
  if (FProgression) FProgression->Masquer();
  // 9.
  bool envoye = true;
  if (resultat) {
    envoye = !resultat->EstErreur();
    AfficherResultat(resultat.get());
  }
  return envoye;
}

// ---------------------------------------------------------------------------
// TCourrierAssistanceUtile

TCourrierAssistanceUtile::TCourrierAssistanceUtile(IInformationApplication* AInformationApplication,
                                                   ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                                                   IInfoBasePourEnvoiAssistance* AInfoBasePourAssistance,
                                                   const TypePiecesJointesCourrierAssistance& APiecesJointes)
    : TCourrierAssistance(AInformationApplication, ASessionsHttp, AAttente, SME_Applicative),
      FInfoBasePourAssistance(AInfoBasePourAssistance) {
  FPiecesJointes = APiecesJointes;
}

String TCourrierAssistanceUtile::TexteVersionLogiciel() {
  return FInformationApplication->LibelleApplicationVersion(FVersionLogiciel, 4, {olaSansNom, olaAvecPlateforme});
}

String TCourrierAssistanceUtile::TexteApplication() {
  return Trim(FInformationApplication->LibelleApplication(0, {olaAvecGenre}));
}

void TCourrierAssistanceUtile::Init() {
  TCourrierAssistance::Init();
  if (FInfoBasePourAssistance) {
    SetNumeroClient(FInfoBasePourAssistance->GetNumeroClient());
    SetTypeDeVersion(FInfoBasePourAssistance->GetTypeDeVersion());
    SetVersionHebergee(FInfoBasePourAssistance->GetVersionHebergee());
    FInfoBasePourAssistance->GetParametresRecherche(FExtensionBase, FEmplacementBaseParDefaut, FFiltreRecherche);
  }
  FVersionLogiciel = FInformationApplication->GetVersion();
  FNomBase.clear();
  ActualiserVersionBase();
  FProgression = CreerProgressionPatience({NVPOInfinie}, LoadResString(Chaine_EnvoiCourrierAssistance_RS_EnvoiEnCours));
}

void TCourrierAssistanceUtile::ActualiserVersionBase() {
  EffacerVersionBase();
  if (!FInfoBasePourAssistance) return;
  if (FNomBase.empty()) FNomBase = FInfoBasePourAssistance->GetNomBase();
  if (FInfoBasePourAssistance->BaseDisponible()) {
    FVersionBase = FInfoBasePourAssistance->GetVersionBase();
    SetNomEtablissement(FInfoBasePourAssistance->GetNomEtablissement());
    SetRneEtablissement(FInfoBasePourAssistance->GetRneEtablissement());
    FAvecVersionBase = !(FVersionBase == FVersionLogiciel);
  }
}

void TCourrierAssistanceUtile::PreparerBaseJointe(bool AEnMemoire, int32_t ANbJours) {
  if (!FInfoBasePourAssistance) return;
  if (FProgression) FProgression->Afficher();
  TBytes contenu;
  bool produit = false;
  if (AEnMemoire)
    produit = FInfoBasePourAssistance->CopierBaseMemoire(ANbJours, FRepertoireTemp, contenu);
  else if (VerificationExistenceBase(FNomBase))
    produit = FInfoBasePourAssistance->CopierFichierBase(ANbJours, FNomBase, FRepertoireTemp, true, contenu);
  if (FProgression) FProgression->Masquer();
  if (!produit) return;
  String nom = FromUtf8(Chemin(FNomBase).filename().replace_extension(".zip").string());
  nom = NomFichierSansEspaces(nom);
  const fs::path cible = Chemin(FRepertoireTemp) / ToUtf8(nom);
  std::error_code ec;
  fs::remove(cible, ec);
  TFileStream fichier(FromUtf8(cible.string()), fmCreate);
  if (!contenu.empty()) fichier.WriteBuffer(contenu.data(), static_cast<int64_t>(contenu.size()));
  FNomFichierZip = FromUtf8(cible.string());
}

bool TCourrierAssistanceUtile::Lancer(IInformationApplication* AInformationApplication,
                                      ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                                      IInfoBasePourEnvoiAssistance* AInfoBasePourAssistance,
                                      IGestionnaireListeTokenZIR* AGestionnaireListeToken,
                                      const TypePiecesJointesCourrierAssistance& APiecesJointes,
                                      TypeOptionBaseJointe AOptionBaseJointe) {
  TCourrierAssistanceUtile courrier(AInformationApplication, ASessionsHttp, AAttente, AInfoBasePourAssistance,
                                    APiecesJointes);
  courrier.Init();
  courrier.SetEnvoiBaseMemoire(AOptionBaseJointe == objBaseJointeEnMemoire);
  const TAfficheurFicheCourrierAssistance fiche = FicheCourrierAssistanceEnregistree();
  int32_t nbJours = 7;
  if (!fiche || !fiche(courrier, AOptionBaseJointe, AGestionnaireListeToken, nbJours)) return false;
  if (courrier.AvecBase()) courrier.PreparerBaseJointe(AOptionBaseJointe == objBaseJointeEnMemoire, nbJours);
  return courrier.EnvoyerMailAssistance();
}
