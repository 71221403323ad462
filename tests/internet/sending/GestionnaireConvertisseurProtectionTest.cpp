// The sending-method manager, the converter that applies the sender identity
// (an imposed sender, one date per batch) and the sending protection against
// outside addresses (the organisation's domains tested on the address's
// domain only, the refusing and the case-by-case protections).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "foundation/system/AttenteBloquante.h"
#include "internet/mail/ImplMethodeEnvoiEMailSmtpAsync.h"
#include "internet/mailstorage/ImplProtectionEnvoiCasParCas.h"
#include "internet/sending/ImplConvertisseurEMail.h"
#include "internet/sending/ImplGestionnaireMethodeEnvoiEMail.h"
#include "internet/sending/ImplProtectionEnvoi.h"
#include "tests/internet/ParametresMailEssai.h"

using namespace nvtest;

namespace {

// A method constructor for one server name only, building the SMTP method.
class ConstructeurPourServeur : public TConstructeurMethodeEnvoiEMail {
  NV_CLASSE(ConstructeurPourServeur, TConstructeurMethodeEnvoiEMail);

 public:
  explicit ConstructeurPourServeur(StringView serveur) : Serveur(serveur) {}
  bool EstApplicable(const TypeParametresSmtp& AParametres) override {
    ++Questions;
    return AParametres.ConfigSmtp.NomServeur == Serveur;
  }
  RefPtr<IMethodeEnvoiEMail> Construire(const TypeParametresSmtp& AParametres) override {
    ++Constructions;
    return New<TMethodeSmtpAsync>(AParametres, Attente.get());
  }
  String Serveur;
  RefPtr<IAttente> Attente{new TAttenteBloquante};
  int Questions = 0, Constructions = 0;
};

std::unique_ptr<TCourrierHtml> CourrierVers(StringView separateur, std::initializer_list<const char16_t*> a,
                                            std::initializer_list<const char16_t*> cc = {},
                                            std::initializer_list<const char16_t*> cci = {}) {
  auto c = std::make_unique<TCourrierHtml>(separateur);
  for (const char16_t* d : a) c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", d), gdeDirect);
  for (const char16_t* d : cc) c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", d), gdeEnCopie);
  for (const char16_t* d : cci)
    c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", d), gdeEnCopieCachee);
  c->SetContenuHtml(u"<html><body>Bonjour</body></html>");
  return c;
}

// The value of a header line of a message text ("" when absent).
std::string Entete(const String& texte, const std::string& nom) {
  const std::string t = "\r\n" + ToUtf8(texte);
  const size_t debut = t.find("\r\n" + nom + ": ");
  if (debut == std::string::npos) return "";
  const size_t valeur = debut + nom.size() + 4;
  return t.substr(valeur, t.find("\r\n", valeur) - valeur);
}

// A mail whose finalisation lasts past a second of the clock: were the date
// taken for each mail, the next one would carry another.
class CourrierLent : public TCourrierHtml {
  NV_CLASSE(CourrierLent, TCourrierHtml);

 public:
  using TCourrierHtml::TCourrierHtml;
  void Finaliser(StringView ADateRfc822) override {
    TCourrierHtml::Finaliser(ADateRfc822);
    std::this_thread::sleep_for(std::chrono::milliseconds(1001));
  }
};

// A protection that records the question it would ask.
class ProtectionQuestionnee : public TProtectionEnvoi {
  NV_CLASSE(ProtectionQuestionnee, TProtectionEnvoi);

 public:
  explicit ProtectionQuestionnee(bool reponse) : TProtectionEnvoi(false), Reponse(reponse) {}
  bool ConfirmerAdressesExternes(const std::vector<String>& AAdresses) override {
    Questions.push_back(AAdresses);
    return Reponse;
  }
  bool Reponse;
  std::vector<std::vector<String>> Questions;
};

}  // namespace

TEST(GestionnaireMethodeEnvoiEMail, ConstructorsAskedInRegistrationOrderAndNoneGivesIncompleteParameters) {
  RefPtr<TGestionnaireMethodeEnvoiEMail> gestionnaire =
      New<TGestionnaireMethodeEnvoiEMail>(New<TInstanciateurConvertisseurStandard>().get(), nullptr);
  const TypeParametresSmtp parametres = ParametresMailEssai(25);

  // No constructor: no method, and the e-mail parameters are incomplete.
  TypeParametresEmail email;
  email.MethodeEnvoiEMail = gestionnaire->CreerMethodeEnvoi(parametres);
  email.ConvertisseurEMail = gestionnaire->CreerConvertisseur(parametres);
  email.ProtectionEnvoi = gestionnaire->CreerProtectionEnvoi(parametres);
  EXPECT_FALSE(email.MethodeEnvoiEMail);
  EXPECT_TRUE(email.ConvertisseurEMail);
  EXPECT_FALSE(email.ProtectionEnvoi);  // no protection instanciator
  EXPECT_TRUE(email.ParametresIncomplets());
  EXPECT_EQ(MessageLeve([&] { email.Verifier(); }), u"Les paramètres d'envoi des e-mails sont incomplets.");

  RefPtr<ConstructeurPourServeur> autre = New<ConstructeurPourServeur>(u"smtp.ailleurs.fr");
  RefPtr<ConstructeurPourServeur> local = New<ConstructeurPourServeur>(u"127.0.0.1");
  RefPtr<ConstructeurPourServeur> tous = New<ConstructeurPourServeur>(u"127.0.0.1");
  gestionnaire->AjouterConstructeur(autre.get());
  gestionnaire->AjouterConstructeur(local.get());
  gestionnaire->AjouterConstructeur(tous.get());
  RefPtr<IMethodeEnvoiEMail> methode = gestionnaire->CreerMethodeEnvoi(parametres);
  ASSERT_TRUE(methode);
  EXPECT_TRUE(methode->ParametresComplets());
  EXPECT_EQ(autre->Questions, 1);
  EXPECT_EQ(autre->Constructions, 0);
  EXPECT_EQ(local->Constructions, 1);
  EXPECT_EQ(tous->Questions, 0);  // the first that applies builds; the others are not asked
}

TEST(ConvertisseurEMail, AnImposedSenderGivesAccountViaImposedAndTheAccountAsReplyAddress) {
  struct Cas {
    const char16_t* NomImpose;
    const char16_t* AdresseImposee;
    const char* From;
    const char* ReplyTo;
    const char16_t* Expediteur;
  };
  const Cas cas[] = {
      {u"Service Norvane", u"envoi@norvane.fr", "\"Jean Dupont via Service Norvane\" <envoi@norvane.fr>",
       "jean@essai.fr", u"envoi@norvane.fr"},
      // An imposed sender without a name keeps the account's name.
      {u"", u"envoi@norvane.fr", "\"Jean Dupont\" <envoi@norvane.fr>", "jean@essai.fr", u"envoi@norvane.fr"},
      // Without an imposed address the identity stands, its own reply address too.
      {u"Service Norvane", u"", "\"Jean Dupont\" <jean@essai.fr>", "reponses@essai.fr", u"jean@essai.fr"},
  };
  for (const Cas& c : cas) {
    TypeParametresSmtp parametres = ParametresMailEssai(25);
    TypeInfoExpediteurSmtp identite = parametres.GetInfoExpediteur();
    identite.AdresseReponse = u"reponses@essai.fr";
    parametres.ComptesExpediteur.AjouterInfoExpediteur(identite);
    RefPtr<IConvertisseurEMail> convertisseur = New<TInstanciateurConvertisseurStandard>()->Instancier(parametres);

    auto courrier = CourrierVers(u"S0", {u"paul@essai.fr"});
    courrier->SetIdentifiant(u"id0@essai");
    courrier->SetObjet(u"Objet");
    TypeCourriersSmtp courriers;
    convertisseur->Convertir(courriers, {courrier.get()}, TypeNomEtAdresseEMail::Create(c.NomImpose, c.AdresseImposee),
                             false);
    ASSERT_EQ(courriers.size(), 1u);
    EXPECT_EQ(Entete(courriers[0].Donnees, "From"), c.From) << ToUtf8(c.NomImpose);
    EXPECT_EQ(Entete(courriers[0].Donnees, "Reply-To"), c.ReplyTo);
    EXPECT_EQ(courriers[0].Expediteur.Adresse, c.Expediteur);
    EXPECT_EQ(courriers[0].Identifiant, u"id0@essai");
    EXPECT_EQ(courriers[0].Objet, u"Objet");
    EXPECT_EQ(courriers[0].Destinataires[gdeDirect][0].Adresse, u"paul@essai.fr");
    // Converted once: the mail's parts are gone.
    EXPECT_EQ(courrier->NombreSections(), 0);
  }
}

TEST(ConvertisseurEMail, EveryMailOfABatchHasTheSameDateAndKeepsItsOrder) {
  const TypeParametresSmtp parametres = ParametresMailEssai(25);
  RefPtr<IConvertisseurEMail> convertisseur = New<TConvertisseurEMail>(parametres);
  std::vector<std::unique_ptr<TCourrierHtml>> courriers;
  TListeCourriersHtml liste;
  for (int i = 0; i < 3; ++i) {
    courriers.push_back(i == 0 ? std::unique_ptr<TCourrierHtml>(std::make_unique<CourrierLent>(u"S0")) : CourrierVers(u"S" + IntToStr(i), {}));
    courriers.back()->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"paul@essai.fr"), gdeDirect);
    courriers.back()->SetIdentifiant(u"id" + IntToStr(i));
    courriers.back()->AjouterPieceJointe(std::vector<uint8_t>(100, 7), u"piece.bin");
    liste.push_back(courriers.back().get());
  }
  TypeCourriersSmtp resultat;
  convertisseur->Convertir(resultat, liste, {}, true);
  ASSERT_EQ(resultat.size(), 3u);
  const std::string date = Entete(resultat[0].Donnees, "Date");
  EXPECT_FALSE(date.empty());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(resultat[i].Identifiant, u"id" + IntToStr(i));
    EXPECT_EQ(Entete(resultat[i].Donnees, "Date"), date);
    EXPECT_TRUE(resultat[i].AvecAttachement);
  }
}

TEST(ProtectionEnvoi, InternalAddressesAreThoseOfTheOrganisationsDomainsByTheAddressAlone) {
  struct Cas {
    const char16_t* Adresse;
    bool Interne;
  };
  const Cas cas[] = {
      {u"jean@norvane.fr", true},
      {u"Jean@NORVANE.Com", true},  // a domain has no letter case
      {u"x@norvane.eu", true},
      {u"x@norvane-groupe.fr", true},
      {u"x@norvane.fr.ailleurs.com", false},  // a domain containing one is another domain
      {u"x@sous.norvane.fr", false},
      {u"x@pasnorvane.fr", false},
      {u"\"a@norvane.fr\"@ailleurs.com", false},
      {u"norvane.fr", false},
      {u"@norvane.fr", false},
      {u"", false},
  };
  for (const Cas& c : cas) EXPECT_EQ(EstAdresseInterneNorvane(c.Adresse), c.Interne) << ToUtf8(c.Adresse);

  // The display name never counts: an outside address named after an inside one is outside.
  auto courrier = std::make_unique<TCourrierHtml>(u"S");
  courrier->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"jean@norvane.fr", u"jean@ailleurs.com"),
                                       gdeDirect);
  TListeCourriersHtml liste{courrier.get()};
  RefPtr<ProtectionQuestionnee> protection = New<ProtectionQuestionnee>(true);
  protection->SetCourriers(&liste);
  EXPECT_TRUE(protection->Verifier());
  ASSERT_EQ(protection->Questions.size(), 1u);
  EXPECT_EQ(protection->Questions[0], (std::vector<String>{u"\"jean@norvane.fr\" <jean@ailleurs.com>"}));
}

TEST(ProtectionEnvoi, RefusingAndCaseByCaseProtectionsOverAWholeBatch) {
  std::vector<std::unique_ptr<TCourrierHtml>> courriers;
  courriers.push_back(CourrierVers(u"S0", {u"a@norvane.fr"}, {u"b@norvane.com"}));
  courriers.push_back(CourrierVers(u"S1", {u"c@norvane.fr"}, {}, {u"zoe@ailleurs.fr"}));
  courriers.push_back(CourrierVers(u"S2", {u"zoe@ailleurs.fr", u"alain@dehors.com"}));
  TListeCourriersHtml tous;
  for (const auto& c : courriers) tous.push_back(c.get());
  const TListeCourriersHtml internes{courriers[0].get()};

  // All internal: allowed without a question, whatever the protection.
  for (bool refuser : {true, false}) {
    RefPtr<TProtectionEnvoi> p = New<TProtectionEnvoi>(refuser);
    p->SetCourriers(&internes);
    EXPECT_TRUE(p->Verifier());
  }
  RefPtr<ProtectionQuestionnee> questionnee = New<ProtectionQuestionnee>(true);
  questionnee->SetCourriers(&internes);
  EXPECT_TRUE(questionnee->Verifier());
  EXPECT_TRUE(questionnee->Questions.empty());

  // The refusing protection: one outside address in a Bcc of one mail among many refuses the batch.
  RefPtr<TProtectionEnvoi> refus = New<TProtectionEnvoi>(true);
  const TListeCourriersHtml deux{courriers[0].get(), courriers[1].get()};
  refus->SetCourriers(&deux);
  EXPECT_FALSE(refus->Verifier());

  // Asked once, every outside address of the batch once, sorted; the answer decides.
  for (bool reponse : {true, false}) {
    RefPtr<ProtectionQuestionnee> p = New<ProtectionQuestionnee>(reponse);
    p->SetCourriers(&tous);
    EXPECT_EQ(p->Verifier(), reponse);
    ASSERT_EQ(p->Questions.size(), 1u);
    EXPECT_EQ(p->Questions[0], (std::vector<String>{u"alain@dehors.com", u"zoe@ailleurs.fr"}));
  }

  // The console's case-by-case protection asks the screens: one confirmation
  // naming both, separated by ", "; Cancel refuses.
  MessagesPublies publies;
  for (bool reponse : {true, false}) {
    publies.Messages->Reponse = reponse;
    publies.Messages->Confirmations.clear();
    RefPtr<IProtectionEnvoi> p = New<TInstanciateurProtectionEnvoiCasParCas>()->Instancier(
        ParametresMailEssai(25, u"Jean", u"jean@norvane.fr"));
    ASSERT_TRUE(p);
    p->SetCourriers(&tous);
    EXPECT_EQ(p->Verifier(), reponse);
    ASSERT_EQ(publies.Messages->Confirmations.size(), 1u);
    EXPECT_EQ(publies.Messages->Confirmations[0].first,
              u"Message interne : confirmation d'envoi de courriers électroniques à des adresses hors Norvane");
    EXPECT_EQ(publies.Messages->Confirmations[0].second,
              u"Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces adresses : "
              u"alain@dehors.com, zoe@ailleurs.fr");
  }
}

TEST(ProtectionEnvoi, WhoGetsAProtection) {
  RefPtr<TInstanciateurProtectionEnvoi> instanciateur = New<TInstanciateurProtectionEnvoi>();
  // An outside account on an ordinary workstation: no protection at all.
  EXPECT_FALSE(instanciateur->Instancier(ParametresMailEssai(25, u"Jean", u"jean@essai.fr")));
  // An internal account: the refusing protection.
  RefPtr<IProtectionEnvoi> p = instanciateur->Instancier(ParametresMailEssai(25, u"Jean", u"jean@Norvane.fr"));
  ASSERT_TRUE(p);
  EXPECT_TRUE(dynamic_cast<TProtectionEnvoi*>(p.get())->RefuseAdressesExternes());
  // A staff workstation protects every account; the case-by-case one asks instead of refusing.
  const TDetectionPosteEmployeNorvane avant =
      DefinirDetectionPosteEmployeNorvane([](int32_t serie) { return serie == 2024; });
  EXPECT_TRUE(instanciateur->Instancier(ParametresMailEssai(25, u"Jean", u"jean@essai.fr")));
  RefPtr<IProtectionEnvoi> casParCas =
      New<TInstanciateurProtectionEnvoiCasParCas>()->Instancier(ParametresMailEssai(25, u"Jean", u"jean@essai.fr"));
  ASSERT_TRUE(casParCas);
  EXPECT_FALSE(dynamic_cast<TProtectionEnvoi*>(casParCas.get())->RefuseAdressesExternes());
  DefinirDetectionPosteEmployeNorvane(avant);
  EXPECT_FALSE(instanciateur->Instancier(ParametresMailEssai(25, u"Jean", u"jean@essai.fr")));
}
