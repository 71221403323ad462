// The postal-mail target through a postal service played by the test: the
// letter XML, the countries served, the refusals checked before any PDF is
// made, the confirmation texts, the letters handed to the service, and the
// target offered disabled while no postal service is installed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>

#include "foundation/texts/Encodages.h"
#include "printing/targets/CibleRapportMailEva.h"
#include "serialisation/documents/CodageBase64.h"
#include "serialisation/documents/DomXml.h"
#include "tests/platform/forms/printing/EssaiImpression.h"
#include "tests/printing/EssaiRapport.h"
#include "tests/printing/targets/EssaiCibles.h"

using namespace forms;
using namespace essai_rapport;
using namespace essai_cibles;

namespace cible_maileva_essai {

// Stands in for the postal service's availability check. A test sets Bloque to make the service
// refuse; the reason is rewritten at each call, so none is left over from an earlier refusal.
class TServiceCourriersEssai : public TAvecInterfaces<TObjetInterfacable, IServiceEnvoiCourriers> {
  NV_CLASSE(TServiceCourriersEssai, TObjetInterfacable);

 public:
  TServiceCourriersEssai() : TAvecInterfaces(true) {}
  bool EnvoiBloque(String& ARaison) override {
    ARaison = Bloque ? u"hors service" : u"";
    return Bloque;
  }
  bool Bloque = false;
};

// The postal service's side of the target, as the test plays it.
class TCibleMailevaEssai : public TCibleRapportMailEva {
 public:
  using TCibleRapportMailEva::TCibleRapportMailEva;

  // Built from the pair's number alone: the pair numbered 1 gives "pli-1". The tests find letters
  // and refusals again by this identifier.
  String GetIdentifiantPli(const TypePaire& APaire, const TypeDestinataireMaileva&) override {
    return u"pli-" + UIntToStr(APaire.first);
  }
  // Refusals are kept in the order they are reported, each with its reason, for the test to read
  // afterwards.
  void SignalerRefus(const String& AIdentifiantPli, TypeRefusEnvoiVersMaileva AMotif) override {
    Refus.emplace_back(AIdentifiantPli, AMotif);
  }
  // Copies the whole map, so the letters can still be examined once the call that produced them
  // has returned.
  void EnvoyerCourriers(std::map<String, std::vector<uint8_t>>& ACourriers) override { Courriers = ACourriers; }
  bool Envoyer() override {
    ++Envois;
    return true;
  }
  // The offset keeps the letter's number distinct from the pair's: pair 1 gives 1001, the value
  // looked for in the XML.
  uint32_t GetIdentifiantLettre(const TypePaire& APaire) override { return 1000 + APaire.first; }
  // Only pair 1 has a letter name; any other gets an empty one.
  String GetNomLettre(const TypePaire& APaire) override { return APaire.first == 1 ? String(u"Relance") : String(); }
  void GetServiceEnvoi(RefPtr<IServiceEnvoiCourriers>& AService) override { AService = Service; }
  void GetDestinatairesDejaEnvoyes(std::vector<TypeDestinataireImpressionCourrier>& A) override { A = DejaEnvoyes; }
  void TransmettreCourriers(IProgression*) override {}
  // Counts the call, then lets the real target make the PDF. The count tells a check that failed
  // before any PDF from one that failed later, while the content stays the production code's.
  void CreerDocumentPDF(bool AVersFichier) override {
    ++DocumentsPDF;
    TCibleRapportMailEva::CreerDocumentPDF(AVersFichier);
  }

  // Kept here so that a test can block the service after the target is built; GetServiceEnvoi
  // hands out this same object.
  RefPtr<TServiceCourriersEssai> Service = New<TServiceCourriersEssai>();
  std::vector<TypeDestinataireImpressionCourrier> DejaEnvoyes;
  std::vector<std::pair<String, TypeRefusEnvoiVersMaileva>> Refus;
  std::map<String, std::vector<uint8_t>> Courriers;
  int Envois = 0;
  int DocumentsPDF = 0;
};

// A report whose printing is archived (unless told) and whose recipients' postal fields the test gives.
class TRapportCourriers : public TRapport {
 public:
  bool EstImpressionArchivee() override { return Archivee; }
  // Recipients are looked up by name only. at() throws for an unknown name, so a test must fill
  // Champs for every recipient whose fields the target will ask for.
  TypeDestinataireMaileva GetChampsIndividuMaileva(const TypeDestinataireImpressionCourrier& ADest, int32_t,
                                                   bool) override {
    return Champs.at(ADest.Nom);
  }
  bool Archivee = true;
  std::map<String, TypeDestinataireMaileva> Champs;
};

// A complete address in which only the name and the country vary, so a refusal in these tests
// comes from the country and not from a missing line.
TypeDestinataireMaileva Champs(const char16_t* nom, const char16_t* prenom, const char16_t* pays) {
  TypeDestinataireMaileva c;
  c.Civ = u"M.";
  c.Nom = nom;
  c.Prenom = prenom;
  c.AdresseLigne1 = u"3 rue des Lilas";
  c.CodePostal = u"97400";
  c.Ville = u"Saint-Denis";
  c.Pays = pays;
  return c;
}

// Tests build the same recipient again, with the same name and number, to look up its PDF or its
// refusal: the match is made on the content, not on the object.
TypeDestinataireImpressionCourrier Destinataire(const char16_t* nom, uint32_t ressource) {
  TypeDestinataireImpressionCourrier d;
  d.Nom = nom;
  d.NumeroRessource = ressource;
  d.GenreIndividu = 1;
  return d;
}

// The names of the elements directly under `noeud`, in order.
std::vector<String> NomsEnfants(TDomNoeud noeud) {
  // Only element nodes are kept, so text between the tags does not disturb the comparison, and the
  // order of the document is preserved because it is part of what is checked.
  std::vector<String> noms;
  for (TDomNoeud e : noeud.Enfants())
    if (e.Type() == ndElement) noms.push_back(e.Nom());
  return noms;
}

TEST(CibleMailevaXml, LeCourrierPorteSesAttributsEtSesChampsDansLOrdre) {
  // Run twice because the Pays element exists only when the letter has a country; everything else
  // must be the same.
  for (const bool avecPays : {false, true}) {
    SCOPED_TRACE(avecPays);
    TypeDestinataireMaileva c = Champs(u"Dupont", u"Anne", avecPays ? u"Réunion" : u"");
    c.EnCouleur = true;
    c.NombrePages = 3;
    c.Affranchissement = AMNV_LETTRE_VERTE;
    // The buffer already holds one byte, to check that the XML is appended and that what was there
    // survives. The document therefore starts at offset 1 in all that follows.
    std::vector<uint8_t> flux{'x'};
    TCibleRapportMailEva::GenererXMLCourrier(c, u"P-17", 42, u"Relance", u"admin", flux, u"JVBERi0=");
    ASSERT_EQ(flux[0], 'x');
    const std::string texte(flux.begin() + 1, flux.end());
    // rfind with position 0 can only match at the very start, which makes this a "starts with"
    // test. The same form serves for the message texts further down.
    EXPECT_EQ(texte.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << texte;
    // The sending time changes at each run, so only its form is checked: day, month, year, then
    // hours, minutes, seconds and three digits of milliseconds. The attributes must also come in
    // this order.
    const std::regex racine(
        "<ObjMaileva Version=\"1\\.0\" IDPliProduit=\"P-17\" IDLettreEnvoyee=\"42\" NomLettre=\"Relance\" "
        "DateTimeEnvoi=\"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3}\" Utilisateur=\"admin\">");
    EXPECT_TRUE(std::regex_search(texte, racine)) << texte;
    TDomDocument document;
    ASSERT_TRUE(document.ChargerOctets(flux.data() + 1, flux.size() - 1));
    TDomNoeud r = document.Racine();
    EXPECT_EQ(r.Nom(), u"ObjMaileva");
    EXPECT_EQ(NomsEnfants(r), (std::vector<String>{u"Destinataire", u"PDF"}));
    // The expected order is built in three parts, so that Pays, when present, falls between Ville
    // and Coul.
    std::vector<String> attendus{u"Civ",  u"Nom",       u"Prenom",    u"Civ2",      u"Nom2",     u"Prenom2",
                                 u"NomEntite", u"AdrLigne1", u"AdrLigne2", u"AdrLigne3", u"AdrLigne4", u"CP",
                                 u"Ville"};
    if (avecPays) attendus.push_back(u"Pays");
    for (const char16_t* n : {u"Coul", u"Reduc", u"FPaysage", u"RV", u"PND", u"Affranchissement",
                              u"AjusterAffranchissement", u"AjoutPageGarde", u"NPages", u"Email",
                              u"Destinataire2AAfficherEnPremier"})
      attendus.push_back(n);
    TDomNoeud d = r.SelectionnerNoeud(u"Destinataire");
    EXPECT_EQ(NomsEnfants(d), attendus);
    EXPECT_EQ(d.SelectionnerNoeud(u"Nom").Texte(), u"Dupont");
    EXPECT_EQ(d.SelectionnerNoeud(u"Coul").Texte(), u"true");
    EXPECT_EQ(d.SelectionnerNoeud(u"Reduc").Texte(), u"false");
    // The postage is written as the number of its enumeration value, not as its name.
    EXPECT_EQ(d.SelectionnerNoeud(u"Affranchissement").Texte(), u"2");
    EXPECT_EQ(d.SelectionnerNoeud(u"NPages").Texte(), u"3");
    // The second addressee is not given, yet its element is still in the list above: it is written
    // with no content. Pays is treated differently, being left out altogether.
    EXPECT_FALSE(d.SelectionnerNoeud(u"Civ2").PremierEnfant());
    if (avecPays) {
      EXPECT_EQ(d.SelectionnerNoeud(u"Pays").Texte(), u"Réunion");
    }
    EXPECT_EQ(r.SelectionnerNoeud(u"PDF").Texte(), u"JVBERi0=");
  }
}

TEST(CibleMailevaPays, LesPaysServisSansCasseNiAccentsEtLesAutresRefuses) {
  struct Cas {
    const char16_t* pays;
    bool servi;
  };
  // The same country is tried in lower case, in capitals, with and without its accent or cedilla:
  // none of these may change the answer. Belgique and Suisse are the refused ones.
  for (const Cas& k : {Cas{u"réunion", true}, Cas{u"REUNION", true}, Cas{u"Réunion", true}, Cas{u"", true},
                       Cas{u"France", true}, Cas{u"guyane française", true}, Cas{u"Guyane francaise", true},
                       Cas{u"Mayotte", true}, Cas{u"Belgique", false}, Cas{u"Suisse", false}}) {
    SCOPED_TRACE(ToUtf8(k.pays));
    TypeDestinataireImpressionCourrier d;
    d.ChampsMaileva.Pays = k.pays;
    // Starts on the refusal, so a served country passes only if the call itself sets the reason to
    // rmAucun.
    TypeRefusEnvoiVersMaileva motif = rmPaysHorsAffranchissement;
    EXPECT_EQ(TCibleRapportMailEva::VerifierPays(d, motif), k.servi);
    EXPECT_EQ(motif, k.servi ? rmAucun : rmPaysHorsAffranchissement);
  }
}

class CibleMaileva : public ::testing::Test {
 protected:
  // Prepares the two recipients most tests use: Dupont in Réunion, who is served, and Martin in
  // Belgium, who is refused. The target is added to the report's list before it is made current.
  void SetUp() override {
    rapport_ = std::make_unique<TRapportCourriers>();
    cible_ = new TCibleMailevaEssai(rapport_.get());
    rapport_->ListeCibles().AjouterCible(cible_, impCibleMaileva);
    rapport_->SetCibleRapport(cible_, impCibleMaileva);
    rapport_->Options().FAvecDate = false;
    rapport_->Options().FNomDuJob = u"Courrier";
    rapport_->Champs[u"Dupont"] = Champs(u"Dupont", u"Anne", u"réunion");
    rapport_->Champs[u"Martin"] = Champs(u"Martin", u"Jean", u"Belgique");
  }
  void TearDown() override { rapport_.reset(); }

  // One page per recipient, each document with its recipient (unless `sansDestinataire`).
  void Lettres(std::vector<const char16_t*> noms, bool sansDestinataire = false) {
    for (const char16_t* nom : noms) {
      auto* t = new TImprimableTableau(rapport_.get(), Tableau(2, 2));
      const String n(nom);
      // The name is captured by value as a String, because the function is kept by the printable
      // and called when the loop variable no longer exists.
      t->NomDocument = [n](int) { return n; };
    }
    // The documents exist only once the pages are generated, so recipients can be attached only
    // after this call.
    rapport_->GenererPages();
    // An ASSERT in a helper leaves the helper, not the test that called it. It also protects the
    // indexing of noms in the loop below.
    ASSERT_EQ(cible_->Documents().Count(), static_cast<int32_t>(noms.size()));
    for (int32_t i = 0; i < cible_->Documents().Count(); ++i) {
      TDocument* d = cible_->Documents().GetValeur(i);
      // Documents come in the order of the names, so index i links the two. Numbers start at 1:
      // for Dupont then Martin, Dupont is 1 and Martin is 2, the values the tests use to find them
      // again.
      if (!sansDestinataire) d->Destinataires = {Destinataire(noms[static_cast<size_t>(i)], static_cast<uint32_t>(i + 1))};
    }
  }

  ImprimanteDuProgramme imprimante_;
  std::unique_ptr<TRapportCourriers> rapport_;
  TCibleMailevaEssai* cible_ = nullptr;
};

TEST_F(CibleMaileva, SansArchivageOuSansDestinataireLEchecVientAvantToutPDF) {
  for (const bool archivee : {false, true}) {
    SCOPED_TRACE(archivee);
    SetUp();
    rapport_->Archivee = archivee;
    // Without archiving every document has its recipient; with it, none has
    // (as pages carry no recipients in this program).
    Lettres({u"Dupont", u"Martin"}, archivee);
    MessagesDuTest messages;
    // Both causes end the same way: false is returned, no PDF is made, nobody is marked as sent,
    // and one message covers the two possible reasons.
    EXPECT_FALSE(cible_->Executer());
    EXPECT_EQ(cible_->DocumentsPDF, 0);
    EXPECT_FALSE(cible_->AvecPDF());
    EXPECT_TRUE(cible_->DestinatairesEnvoyes().empty());
    EXPECT_EQ(cible_->Envois, 0);
    ASSERT_EQ(messages->Notes.size(), 1u);
    EXPECT_EQ(messages->Notes[0].Titre, u"L'envoi via Maileva a échoué.");
    EXPECT_EQ(messages->Notes[0].Texte,
              u"Veuillez vérifier que tous les destinataires ont une adresse postale complète et que l'archivage des "
              u"courriers et impressions est activé (Paramètres > Communication).");
    // The pages are freed while the report and its target still exist, before the report is
    // destroyed.
    rapport_->LibererPages();
    TearDown();
  }
}

TEST_F(CibleMaileva, ServiceBloqueRienNEstFait) {
  cible_->Service->Bloque = true;
  Lettres({u"Dupont"});
  MessagesDuTest messages;
  // When the service is blocked the target gives up without a word: Notes stays empty, unlike the
  // failures of the previous test, which show a message.
  EXPECT_FALSE(cible_->Executer());
  EXPECT_EQ(cible_->DocumentsPDF, 0);
  EXPECT_TRUE(messages->Notes.empty());
  rapport_->LibererPages();
}

TEST_F(CibleMaileva, ReunionServieBelgiqueRefuseeUnePageAuSingulierPuisLesCourriers) {
  Lettres({u"Dupont", u"Martin"});
  MessagesDuTest messages;
  messages->Reponse = kReponseOui;
  // The user's Yes is needed to get here: Executer then sends once and has made one PDF only,
  // since Martin's refusal is known before the PDFs are created.
  EXPECT_TRUE(cible_->Executer());
  EXPECT_EQ(cible_->Envois, 1);
  EXPECT_EQ(cible_->DocumentsPDF, 1);
  ASSERT_EQ(messages->Notes.size(), 1u);
  EXPECT_EQ(messages->Notes[0].Genre, kGenreConfirmation);
  EXPECT_EQ(messages->Notes[0].Titre, u"Envoi par Maileva");
  const String& t = messages->Notes[0].Texte;
  // Only the letters that will leave are counted: two were prepared, one is refused, so the text
  // says 1 and "page" stays singular.
  EXPECT_EQ(t.rfind(u"Vous allez envoyer <strong>1</strong> page par Maileva. Cet envoi sera facturé sur la base de "
                    u"l'affranchissement Envoi Courant J+3.<br />",
                    0),
            0u)
      << ToUtf8(t);
  // No address frame: a cover page is added, and said.
  EXPECT_NE(t.find(u"Maileva ajoutera des pages porte adresses <strong>facturées</strong>"), String::npos);
  EXPECT_NE(t.find(u"<strong>Le courrier de 1 destinataire ne sera pas envoyé :</strong><br />Pays hors "
                   u"affranchissements disponibles :<br />- M.  Martin  Jean (Belgique)<br />"),
            String::npos)
      << ToUtf8(t);
  // The closing question is exactly 31 characters long, leading space and tag included; changing
  // its wording means changing this number too.
  EXPECT_EQ(t.substr(t.size() - 31), u" <br />Confirmez-vous l'envoi ?");
  // Starts on rmAucun so that the reason compared below can only come from the lookup.
  TypeRefusEnvoiVersMaileva motif = rmAucun;
  ASSERT_TRUE(cible_->TrouverRefus(Destinataire(u"Martin", 2), motif));
  EXPECT_EQ(motif, rmPaysHorsAffranchissement);
  EXPECT_EQ(cible_->NombreRefus(), 1);
  ASSERT_EQ(cible_->DestinatairesEnvoyes().size(), 1u);
  EXPECT_EQ(cible_->NombreAvecPageDeGarde(), 1);

  // The stored PDF: Base64 on one line, one page.
  const String* pdf = cible_->PDFDuDestinataire(Destinataire(u"Dupont", 1));
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(pdf->find(u'\n'), String::npos);
  std::vector<uint8_t> octets;
  ASSERT_TRUE(EssayerDecoderBase64(*pdf, octets));
  essai_impression::LecturePdf lecture(octets);
  ASSERT_TRUE(lecture.Lue());
  EXPECT_EQ(lecture.Pages(), 1);

  // The letters handed to the service: Dupont's, and Martin's refusal.
  cible_->GenererCourriers(u"admin", {{1, Destinataire(u"Dupont", 1)}, {2, Destinataire(u"Martin", 2)}});
  ASSERT_EQ(cible_->Courriers.size(), 1u);
  ASSERT_EQ(cible_->Courriers.count(u"pli-1"), 1u);
  ASSERT_EQ(cible_->Refus.size(), 1u);
  EXPECT_EQ(cible_->Refus[0].first, u"pli-2");
  EXPECT_EQ(cible_->Refus[0].second, rmPaysHorsAffranchissement);
  // operator[] would insert a missing key, but the count just checked shows that this one is
  // present.
  const std::vector<uint8_t>& courrier = cible_->Courriers[u"pli-1"];
  TDomDocument document;
  ASSERT_TRUE(document.ChargerOctets(courrier.data(), courrier.size()));
  TDomNoeud r = document.Racine();
  EXPECT_EQ(r.Attribut(u"IDLettreEnvoyee"), u"1001");
  EXPECT_EQ(r.Attribut(u"NomLettre"), u"Relance");
  EXPECT_EQ(r.Attribut(u"Utilisateur"), u"admin");
  // The letter announces 2 pages while the stored PDF has 1, and AjoutPageGarde is true beside it:
  // the cover page is part of the total.
  EXPECT_EQ(r.SelectionnerNoeud(u"Destinataire/NPages").Texte(), u"2");
  EXPECT_EQ(r.SelectionnerNoeud(u"Destinataire/AjoutPageGarde").Texte(), u"true");
  // The country is passed on as it was entered, in lower case; ignoring case and accents serves
  // only to decide whether it is served.
  EXPECT_EQ(r.SelectionnerNoeud(u"Destinataire/Pays").Texte(), u"réunion");
  EXPECT_EQ(r.SelectionnerNoeud(u"PDF").Texte(), *pdf);
  rapport_->LibererPages();
}

TEST_F(CibleMaileva, RefusDeLUtilisateurLesPDFSontAbandonnes) {
  Lettres({u"Dupont", u"Dupont2"});
  // Added after Lettres but before Executer, which is when the fields are asked for; without this
  // entry at() would throw.
  rapport_->Champs[u"Dupont2"] = Champs(u"Durand", u"Paul", u"France");
  // These recipients reach the target through GetDestinatairesDejaEnvoyes and cause the warning
  // checked below. They do not block the sending by themselves: the user decides.
  cible_->DejaEnvoyes = {Destinataire(u"Dupont", 1), Destinataire(u"Dupont2", 2)};
  cible_->DejaEnvoyes[0].ChampsMaileva = Champs(u"Dupont", u"Anne", u"");
  cible_->DejaEnvoyes[1].ChampsMaileva = Champs(u"Durand", u"<b>Paul</b>", u"");
  MessagesDuTest messages;
  messages->Reponse = kReponseNon;
  // By this point the PDFs may have been made, so a No has to undo that work: none is kept, no
  // recipient counts as sent, and Envoyer is not called.
  EXPECT_FALSE(cible_->Executer());
  EXPECT_EQ(cible_->Envois, 0);
  EXPECT_FALSE(cible_->AvecPDF());
  EXPECT_EQ(cible_->PDFDuDestinataire(Destinataire(u"Dupont", 1)), nullptr);
  EXPECT_TRUE(cible_->DestinatairesEnvoyes().empty());
  ASSERT_EQ(messages->Notes.size(), 1u);
  const String& t = messages->Notes[0].Texte;
  // Both recipients are served, so the count is 2 and the word takes its plural, against the
  // singular of the previous test.
  EXPECT_EQ(t.rfind(u"Vous allez envoyer <strong>2</strong> pages par Maileva.", 0), 0u) << ToUtf8(t);
  // Sorted by name; a name is text, never markup.
  EXPECT_NE(t.find(u"<strong>Attention certains courriers (2) ont déjà été envoyés récemment à Maileva :</strong>"
                   u"<br />- M.  Dupont  Anne<br />- M.  Durand  &lt;b&gt;Paul&lt;/b&gt;<br />"),
            String::npos)
      << ToUtf8(t);
  rapport_->LibererPages();
}

TEST_F(CibleMaileva, AucunDestinataireServiLeDitSansRienEnvoyer) {
  Lettres({u"Martin"});
  MessagesDuTest messages;
  // With every recipient refused there is nothing to confirm. The target stops before making a PDF
  // and shows one message that gives the reasons under its own title.
  EXPECT_FALSE(cible_->Executer());
  EXPECT_EQ(cible_->DocumentsPDF, 0);
  ASSERT_EQ(messages->Notes.size(), 1u);
  EXPECT_EQ(messages->Notes[0].Titre, u"Aucun courrier à envoyer");
  EXPECT_EQ(messages->Notes[0].Texte.rfind(u"<strong>Le courrier de 1 destinataire ne sera pas envoyé :</strong>", 0),
            0u);
  rapport_->LibererPages();
}

TEST(CibleMailevaDisponibilite, SansServicePostalLaCibleEstOfferteDesactiveeAvecSaRaison) {
  String raison;
  // Without a factory the target is reported as unavailable, with a reason to show the user, and
  // creating it gives a null pointer instead of throwing.
  EXPECT_FALSE(CibleMailevaDisponible(raison));
  EXPECT_EQ(raison, u"L'envoi de courriers postaux n'est pas disponible : aucun service d'envoi n'est installé.");
  TRapport rapport;
  EXPECT_EQ(CreerCibleMaileva(&rapport), nullptr);
  // Installing a factory returns the previous one, which is kept so that it can be put back at the
  // end.
  TFabriqueCibleMaileva ancienne =
      FixerFabriqueCibleMaileva([](TRapport* r) -> TCibleRapportMailEva* { return new TCibleMailevaEssai(r); });
  EXPECT_TRUE(CibleMailevaDisponible(raison));
  // The reason still held the text of the first call, so a successful check must clear it.
  EXPECT_TRUE(raison.empty());
  TCibleRapportMailEva* cible = CreerCibleMaileva(&rapport);
  ASSERT_NE(cible, nullptr);
  rapport.ListeCibles().AjouterCible(cible, impCibleMaileva);
  // The report reaches the postal interface through the target.
  EXPECT_TRUE(static_cast<bool>(QueryRef<ICibleMaileva>(static_cast<TObjetInterfacable*>(cible))));
  // The factory is shared by the whole program: left in place, it would make the postal service
  // look installed to the tests that run afterwards.
  FixerFabriqueCibleMaileva(std::move(ancienne));
}

}  // namespace cible_maileva_essai
