/*
 * Turns each document of the report into a postal letter, working through it in passes. Executer
 * first builds every recipient's postal fields and sorts out those whose country is not served,
 * then renders the accepted letters in memory as Base64 PDFs, asks the user to confirm, and hands
 * over to Envoyer, which a subclass supplies. GenererCourriers relies on the results Executer left
 * behind: it pairs recipients with the stored PDFs, wraps each in XML and reports the refused
 * ones. Recipients are matched with Equals throughout. The free functions at the top hold the
 * replaceable factory that makes the concrete target.
 */
#include "printing/targets/CibleRapportMailEva.h"

#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "foundation/texts/Chaine.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/texts/EntitesSgml.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Format.h"
#include "platform/locale/Locale.h"
#include "printing/engine/ExceptionsImpression.h"
#include "printing/engine/Rapport.h"
#include "serialisation/documents/CodageBase64.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// The factory lives in a local static, created on first use, so it can be registered at any moment
// of the start-up. The reference returned lets FixerFabriqueCibleMaileva replace it in place.
TFabriqueCibleMaileva& FabriqueCibleMaileva() {
  static TFabriqueCibleMaileva fabrique;
  return fabrique;
}

// Countries are compared without case or accents.
String PaysCompare(StringView APays) { return UpperCaseInvariant(SupprimerAccents(Trim(APays))); }

// " " and the part, or nothing for an empty part (escaped: the texts are HTML).
String PartieNom(const String& APartie) { return APartie.empty() ? String() : u" " + EchapperXml(APartie, false); }

// Each filled part already brings its own leading space, so two spaces separate the parts; HTML
// shows them as one. An empty part leaves only the separator.
String LigneNom(const TypeDestinataireMaileva& AChamps) {
  return u"-" + PartieNom(AChamps.Civ) + u" " + PartieNom(AChamps.Nom) + u" " + PartieNom(AChamps.Prenom);
}

// Base64 may come wrapped over several lines; with CR and LF removed, the text stored in the
// letter's PDF node is one unbroken run.
String SansFinsDeLigne(String ATexte) {
  ATexte.erase(std::remove_if(ATexte.begin(), ATexte.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }),
               ATexte.end());
  return ATexte;
}

}  // namespace

// Hands back the previous factory so that a caller can put it back later. Passing an empty
// function unregisters the target, after which CibleMailevaDisponible answers false.
TFabriqueCibleMaileva FixerFabriqueCibleMaileva(TFabriqueCibleMaileva AFabrique) {
  TFabriqueCibleMaileva ancienne = std::move(FabriqueCibleMaileva());
  FabriqueCibleMaileva() = std::move(AFabrique);
  return ancienne;
}

// ARaison is cleared first, so it is filled only when the answer is false.
bool CibleMailevaDisponible(String& ARaison) {
  ARaison.clear();
  if (FabriqueCibleMaileva()) return true;
  ARaison = LoadResString(SMailevaServiceAbsent);
  return false;
}

// Gives a null pointer when no factory is registered, so callers must test the result or ask
// CibleMailevaDisponible beforehand.
TCibleRapportMailEva* CreerCibleMaileva(TRapport* ARapport) {
  return FabriqueCibleMaileva() ? FabriqueCibleMaileva()(ARapport) : nullptr;
}

// ---------------------------------------------------------------------------

TCibleRapportMailEva::TCibleRapportMailEva(TRapport* ARapport) : TAvecInterfaces(ARapport) {}

TCibleRapportMailEva::~TCibleRapportMailEva() = default;

TOptionsCible* TCibleRapportMailEva::CreerOptions() { return new TOptionsCibleMaileva(); }

// A subclass that yields no service counts as unable to send. The reason given by the service is
// dropped here: callers learn only yes or no.
bool TCibleRapportMailEva::PeutEnvoyer() {
  RefPtr<IServiceEnvoiCourriers> service;
  GetServiceEnvoi(service);
  if (!service) return false;
  String raison;
  return !service->EnvoiBloque(raison);
}

// Both sides go through PaysCompare, so " réunion " becomes "REUNION" and matches the resource
// "RÉUNION". An empty country is accepted. AMotif is reset on entry and holds a refusal only when
// the result is false.
bool TCibleRapportMailEva::VerifierPays(const TypeDestinataireImpressionCourrier& ADestinataire,
                                        TypeRefusEnvoiVersMaileva& AMotif) {
  AMotif = rmAucun;
  const String pays = PaysCompare(ADestinataire.ChampsMaileva.Pays);
  if (pays.empty()) return true;
  for (const ResString* servi : {&SMailevaPaysFrance, &SMailevaPaysAndorre, &SMailevaPaysMonaco,
                                 &SMailevaPaysGuadeloupe, &SMailevaPaysGuyaneFrancaise, &SMailevaPaysGuyane,
                                 &SMailevaPaysReunion, &SMailevaPaysMartinique, &SMailevaPaysMayotte})
    if (PaysCompare(LoadResString(*servi)) == pays) return true;
  AMotif = rmPaysHorsAffranchissement;
  return false;
}

// The list for a motive is created by its first refusal. Nothing removes duplicates, so a
// recipient added twice is counted twice by NombreRefus.
void TCibleRapportMailEva::AjouterRefus(const TypeDestinataireImpressionCourrier& ADestinataire,
                                        TypeRefusEnvoiVersMaileva AMotif) {
  FRefus[AMotif].push_back(ADestinataire);
}

// Looks up with find rather than the index operator, which would add an empty list and cannot be
// used in a const method. The caller receives a copy.
std::vector<TypeDestinataireImpressionCourrier> TCibleRapportMailEva::GetRefus(TypeRefusEnvoiVersMaileva AMotif) const {
  const auto i = FRefus.find(AMotif);
  return i == FRefus.end() ? std::vector<TypeDestinataireImpressionCourrier>{} : i->second;
}

int32_t TCibleRapportMailEva::NombreRefus() const {
  size_t n = 0;
  for (const auto& [motif, liste] : FRefus) n += liste.size();
  return static_cast<int32_t>(n);
}

// Motives are searched in the order of their enum values and the first match wins. AMotif is left
// untouched when the recipient was not refused.
bool TCibleRapportMailEva::TrouverRefus(const TypeDestinataireImpressionCourrier& ADestinataire,
                                        TypeRefusEnvoiVersMaileva& AMotif) const {
  for (const auto& [motif, liste] : FRefus)
    for (const TypeDestinataireImpressionCourrier& d : liste)
      if (d.Equals(ADestinataire)) {
        AMotif = motif;
        return true;
      }
  return false;
}

// Counts accepted letters only, since FDestinatairesEnvoyes never receives a refused one. Executer
// sets the flag from the orientation of the document's first page.
int32_t TCibleRapportMailEva::NombreFormatPaysage() const {
  return static_cast<int32_t>(std::count_if(FDestinatairesEnvoyes.begin(), FDestinatairesEnvoyes.end(),
                                            [](const auto& d) { return d.ChampsMaileva.FormatPaysage; }));
}

int32_t TCibleRapportMailEva::NombreAvecPageDeGarde() const {
  return static_cast<int32_t>(std::count_if(FDestinatairesEnvoyes.begin(), FDestinatairesEnvoyes.end(),
                                            [](const auto& d) { return d.ChampsMaileva.AjoutPageDeGarde; }));
}

// The pointer leads into FPDFParDestinataire, so it stops being valid once that list changes or is
// emptied, as at the start of the next Executer. Null means no stored PDF for this recipient.
const String* TCibleRapportMailEva::PDFDuDestinataire(const TypeDestinataireImpressionCourrier& ADestinataire) const {
  for (const auto& [destinataire, pdf] : FPDFParDestinataire)
    if (destinataire.Equals(ADestinataire)) return &pdf;
  return nullptr;
}

// The list is taken by value because it is sorted here, which leaves the caller's order alone.
// Names are compared first, then first names; the stable sort keeps full namesakes in their
// incoming order.
String TCibleRapportMailEva::GetChaineDestinatairesDejaEnvoyes(
    std::vector<TypeDestinataireImpressionCourrier> ADestinataires) {
  if (ADestinataires.empty()) return String();
  String texte = ADestinataires.size() == 1
                     ? LoadResString(SMailevaDejaEnvoyeUn)
                     : Format(SMailevaDejaEnvoyesPlusieurs, static_cast<int32_t>(ADestinataires.size()));
  texte += u"<br />";
  std::stable_sort(ADestinataires.begin(), ADestinataires.end(), [](const auto& a, const auto& b) {
    const int nom = CompareStringLocale(a.ChampsMaileva.Nom, b.ChampsMaileva.Nom, false);
    if (nom != 0) return nom < 0;
    return CompareStringLocale(a.ChampsMaileva.Prenom, b.ChampsMaileva.Prenom, false) < 0;
  });
  for (const TypeDestinataireImpressionCourrier& d : ADestinataires) texte += LigneNom(d.ChampsMaileva) + u"<br />";
  return texte;
}

// The heading counts the refusals of every motive, while the names are listed motive by motive. A
// motive added to the enum needs its own block here, or its recipients would be counted without
// being named.
String TCibleRapportMailEva::GetChaineRefus() const {
  const int32_t n = NombreRefus();
  if (n == 0) return String();
  String texte = n == 1 ? LoadResString(SMailevaRefusUn) : Format(SMailevaRefusPlusieurs, n);
  texte += u"<br />";
  const std::vector<TypeDestinataireImpressionCourrier> pays = GetRefus(rmPaysHorsAffranchissement);
  if (!pays.empty()) {
    texte += LoadResString(SMailevaPaysHorsAffranchissement) + u"<br />";
    for (const TypeDestinataireImpressionCourrier& d : pays)
      texte += LigneNom(d.ChampsMaileva) + u" (" + EchapperXml(d.ChampsMaileva.Pays, false) + u")" + u"<br />";
  }
  return texte;
}

// The root's attributes identify the letter, the Destinataire child carries the postal fields and
// the PDF child the Base64 text. The bytes are added after whatever AFlux already holds, so a
// caller wanting one letter per buffer must pass an empty one.
void TCibleRapportMailEva::GenererXMLCourrier(const TypeDestinataireMaileva& AChamps, const String& AIdentifiantPli,
                                              uint32_t AIdentifiantLettre, const String& ANomLettre,
                                              const String& AUtilisateur, std::vector<uint8_t>& AFlux,
                                              const String& APDFBase64) {
  TDomDocument document = TXMLUtils::NouveauDocumentAvecRacine(u"ObjMaileva");
  TDomNoeud racine = document.Racine();
  TXMLUtils::AffecterAttribut(racine, u"Version", u"1.0");
  TXMLUtils::AffecterAttribut(racine, u"IDPliProduit", AIdentifiantPli);
  TXMLUtils::AffecterAttribut(racine, u"IDLettreEnvoyee", UIntToStr(AIdentifiantLettre));
  TXMLUtils::AffecterAttribut(racine, u"NomLettre", ANomLettre);
  // The separators of the format itself, whatever the user's locale writes.
  const TParametresDate separateursFixes;
  TXMLUtils::AffecterAttribut(
      racine, u"DateTimeEnvoi",
      FormaterDateHeure(u"dd/mm/yyyy hh:nn:ss:zzz", UtcMsEnDateTime(MaintenantUtcMs(), false), separateursFixes));
  TXMLUtils::AffecterAttribut(racine, u"Utilisateur", AUtilisateur);
  AChamps.SaveToXMLNode(TXMLUtils::AjouterNoeudFils(racine, u"Destinataire"));
  TXMLUtils::AjouterNoeudTexte(racine, u"PDF", APDFBase64);
  TBytesStream flux;
  TXMLUtils::SauverDocument(document, flux, false);
  AFlux.insert(AFlux.end(), flux.Bytes().begin(), flux.Bytes().end());
}

// The progress display is hidden first so that it does not stand beside the message.
void TCibleRapportMailEva::Echec() {
  FRapport->MasquerProgression();
  AfficherInformation(LoadResString(SMailevaEchecMessage), LoadResString(SMailevaEchecTitre));
}

// Returns true only when the user confirmed and Envoyer succeeded. The recipients and PDFs of a
// successful run stay available until the next call, which begins by clearing them; refusals also
// outlive a declined run.
bool TCibleRapportMailEva::Executer() {
  ViderRefus();
  FDestinatairesEnvoyes.clear();
  FPDFParDestinataire.clear();
  FAvecPDF = false;
  // Missing archiving is only noted here: it skips the loop below and ends in Echec. The service
  // is asked first, so when it cannot send, the method returns without that message.
  bool echec = !FRapport->EstImpressionArchivee();
  if (!PeutEnvoyer()) return false;
  FRapport->ValiderGenerationPage();

  // Everything that can refuse a letter is checked before any PDF is made.
  struct Lettre {
    TDocument* Document;
    TypeDestinataireImpressionCourrier Destinataire;
  };
  // The letters keep plain pointers to the documents, which must therefore stay in place until the
  // rendering loop is over.
  std::vector<Lettre> lettres;
  int32_t pagesRefusees = 0;
  for (int32_t i = 0; !echec && i < FDocuments->Count(); ++i) {
    TDocument* document = FDocuments->GetValeur(i);
    // One document without a recipient or a page stops the whole run, not just its own letter. The
    // check also protects the calls to front() and Pages[0] below.
    if (document->Destinataires.empty() || document->Pages.IsEmpty()) {
      echec = true;
      break;
    }
    TypeDestinataireImpressionCourrier r = document->Destinataires.front();
    try {
      r.ChampsMaileva = FRapport->GetChampsIndividuMaileva(r, FRapport->Options().F_CategorieImpression, true);
    } catch (const EExceptionImpression&) {
      echec = true;
      break;
    }
    // A reference into r: the settings written through it are part of the copy stored in lettres
    // or in the refusals.
    TypeDestinataireMaileva& c = r.ChampsMaileva;
    c.EnCouleur = FEnCouleur;
    c.AvecReduction = false;
    c.FormatPaysage = document->Pages[0].FOrientation == forms::poLandscape;
    c.RectoVerso = FRectoVerso;
    c.PND = FPND;
    c.Affranchissement = FAffranchissement;
    // A document without an address frame needs one more sheet to carry the address: 3 pages are
    // declared as 4, and AjoutPageDeGarde is set to match.
    c.NombrePages = static_cast<uint32_t>(document->Pages.Count() + (document->AvecCadreAdresse ? 0 : 1));
    c.AjusterAffranchissement = FAjusterAffranchissement;
    c.AjoutPageDeGarde = !document->AvecCadreAdresse;
    TypeRefusEnvoiVersMaileva motif = rmAucun;
    if (VerifierPays(r, motif)) {
      lettres.push_back({document, r});
    } else {
      AjouterRefus(r, motif);
      pagesRefusees += document->Pages.Count();
    }
  }
  // Refusals gathered before the failure are dropped, so a failed run leaves no partial result
  // behind.
  if (echec) {
    ViderRefus();
    Echec();
    return false;
  }
  // Reached when there was no document or when every letter was refused; the message tells the two
  // apart. The refusals are kept, so TrouverRefus can still answer afterwards.
  if (lettres.empty()) {
    if (!EnvoiSilencieux())
      AfficherInformation(NombreRefus() == 0 ? LoadResString(SMailevaAucunDestinataire) : GetChaineRefus() + u"<br />",
                          LoadResString(SMailevaAucunCourrierTitre), kOptionMessageHtml);
    return false;
  }

  // The accepted letters rendered, each into its Base64 PDF.
  CreerDocumentPDF(false);
  // One PDF object serves all the letters, so it must be released on both ways out. After an
  // exception the partly filled lists are emptied too, and FAvecPDF is still false.
  try {
    int32_t pages = 0;
    for (const Lettre& l : lettres) pages += l.Document->Pages.Count();
    FRapport->InitProgression(static_cast<uint32_t>(pages));
    FRapport->TitreInfoProgression(LoadResString(SMailevaCreationFichiers) + u" ...");
    std::vector<uint8_t> flux;
    for (const Lettre& l : lettres) {
      FDestinatairesEnvoyes.push_back(l.Destinataire);
      // The buffer is reused from one letter to the next; without this, a PDF would begin with the
      // bytes of the one before.
      flux.clear();
      GenererDocument(l.Document, &flux, 1);
      FPDFParDestinataire.emplace_back(l.Destinataire, SansFinsDeLigne(EncoderBase64(flux)));
    }
  } catch (...) {
    LibererDocumentPDF();
    FDestinatairesEnvoyes.clear();
    FPDFParDestinataire.clear();
    throw;
  }
  LibererDocumentPDF();
  FAvecPDF = true;

  // Pages of refused letters are taken off the report's last page number: 10 pages with a refused
  // letter of 3 are announced as 7. Added address sheets are not in this figure.
  const int32_t pages = FRapport->NumeroDernierePage() - pagesRefusees;
  const String affranchissement = TexteAffranchissement(FAffranchissement);
  String texte = pages < 2 ? Format(SMailevaUnePage, affranchissement) : Format(SMailevaPages, pages, affranchissement);
  texte += u"<br />";
  if (NombreFormatPaysage() != 0 || NombreAvecPageDeGarde() != 0) texte += LoadResString(SMailevaPaysageOuGarde);
  if (NombreRefus() > 0) texte += u"<br />" + GetChaineRefus() + u"<br />";
  std::vector<TypeDestinataireImpressionCourrier> dejaEnvoyes;
  GetDestinatairesDejaEnvoyes(dejaEnvoyes);
  if (!dejaEnvoyes.empty()) texte += u"<br />" + GetChaineDestinatairesDejaEnvoyes(dejaEnvoyes) + u"<br />";
  texte += u" " + LoadResString(SMailevaConfirmezEnvoi);
  FRapport->MasquerProgression();
  bool resultat = DemanderConfirmation(texte, LoadResString(SMailevaEnvoiTitre), kOptionMessageHtml) == kReponseOui;
  if (resultat) {
    FRapport->AfficherProgression();
    resultat = Envoyer();
  }
  // Declined or not sent: the PDFs and recipients are dropped together, so that GenererCourriers
  // finds nothing left to send.
  if (!resultat) {
    FPDFParDestinataire.clear();
    FAvecPDF = false;
    FDestinatairesEnvoyes.clear();
  }
  return resultat;
}

// Expects Executer to have filled the PDFs and refusals. A recipient found in neither is skipped
// silently, and EnvoyerCourriers is called once at the end, even with an empty map.
void TCibleRapportMailEva::GenererCourriers(const String& AUtilisateur,
                                            const std::map<uint32_t, TypeDestinataireImpressionCourrier>& ADestinataires) {
  std::map<String, std::vector<uint8_t>> courriers;
  for (const TypePaire& paire : ADestinataires) {
    const TypeDestinataireImpressionCourrier* stocke = nullptr;
    const String* pdf = nullptr;
    for (const auto& [destinataire, base64] : FPDFParDestinataire)
      if (destinataire.Equals(paire.second)) {
        stocke = &destinataire;
        pdf = &base64;
        break;
      }
    if (stocke) {
      // The stored recipient's fields are used, not the caller's, because Executer completed them
      // with colour, postage and page count.
      const String identifiant = GetIdentifiantPli(paire, stocke->ChampsMaileva);
      String nom = GetNomLettre(paire);
      if (nom.empty()) nom = FRapport->Options().FNomDuJob;
      std::vector<uint8_t> flux;
      GenererXMLCourrier(stocke->ChampsMaileva, identifiant, GetIdentifiantLettre(paire), nom, AUtilisateur, flux, *pdf);
      // Letters are keyed by identifier, so GetIdentifiantPli must give distinct ones: a repeated
      // identifier would replace the earlier letter.
      courriers[identifiant] = std::move(flux);
      continue;
    }
    TypeRefusEnvoiVersMaileva motif = rmAucun;
    if (TrouverRefus(paire.second, motif)) SignalerRefus(GetIdentifiantPli(paire, paire.second.ChampsMaileva), motif);
  }
  EnvoyerCourriers(courriers);
}
