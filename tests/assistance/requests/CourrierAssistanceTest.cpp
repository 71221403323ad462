// The support request: the sender's identity remembered per product,
// country and version, the checks of a complete request, the sending
// strategy and the remembered choice, and the request's private temporary
// folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/assistance/requests/CourrierAssistanceEssai.h"

using namespace essai_requetes;
namespace fs = std::filesystem;

namespace {

// Reads the registry directly and not through a request, so a test sees what was really written. A
// read that fails gives "<absent>", which keeps a missing value distinct from a stored empty one.
String Memoire(StringView nom, TypePaysDistribution pays = FRANCE) {
  TRegistre registre;
  const String valeur = registre.LireUserClef(CleMemoire(pays), nom);
  // The error state belongs to the object that did the read, so the same registre has to be asked,
  // and after the read.
  return registre.WasError() ? String(u"<absent>") : valeur;
}

// Stores a value under the key for FRANCE, the default country of CleMemoire, as if an earlier
// request had remembered it.
void Memoriser(StringView nom, StringView valeur) { TRegistre().EcrireUserClef(CleMemoire(), nom, valeur); }

// Builds a request and runs Init on it. Each call makes a new object that reads the memory afresh,
// which is how the tests play a form opened again later. The default strategy forces the web
// service, so a remembered sending method does not disturb tests about something else. The
// application has to outlive the result.
std::unique_ptr<TCourrierAssistance> CourrierMemoire(ApplicationCourrierEssai& application,
                                              TypeStrategieMethodeEnvoiCA strategie = SME_ForcerEnvoiHttp) {
  auto c = std::make_unique<TCourrierAssistance>(application.Information.get(), application.SessionsHttp(),
                                                 application.Attente.get(), strategie);
  c->Init();
  return c;
}

}  // namespace

TEST(CourrierAssistance, NothingRememberedGivesAnEmptyIdentityADirectLineAndTheWebService) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  // The choice is allowed here, so the me_Http expected below is the default for a missing choice
  // and not the effect of a forced strategy.
  auto c = CourrierMemoire(application, SME_PermettreChoix);
  EXPECT_EQ(c->ClefRegistre(), u"Software\\Norvane\\InfoCourrierAssistance\\TESSARO\\FR\\2024");
  EXPECT_EQ(c->NumeroClient(), u"");
  EXPECT_EQ(c->TypeDeVersion(), u"");
  EXPECT_FALSE(c->VersionHebergee());
  EXPECT_EQ(c->NomExpediteur(), u"");
  EXPECT_EQ(c->Telephone().GetNumero(), u"");
  // The defaults of the two flags differ: a direct line is assumed when nothing is stored, a
  // hosted version is not.
  EXPECT_TRUE(c->TelephoneDirect());
  EXPECT_EQ(c->GetMethodeEnvoi(), TCourrierAssistance::me_Http);
  EXPECT_TRUE(c->AvecBase());
  EXPECT_EQ(c->EmailContact(), c->EmailParDefaut());
  EXPECT_FALSE(c->EmailContact().empty()) << "the maker's support address for the product";
  EXPECT_EQ(Memoire(u"MethodeEnvoiCourrier"), u"<absent>") << "reading writes nothing";
}

TEST(CourrierAssistance, TheIdentityIsRememberedTrimmedAndReadAgain) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  {
    // This request lives in the inner block only, so the values checked after it come from the
    // registry and not from this object.
    auto c = CourrierMemoire(application);
    c->SetNomExpediteur(u"  Jean Dupont \t");
    c->SetNumeroClient(u" 12345 ");
    c->SetTypeDeVersion(u"Démo ");
    c->SetNomEtablissement(u" Lycée Pasteur");
    c->SetRneEtablissement(u"0750001A ");
    c->SetVersionHebergee(true);
    // Just the digits are kept, giving 0123456789. The country prefix is left empty here and set
    // separately below.
    c->SetTelephone(TypeTelephone::Create(u"", u" 01.23 45.67 89 "));
    // The digits are 3306123456789012; the limit of 12 cuts the leading 3306 and leaves
    // 123456789012.
    c->SetPortable(TypeTelephone::Create(u"", u"+33 (0)6 12 34 56 78 90 12"));
    // The sign and the space are dropped, so "33" is stored. It changes the prefix alone: the
    // number set above is still there when the second request reads both.
    c->SetTelephoneInd(TypeTelephone::Create(u"+ 33", u""));
    // True is the default, so false is a real change and gets written, as "0".
    c->SetTelephoneDirect(false);
    c->SetNomContact(u"  M. Martin ");
    c->SetAdresseExpediteur(u" jean@essai.fr ");
    EXPECT_EQ(c->NomExpediteur(), u"Jean Dupont");
    EXPECT_EQ(c->NomContact(), u"M. Martin");
    EXPECT_EQ(c->AdresseExpediteur(), u" jean@essai.fr ") << "stored as typed";
    EXPECT_EQ(c->Telephone().GetNumero(), u"0123456789");
    EXPECT_EQ(c->Portable().GetNumero(), u"123456789012") << "the last 12 of its 16 digits";
  }
  EXPECT_EQ(Memoire(u"NomExpediteur"), u"Jean Dupont");
  EXPECT_EQ(Memoire(u"NumeroClient"), u"12345");
  EXPECT_EQ(Memoire(u"TypeDeVersion"), u"Démo");
  EXPECT_EQ(Memoire(u"VersionHebergee"), u"1");
  EXPECT_EQ(Memoire(u"Telephone"), u"0123456789");
  EXPECT_EQ(Memoire(u"TelephoneIndicatif"), u"33");
  EXPECT_EQ(Memoire(u"TelephoneDirect"), u"0");
  // A second request with no setter called: what it holds was read back, apart from the contact
  // name and the sender's address, which are not stored.
  auto c = CourrierMemoire(application);
  EXPECT_EQ(c->NomExpediteur(), u"Jean Dupont");
  EXPECT_EQ(c->NomEtablissement(), u"Lycée Pasteur");
  EXPECT_EQ(c->RneEtablissement(), u"0750001A");
  EXPECT_TRUE(c->VersionHebergee());
  EXPECT_FALSE(c->TelephoneDirect());
  EXPECT_EQ(c->Telephone(), TypeTelephone::Create(u"33", u"0123456789"));
  EXPECT_EQ(c->Portable().GetNumero(), u"123456789012");
  EXPECT_EQ(c->NomContact(), u"") << "not remembered";
  EXPECT_EQ(c->AdresseExpediteur(), u"") << "not remembered";
}

// Both setters receive the value the request already has by default. Nothing is written, so the
// flags stay absent and later requests still fall back on the defaults.
TEST(CourrierAssistance, AFlagSetToItsValueWritesNothing) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  auto c = CourrierMemoire(application);
  c->SetTelephoneDirect(true);
  c->SetVersionHebergee(false);
  EXPECT_EQ(Memoire(u"TelephoneDirect"), u"<absent>");
  EXPECT_EQ(Memoire(u"VersionHebergee"), u"<absent>");
}

TEST(CourrierAssistance, TwoCountriesDoNotShareTheirMemory) {
  ApplicationCourrierEssai france(u"http://127.0.0.1:9/");
  // The request is a temporary, gone at the end of this statement, so the name has to be in the
  // registry by then. The country code in the key is what keeps the Italian memory apart.
  CourrierMemoire(france)->SetNomExpediteur(u"Jean");
  EXPECT_EQ(Memoire(u"NomExpediteur", FRANCE), u"Jean");
  EXPECT_EQ(Memoire(u"NomExpediteur", ITALIE), u"<absent>");
}

TEST(CourrierAssistance, TheSendingMethodByStrategyAndRememberedChoice) {
  struct Cas {
    TypeStrategieMethodeEnvoiCA strategie;
    ICalculateurStrategieApplicativeMethodeEnvoiCA* calculateur;
    const char16_t* memorise;  // nullptr: nothing stored
    bool adresseService;
    TCourrierAssistance::TypeMethodeEnvoi attendu;
  };
  // The table below holds plain pointers to these two calculators, so the references have to live
  // until the loop ends.
  RefPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> console =
      New<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_ForcerEnvoiHttp);
  RefPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> choix =
      New<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_PermettreChoix);
  // SME_Applicative follows the registered calculator and, with none registered, uses the web
  // service. When the choice is allowed, a stored me_Smtp is obeyed, while "xyz" or nothing gives
  // me_Http. Without a service address even a stored me_Http becomes me_Smtp. The last case shows
  // that a strategy forced on the request ignores both the calculator and the stored choice.
  const Cas cas[] = {
      {SME_Applicative, console.get(), u"me_Smtp", true, TCourrierAssistance::me_Http},
      {SME_Applicative, nullptr, u"me_Smtp", true, TCourrierAssistance::me_Http},
      {SME_Applicative, choix.get(), u"me_Smtp", true, TCourrierAssistance::me_Smtp},
      {SME_PermettreChoix, nullptr, u"me_Smtp", true, TCourrierAssistance::me_Smtp},
      {SME_PermettreChoix, nullptr, u"me_Http", true, TCourrierAssistance::me_Http},
      {SME_PermettreChoix, nullptr, u"me_Http", false, TCourrierAssistance::me_Smtp},
      {SME_PermettreChoix, nullptr, u"xyz", true, TCourrierAssistance::me_Http},
      {SME_PermettreChoix, nullptr, nullptr, true, TCourrierAssistance::me_Http},
      {SME_ForcerEnvoiHttp, choix.get(), u"me_Smtp", true, TCourrierAssistance::me_Http},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.strategie << " " << (c.memorise ? ToUtf8(c.memorise) : "-"));
    // Each case gets its own application: the destructor clears the calculator and restores the
    // options before the next case sets its own.
    ApplicationCourrierEssai application(c.adresseService ? u"http://127.0.0.1:9/" : u"");
    RecenserCalculateurStrategie(c.calculateur);
    // Stored before the request is built, because the request reads its sending method from memory
    // when it starts.
    if (c.memorise) Memoriser(u"MethodeEnvoiCourrier", c.memorise);
    auto courrier = CourrierMemoire(application, c.strategie);
    EXPECT_EQ(courrier->GetMethodeEnvoi(), c.attendu);
    // A stored text that is not understood is passed over but left in place: reading does not
    // correct it.
    if (c.memorise && String(c.memorise) == u"xyz") EXPECT_EQ(Memoire(u"MethodeEnvoiCourrier"), u"xyz");
    // The cases share one registry key. Without this, the case with nothing stored would run on
    // the "xyz" left by the case before it.
    TRegistre().EcrireUserClef(CleMemoire(), u"MethodeEnvoiCourrier", u"");
  }
}

TEST(CourrierAssistance, TheChoiceIsWrittenEvenUnchanged) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  auto c = CourrierMemoire(application, SME_PermettreChoix);
  // me_Http is already the current method, yet it is written, unlike the flags, which skip a value
  // that does not change.
  c->SetMethodeEnvoi(TCourrierAssistance::me_Http);
  EXPECT_EQ(Memoire(u"MethodeEnvoiCourrier"), u"me_Http");
  c->SetMethodeEnvoi(TCourrierAssistance::me_Smtp);
  EXPECT_EQ(Memoire(u"MethodeEnvoiCourrier"), u"me_Smtp");
  EXPECT_EQ(CourrierMemoire(application, SME_PermettreChoix)->GetMethodeEnvoi(), TCourrierAssistance::me_Smtp);
}

// Each case starts from a valid request and breaks something. Two cases break two rules at once,
// and the error returned shows which check comes first: a missing base wins over a missing
// description, and a missing description over a missing name.
TEST(CourrierAssistance, TheChecksComeInTheirOrder) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  const String base = FromUtf8((nvtest::FreshFolder("bases") / "edt.base").string());
  // The check is about the file being there, so a few bytes are enough.
  std::ofstream(ToUtf8(base)) << "base";
  struct Cas {
    const char* nom;
    std::function<void(TCourrierAssistance&)> preparer;
    TypeErreurConformiteInfos attendu;
  };
  const Cas cas[] = {
      {"complete", [](TCourrierAssistance&) {}, TECIAucun},
      {"missing base file and no description",
       [](TCourrierAssistance& c) {
         // The base is the first of the two faults to be reported, although the empty description
         // alone would also be refused.
         c.SetNomBase(u"/absent/edt.base");
         c.SetDescriptionTexte(u"");
       },
       TECIBase},
      {"base from memory", [](TCourrierAssistance& c) {
         // A base sent from memory has no file to look for, so the absent path is not an error.
         c.SetNomBase(u"/absent/edt.base");
         c.SetEnvoiBaseMemoire(true);
       }, TECIAucun},
      {"base not wanted", [](TCourrierAssistance& c) {
         // With the base not wanted, its path is not checked at all.
         c.SetNomBase(u"/absent/edt.base");
         c.SetAvecBase(false);
       }, TECIAucun},
      {"base present", [&](TCourrierAssistance& c) { c.SetNomBase(base); }, TECIAucun},
      {"no description and no name",
       [](TCourrierAssistance& c) {
         c.SetDescriptionTexte(u"");
         c.SetNomExpediteur(u"");
       },
       TECIDescription},
      {"no name", [](TCourrierAssistance& c) { c.SetNomExpediteur(u" "); }, TECINomExpediteur},
      {"no phone",
       [](TCourrierAssistance& c) {
         // Both numbers have to be cleared to get the error, since one is enough: the next case
         // leaves the mobile alone and passes.
         c.SetTelephone(TypeTelephone::Create(u"", u""));
         c.SetPortable(TypeTelephone::Create(u"", u""));
       },
       TECITelephone},
      {"mobile only", [](TCourrierAssistance& c) {
         c.SetTelephone(TypeTelephone::Create(u"", u""));
       }, TECIAucun},
      {"sender without @", [](TCourrierAssistance& c) { c.SetAdresseExpediteur(u"jean.essai.fr"); }, TECIEmail},
      {"no recipient", [](TCourrierAssistance& c) { c.SetEmailContact(u""); }, TECIEmail},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    // The identity is remembered between requests, so the name or the phones emptied by one case
    // would carry over to the next. Setting the valid values again before preparer runs keeps the
    // cases independent.
    auto c = CourrierMemoire(application);
    c->SetDescriptionTexte(u"Ça ne marche pas");
    c->SetNomExpediteur(u"Jean");
    c->SetTelephone(TypeTelephone::Create(u"", u"0123456789"));
    c->SetPortable(TypeTelephone::Create(u"", u"0612345678"));
    c->SetAdresseExpediteur(u"jean@essai.fr");
    c->SetEmailContact(u"assistance@norvane.fr");
    k.preparer(*c);
    EXPECT_EQ(c->VerificationConformiteInfos(), k.attendu);
  }
  EXPECT_FALSE(TCourrierAssistance::VerificationExistenceBase(u""));
  // The static check is also called by itself, without a request: it looks at the path alone and
  // knows nothing of the flags that can waive the base.
  EXPECT_TRUE(TCourrierAssistance::VerificationExistenceBase(base));
}

TEST(CourrierAssistance, TheTemporaryFolderIsNewPrivateAndRemovedAfterwards) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  fs::path dossier;
  {
    // The end of this block destroys the request, and its temporary folder has to go with it.
    auto premier = CourrierMemoire(application);
    dossier = fs::path(ToUtf8(premier->RepertoireTempAssistance()));
    // rfind with position 0 can match at the start only, so this checks that the name begins with
    // "ZIR-".
    EXPECT_EQ(dossier.filename().string().rfind("ZIR-", 0), 0u) << dossier;
    // A file left inside proves that the removal takes the content too and does not stop at a
    // folder that is not empty.
    std::ofstream(dossier / "reste.zip") << "ancien";
  }
  EXPECT_FALSE(fs::exists(dossier));
  // Another's folder with that name (a planted one, or a console still
  // running) is neither reused nor emptied; two requests at once get two.
  fs::create_directories(dossier);
  std::ofstream(dossier / "reste.zip") << "ancien";
  // Both requests are alive at the same time, so neither folder can have been freed for the other.
  auto c = CourrierMemoire(application);
  auto d = CourrierMemoire(application);
  const fs::path nouveau(ToUtf8(c->RepertoireTempAssistance()));
  EXPECT_NE(nouveau, dossier);
  EXPECT_NE(nouveau, fs::path(ToUtf8(d->RepertoireTempAssistance())));
  // The leftover file is still there, so the existing folder was not emptied while the new
  // requests looked for a place of their own.
  EXPECT_TRUE(fs::exists(dossier / "reste.zip"));
  // An assertion that stops the test, because the checks below need the folder to exist.
  ASSERT_TRUE(fs::is_directory(nouveau));
  EXPECT_TRUE(fs::is_empty(nouveau));
  struct stat s {};
  ASSERT_EQ(stat(nouveau.c_str(), &s), 0);
  // The mask drops the file type bits and keeps the permissions: 0700 means read, write and enter
  // for the owner and nothing for group or others.
  EXPECT_EQ(s.st_mode & 0777, 0700u);
  // This folder was made by the test and belongs to no request, so it is removed by hand; c and d
  // take care of theirs.
  fs::remove_all(dossier);
}

TEST(CourrierAssistance, AConnectionTestWithIncompleteParametersSaysSoWithoutTrying) {
  // The tested function is static and receives no application: its message reaches Boites through
  // the published message stack, so this object has to exist during the call.
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  EXPECT_FALSE(TCourrierAssistance::TestConnectionInternet(TypeParametresEmail(), nullptr));
  // Stops the test unless there is exactly one message, since the next line reads the first
  // element.
  ASSERT_EQ(application.Boites->Boites.size(), 1u);
  EXPECT_EQ(application.Boites->Boites[0].Texte, u"Les paramètres d'envoi des e-mails sont incomplets.");
}

TEST(CourrierAssistance, AConnectionTestAgainstARealServerSucceedsAndSendsNothing) {
  nvtest::ServeurSmtpEssai serveur({});
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  application.Stockage->SetParametresSmtp(nvtest::ParametresMailEssai(serveur.Port()));
  // The settings go through the storage, which returns them in the form the connection test takes.
  // Success is silent, and the server's empty list of messages shows that no mail was sent to
  // prove the connection.
  EXPECT_TRUE(TCourrierAssistance::TestConnectionInternet(application.Stockage->GetParametresEmail(), nullptr));
  EXPECT_TRUE(application.Boites->Boites.empty());
  EXPECT_TRUE(serveur.Messages().empty());
}

// A server that cannot carry a sending fails the test, with its own words in
// the message, so that the settings editor opens; a working one still
// passes. A session that never opened (the server closing the connection
// before its greeting, before answering EHLO or while STARTTLS begins) is a
// failure as much as a refusal.
TEST(CourrierAssistance, AConnectionTestFailsOnAServerThatRefusesOrIsNotThere) {
  // Just the PortFerme case connects to this port; the other cases replace it with the port of the
  // server they start.
  const int portFerme = nvtest::PortLibre();  // nothing listens there
  const std::u16string fermee = u"Le serveur SMTP a fermé la connexion avant la fin de l'échange.";
  enum Genre { Reel, Scripte, PortFerme };
  // genre decides which fields count: options for a real server, accueil and etapes for a scripted
  // one, none of them for the closed port. The last case closes after EHLO has been answered,
  // which still passes: by then the exchange has done its work.
  struct Cas {
    const char* nom;
    Genre genre;
    nvtest::OptionsServeurSmtp options;              // the real server's
    std::string accueil;                             // the scripted server's greeting,
    std::vector<nvtest::EtapeSmtp> etapes;           // its steps (then it closes)
    bool startTls;                                   // the settings ask for STARTTLS
    std::u16string echec;                            // within the message's brackets; empty: passes
  } cas[] = {
      {"accueil 554", Reel, {.AccueilRefuse = true}, "", {}, false,
       u"Echec de l'échange avec le serveur de messagerie. Message du serveur :\r\n"
       u"554 5.3.2 Service indisponible sur le serveur d'essai\r\n"},
      {"EHLO et HELO refusés", Reel, {.RefuserEhloHelo = true}, "", {}, false,
       u"Echec de l'échange avec le serveur de messagerie. Message du serveur :\r\n"
       u"550 5.7.1 EHLO refuse par le serveur d'essai\r\n"},
      {"port fermé", PortFerme, {}, "", {}, false,
       u"Erreur de connexion (0x0000274D) : Aucune connexion n'a pu être établie car l'ordinateur cible l'a "
       u"expressément refusée"},
      {"fermée avant l'accueil", Scripte, {}, "", {}, false, fermee},
      {"fermée avant la réponse à EHLO", Scripte, {}, "220 smtp.essai.fr ESMTP pret\r\n", {{1, ""}}, false,
       fermee},
      {"fermée au début de STARTTLS", Scripte, {}, "220 smtp.essai.fr ESMTP pret\r\n",
       {{1, "250-smtp.essai.fr\r\n250 STARTTLS\r\n"}, {1, "220 allez-y\r\n"}}, true, fermee},
      {"serveur en service", Reel, {}, "", {}, false, u""},
      {"fermée après l'échange, à QUIT", Scripte, {}, "220 smtp.essai.fr ESMTP pret\r\n",
       {{1, "250 smtp.essai.fr\r\n"}}, false, u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Declared outside the branches so that the server started for this case keeps running until
    // the end of the pass.
    std::unique_ptr<nvtest::ServeurSmtpEssai> reel;
    std::unique_ptr<nvtest::ServeurSmtpScripte> scripte;
    int port = portFerme;
    if (c.genre == Reel) {
      reel = std::make_unique<nvtest::ServeurSmtpEssai>(c.options);
      port = reel->Port();
    } else if (c.genre == Scripte) {
      scripte = std::make_unique<nvtest::ServeurSmtpScripte>(c.accueil, c.etapes);
      port = scripte->Port();
    }
    // A new application for each case starts with no recorded box, so the count below belongs to
    // this case alone.
    ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
    TypeParametresSmtp parametres = nvtest::ParametresMailEssai(port);
    // Encryption is switched off unless the case asks for STARTTLS, so the plain test servers are
    // spoken to in clear.
    parametres.ConfigSmtp.SansChiffrement = !c.startTls;
    application.Stockage->SetParametresSmtp(parametres);
    const bool reussi =
        TCourrierAssistance::TestConnectionInternet(application.Stockage->GetParametresEmail(), nullptr);
    // An empty echec marks a case that has to pass, and passing also means that no box was shown.
    if (c.echec.empty()) {
      EXPECT_TRUE(reussi);
      EXPECT_TRUE(application.Boites->Boites.empty());
      continue;
    }
    EXPECT_FALSE(reussi);
    // Written without ASSERT, which would leave the whole test at the first bad case. This notes
    // the failure, avoids reading a box that may not exist and goes on with the next case.
    if (application.Boites->Boites.size() != 1u) {
      ADD_FAILURE() << application.Boites->Boites.size() << " messages";
      continue;
    }
    // The whole text is compared, line breaks included: the detail of the case stands in the
    // brackets, between a fixed beginning and a fixed request to complete the settings.
    EXPECT_EQ(ToUtf8(application.Boites->Boites[0].Texte),
              ToUtf8(u"La connexion avec le serveur SMTP a échoué (" + c.echec +
                     u").\r\nVeuillez compléter vos paramètres de connexion."));
    // Asked of the real server only, as it is the one whose received messages are read in these
    // tests.
    if (reel) EXPECT_TRUE(reel->Messages().empty());
  }
}
