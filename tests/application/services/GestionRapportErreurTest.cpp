// The error-report manager: classification, the application's exception hook,
// the providers and the report it sends (through a recording sender).
#include "application/services/GestionRapportErreur.h"

#include <gtest/gtest.h>

#include "application/information/ImplInformationApplication.h"
#include "application/settings/OptionsCommunProduits.h"
#include "communication/network/ParametresReseau.h"
#include "foundation/diagnostics/Debogage.h"
#include "platform/loop/Application.h"
#include "tests/support/TestSupport.h"

namespace {

// Stands in for the real sender: a request is copied into the list and goes no further, so a test
// can examine the reports after the fact, in the order they were sent, even once the settings
// behind them have changed.
struct TEnvoiEnregistre : IEnvoiRapportErreur {
  std::vector<TypeRequeteRapportErreur> Requetes;
  void Envoyer(const TypeRequeteRapportErreur& r) override { Requetes.push_back(r); }
};

// Registers the recording sender for one test.
struct EnvoiInstalle {
  TEnvoiEnregistre Envoi;
  // Envoi must stay declared before this field, because its address is handed over while this
  // initialiser runs. The call returns the sender it replaces, and the destructor puts that one
  // back while Envoi still exists.
  IEnvoiRapportErreur* Precedent = DefinirEnvoiRapportErreur(&Envoi);
  ~EnvoiInstalle() { DefinirEnvoiRapportErreur(Precedent); }
  // Uses at(), so asking for a report that was not sent throws and fails the test instead of
  // reading past the list.
  String Corps(size_t i = 0) const { return FromUtf8(Envoi.Requetes.at(i).Corps); }
};

// The inner text of the first element `nom` of a document ("" for <nom/>).
String Element(const String& xml, const String& nom) {
  // Only tags without attributes match, and the text comes back raw, with its entities still
  // encoded.
  const size_t vide = xml.find(u"<" + nom + u"/>");
  const size_t debut = xml.find(u"<" + nom + u">");
  // The filled form wins over the empty one. A missing element gives "<absent>", so a test
  // expecting "" also proves that the element is there.
  if (debut == String::npos) return vide == String::npos ? u"<absent>" : u"";
  const size_t fin = xml.find(u"</" + nom + u">", debut);
  // The 2 stands for the angle brackets of the opening tag. With nom "Os" found at 10, the text
  // starts at 10 + 2 + 2 = 14, and a closing tag at 20 gives a length of 20 - 10 - 2 - 2 = 6.
  return xml.substr(debut + nom.size() + 2, fin - debut - nom.size() - 2);
}

// A manager as the graphical one behaves, without dialog: a reported exception
// is sent with the occurrences given to it.
class TGestionEssai : public TGestionRapportErreur {
 public:
  using TGestionRapportErreur::TGestionRapportErreur;
  void SurException(TObject*, const Exception& e) override {
    // Recorded before the decision to report, so Classes also shows the exceptions that lead to no
    // request.
    Classes.push_back(ClasserException(e));
    if (Classes.back() == ceRapport) Signaler(e, DateErreur, Commentaire);
  }
  // Dates, count and comment are read from the public fields at the moment of the call, which lets
  // a test change them between two reports of the same manager.
  void Signaler(const Exception& e, TDateTime date, StringView commentaire) override {
    EnvoyerRapport(e.ClassName(), e.Message(), PremiereOccurrence, date, Occurrences, commentaire);
  }
  std::vector<int32_t> Classes;
  TDateTime PremiereOccurrence = 45488.25;  // 15/07/2024 06:00:00
  // 16/07/2024 12:00:00, a day and six hours after the first occurrence: the two dates differ so
  // that a report mixing them up is noticed.
  TDateTime DateErreur = 45489.5;
  int32_t Occurrences = 1;
  String Commentaire;
};

class TFournisseur : public TAvecInterfaces<TObjetInterfacable, IFournisseurInformationsRapportErreur> {
 public:
  TFournisseur(String cle, String valeur, bool echec = false)
      : TAvecInterfaces(true), FCle(std::move(cle)), FValeur(std::move(valeur)), FEchec(echec) {}
  void AjouterInformations(std::vector<std::pair<String, String>>& infos) override {
    // Counted before the possible throw, so a failing call counts too.
    ++Appels;
    if (FEchec) throw EInvalidOperation(u"fournisseur en panne");
    infos.emplace_back(FCle, FValeur);
  }
  int Appels = 0;

 private:
  String FCle, FValeur;
  bool FEchec;
};

RefPtr<IInformationApplication> Info(TypePaysDistribution pays, TypePlateforme plateforme) {
  return New<TInformationApplication>(u"Pelion", PNV_PELION, GANV_Client, TypeVersion::Create({2025, 1, 3, 7}),
                                      plateforme, pays, sedAucune);
}

// The first list holds the ignored classes, the second the message-only ones. EReadError derives
// from EStreamError and so falls under both lists, which exercises their priority.
RefPtr<TGestionEssai> Gestion(TypePaysDistribution pays = USA, TypePlateforme plateforme = win64) {
  return New<TGestionEssai>(Info(pays, plateforme), TClassesExceptions{TClasseException::De<EStreamError>(),
                                                                       TClasseException::De<EAbort>()},
                            TClassesExceptions{TClasseException::De<EConvertError>(),
                                               TClasseException::De<EReadError>()});
}

}  // namespace

TEST(GestionRapportErreur, ClasserException) {
  auto g = Gestion();
  // The exceptions are held through their base class, so the expected results depend on the
  // dynamic type of the object, not on the declared one.
  struct Cas {
    std::unique_ptr<Exception> e;
    int32_t attendu;
  };
  Cas cas[] = {
      {std::make_unique<EStreamError>(u"x"), TGestionRapportErreur::ceIgnoree},
      {std::make_unique<EWriteError>(u"x"), TGestionRapportErreur::ceIgnoree},    // derives from an ignored class
      {std::make_unique<EAbort>(u"x"), TGestionRapportErreur::ceIgnoree},
      {std::make_unique<EConvertError>(u"x"), TGestionRapportErreur::ceMessageSeul},
      {std::make_unique<EReadError>(u"x"), TGestionRapportErreur::ceMessageSeul},  // message-only and ignored
      {std::make_unique<EListError>(u"x"), TGestionRapportErreur::ceRapport},
      {std::make_unique<Exception>(u"x"), TGestionRapportErreur::ceRapport},     // the root derives from none
  };
  for (const Cas& c : cas) EXPECT_EQ(g->ClasserException(*c.e), c.attendu) << ToUtf8(c.e->ClassName());
  // A class in both lists counts as message-only.
  auto deux = New<TGestionEssai>(Info(FRANCE, win32), TClassesExceptions{TClasseException::De<EListError>()},
                                 TClassesExceptions{TClasseException::De<EListError>()});
  EXPECT_EQ(deux->ClasserException(EListError(u"x")), TGestionRapportErreur::ceMessageSeul);
}

TEST(GestionRapportErreur, GestionnaireDeLApplication) {
  EnvoiInstalle envoi;
  TApplication app;
  {
    // The manager is created after the application and is never called directly here: the
    // exceptions reach it through the handler it installs on that application.
    auto g = Gestion();
    app.HandleException(EConvertError(u"valeur"));
    app.HandleException(EListError(u"indice hors limites"));
    // 1 is ceMessageSeul and 0 is ceRapport, hence a single request for two exceptions.
    EXPECT_EQ(g->Classes, (std::vector<int32_t>{1, 0}));
    ASSERT_EQ(envoi.Envoi.Requetes.size(), 1u);
    EXPECT_EQ(Element(envoi.Corps(), u"ClassName"), u"EListError");
    EXPECT_EQ(Element(envoi.Corps(), u"CauseTechnique"), u"indice hors limites");
  }
  // The manager gone, so is its handler.
  EXPECT_FALSE(app.OnException);
}

TEST(GestionRapportErreur, ChampsDuRapport) {
  EnvoiInstalle envoi;
  auto g = Gestion(USA, win64);
  // A fixed address makes the field predictable. Its text form is read back at once for the
  // comparison, and the address is reset to 0 after the last of these reports.
  NoterAdresseExceptionCourante(0x1234);
  const String adresse = AdresseExceptionCourante();
  // Three reports cover the comment field: 3 occurrences without a comment give the sentence
  // alone, 3 with a comment give the comment then the sentence in brackets, and a single
  // occurrence gives the comment alone.
  g->Occurrences = 3;
  g->SurException(nullptr, EListError(u"a < b & c"));
  g->Commentaire = u"<l'élève>";
  g->SurException(nullptr, EListError(u"a < b & c"));
  g->Occurrences = 1;
  g->Commentaire = u"juste ça";
  g->SurException(nullptr, EListError(u"a < b & c"));
  NoterAdresseExceptionCourante(0);
  ASSERT_EQ(envoi.Envoi.Requetes.size(), 3u);

  const String phrase = u"Cette erreur est apparue 3 fois depuis le 15/07/2024 à 06:00:00";
  EXPECT_EQ(Element(envoi.Corps(0), u"Commentaire"), phrase);
  // Here the characters <, ' and > each become a space, whereas CauseTechnique keeps its special
  // characters as entities. The two spaces before the bracket are the replaced > and the
  // separator.
  EXPECT_EQ(Element(envoi.Corps(1), u"Commentaire"), u" l élève  (" + phrase + u")");
  EXPECT_EQ(Element(envoi.Corps(2), u"Commentaire"), u"juste ça");

  const String xml = envoi.Corps(0);
  const auto info = Info(USA, win64);
  // Searched as raw text because Element does not find a tag that carries attributes.
  EXPECT_NE(xml.find(u"<Produit NomProduit=\"" + info->GetNomProduit() + u"\" NomComposant=\"" +
                     info->GetNomApplication() + u"\" PaysDistrib=\"US\" Plateforme=\"64bit\">"),
            String::npos)
      << ToUtf8(xml);
  EXPECT_NE(xml.find(u"<Numero>2025</Numero><Numero>1</Numero><Numero>3</Numero><Numero>7</Numero>"), String::npos);
  EXPECT_EQ(Element(xml, u"AdresseErreur"), adresse);
  // Without this check, the comparison above would also pass with two empty texts.
  EXPECT_FALSE(adresse.empty());
  EXPECT_EQ(Element(xml, u"ClassName"), u"EListError");
  EXPECT_EQ(Element(xml, u"CauseTechnique"), u"a &lt; b &amp; c");
  EXPECT_EQ(Element(xml, u"IdClient"), u"");
  EXPECT_EQ(Element(xml, u"IdMachine"), GetNomHoteComplet());
  EXPECT_NE(Element(xml, u"Os"), u"");
  EXPECT_EQ(Element(xml, u"FormatDecimal"), String(1, FormatSettings().DecimalSeparator));
  // The first 23 characters run up to the milliseconds; whatever follows them is not compared.
  EXPECT_EQ(Element(xml, u"DateMachine").substr(0, 23), u"2024-07-16T12:00:00.000");
  EXPECT_EQ(Element(xml, u"AffichageCourant"), u"");  // no provider
  EXPECT_EQ(Element(xml, u"Debug"), u"False");
  // These two depend on the machine running the test, so only the spelling of the value is
  // checked.
  for (const char16_t* b : {u"Admin", u"DisqueDistant"})
    EXPECT_TRUE(Element(xml, b) == u"True" || Element(xml, b) == u"False") << ToUtf8(String(b));

  const TypeRequeteRapportErreur& r = envoi.Envoi.Requetes[0];
  EXPECT_EQ(r.Adresse, AdresseRapportErreurParDefaut);
  EXPECT_EQ(r.Methode, u"POST");
  EXPECT_EQ(r.Entete, u"Content-Type: application/xml; charset=\"utf-8\"");
  EXPECT_EQ(r.DelaiConnexion, 60000u);

  // Another country and platform.
  auto g2 = Gestion(FRANCE, win32);
  g2->SurException(nullptr, EListError(u"x"));
  // Index 3, since the second manager's report joins the three earlier ones in the same recorder.
  EXPECT_NE(envoi.Corps(3).find(u"PaysDistrib=\"FR\" Plateforme=\"32bit\""), String::npos);
}

TEST(GestionRapportErreur, OptionsDebugEtAdresseDeTest) {
  EnvoiInstalle envoi;
  // The options are global. They are restored between the two reports, before any assertion can
  // leave the test early, and the same manager serves both: this shows that the options are read
  // for each report and not kept from construction.
  const TypeOptionsCommunProduits avant = OptionsCommunProduits;
  OptionsCommunProduits.debug = true;
  OptionsCommunProduits.RapportErreurTest.urlactive = true;
  OptionsCommunProduits.RapportErreurTest.url = u"https://essai.example/rapport";
  auto g = Gestion();
  g->SurException(nullptr, EListError(u"x"));
  OptionsCommunProduits = avant;
  g->SurException(nullptr, EListError(u"x"));
  ASSERT_EQ(envoi.Envoi.Requetes.size(), 2u);
  EXPECT_EQ(envoi.Envoi.Requetes[0].Adresse, u"https://essai.example/rapport");
  EXPECT_EQ(Element(envoi.Corps(0), u"Debug"), u"True");
  EXPECT_EQ(envoi.Envoi.Requetes[1].Adresse, AdresseRapportErreurParDefaut);
  EXPECT_EQ(Element(envoi.Corps(1), u"Debug"), u"False");
}

TEST(GestionRapportErreur, Fournisseurs) {
  EnvoiInstalle envoi;
  auto g = Gestion();
  RefPtr<TFournisseur> autre = New<TFournisseur>(u"Autre", u"valeur");
  RefPtr<TFournisseur> ecran = New<TFournisseur>(u"AffichageCourant", u"Fiche <élèves>");
  g->AbonnerFournisseur(autre.get());
  g->AbonnerFournisseur(ecran.get());
  g->SurException(nullptr, EListError(u"x"));
  g->DesabonnerFournisseur(ecran.get());
  g->SurException(nullptr, EListError(u"x"));
  ASSERT_EQ(envoi.Envoi.Requetes.size(), 2u);
  // The pair's key names the element it fills, and its value is escaped on the way.
  EXPECT_EQ(Element(envoi.Corps(0), u"AffichageCourant"), u"Fiche &lt;élèves&gt;");
  EXPECT_EQ(Element(envoi.Corps(1), u"AffichageCourant"), u"");
  // The provider still subscribed is asked for both reports, the other only for the one sent
  // before its removal.
  EXPECT_EQ(autre->Appels, 2);
  EXPECT_EQ(ecran->Appels, 1);

  // A provider that fails: nothing is sent and nothing escapes.
  RefPtr<TFournisseur> panne = New<TFournisseur>(u"", u"", true);
  g->AbonnerFournisseur(panne.get());
  // The provider's exception abandons the whole report, not just its own information, and stops
  // inside the manager.
  EXPECT_NO_THROW(g->SurException(nullptr, EListError(u"x")));
  EXPECT_EQ(envoi.Envoi.Requetes.size(), 2u);
  g->DesabonnerFournisseur(panne.get());
  g->DesabonnerFournisseur(autre.get());
  // With the failing provider removed, reports go out again: the earlier failure leaves nothing
  // blocked.
  g->SurException(nullptr, EListError(u"x"));
  EXPECT_EQ(envoi.Envoi.Requetes.size(), 3u);
}
