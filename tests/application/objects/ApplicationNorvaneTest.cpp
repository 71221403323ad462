// The application objects: their three phases and error handlers, the
// extensions they publish and withdraw, the form library's run phase and
// message hook, and the common start-up checks.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>

#include "application/information/GestionIcu.h"
#include "application/information/I_DossierSpecial.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/objects/ApplicationCommuneNorvane.h"
#include "application/objects/MessageSimple.h"
#include "application/settings/I_ListePersistanceParametresApplicatif.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "foundation/diagnostics/JournalEvenements.h"
#include "foundation/system/I_Attente.h"
#include "foundation/texts/DateFormat.h"
#include "platform/locale/Locale.h"
#include "tests/application/BoucleEssai.h"
#include "tests/application/ProcessusEssai.h"
#include "tests/support/TestSupport.h"

namespace {

bool Publiee(const GUID& guid) { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(guid); }

RefPtr<IInformationApplication> InformationEssai(bool installationComplete = true) {
  const auto distribution = nvtest::FreshFolder("distribution") / "console.distrib";
  // The file's absence is what makes an installation incomplete; its path is handed over in both
  // cases. The unnamed stream closes at the end of the statement, so the text is on disk before
  // the information object is built.
  if (installationComplete) std::ofstream(distribution) << "paysdistribution=FRANCE";
  return New<TInformationApplicationCommuneNorvane>(PNV_TS, GANV_AdminServiceWeb, FromUtf8(distribution.string()),
                                                    FRANCE, sedAucune);
}

// Records the phases and the extensions, and can fail where it is told.
template <class Base>
class TApplicationJournal : public Base {
 public:
  using Base::Base;
  std::vector<std::string> journal;
  std::vector<GUID> ajouts, retraits;
  // Names the phase that must fail; empty for none. "autre" also fails in Initialiser, with an int
  // instead of an Exception.
  std::string echec;  // "initialiser", "boucle", "finaliser", "autre"

  // Notes the call, then lets the base do it, so that the order of publication can be compared.
  // What a base constructor or destructor publishes or withdraws is not seen here, because virtual
  // calls made there do not reach this class.
  void AjouterExtension(const GUID& g, IInterface* e) override {
    ajouts.push_back(g);
    Base::AjouterExtension(g, e);
  }
  void SupprimerExtension(const GUID& g) override {
    retraits.push_back(g);
    Base::SupprimerExtension(g);
  }

 protected:
  void Initialiser() override {
    journal.push_back("initialiser");
    // The base runs before the planned failure, so its extensions are already published and
    // Finaliser has real work to undo.
    Base::Initialiser();
    if (echec == "initialiser") throw EConvertError(u"échec à l'initialisation");
    if (echec == "autre") throw 42;
  }
  // The base loop is not called: Execute goes straight on to the finalise step instead of waiting
  // for messages.
  void BouclePrincipale() override {
    journal.push_back("boucle");
    if (echec == "boucle") throw Exception(u"échec à l'exécution");
  }
  void Finaliser() override {
    journal.push_back("finaliser");
    // Withdrawing comes before the planned failure, so even that case leaves nothing published for
    // the following tests.
    Base::Finaliser();
    if (echec == "finaliser") throw Exception(u"échec à la finalisation");
  }
  // The three handlers record the class name of the exception and its message in place of the
  // base's own reaction, which keeps the tests free of dialogs.
  void ErreurInitialisation(StringView c, StringView m) override {
    journal.push_back("erreur initialisation " + ToUtf8(c) + " " + ToUtf8(m));
  }
  void ErreurExecution(StringView c, StringView m) override {
    journal.push_back("erreur execution " + ToUtf8(c) + " " + ToUtf8(m));
  }
  void ErreurFinalisation(StringView c, StringView m) override {
    journal.push_back("erreur finalisation " + ToUtf8(c) + " " + ToUtf8(m));
  }
};

class TApplicationNue : public TApplicationNorvane {
 public:
  using TApplicationNorvane::TApplicationNorvane;

 protected:
  void BouclePrincipale() override {}
  void ErreurInitialisation(StringView, StringView) override {}
  void ErreurExecution(StringView, StringView) override {}
  void ErreurFinalisation(StringView, StringView) override {}
};

using TApplicationEssai = TApplicationJournal<TApplicationNue>;

// The simple-message handler the skinned dialogs would register: the
// informations (kind 0) and the messages (kind 3) it is asked to show.
class TMessagesRecus : public TAvecInterfaces<TObjetInterfacable, IPileGestionMessageSimple> {
 public:
  TMessagesRecus() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& t, const String&, uint8_t genre, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    recus.push_back((genre == kGenreInformation ? u"information:" : u"message:") + t);
    return kReponseOui;
  }
  int32_t MessageAvecDelai(const String&, const String&, int32_t, uint8_t, uint16_t, bool, uint8_t, uint8_t) override {
    return kReponseOui;
  }
  int32_t GetNumero() override { return 0; }
  void Empiler(IGestionMessageSimple*) override {}
  void Depiler() override {}
  std::vector<String> recus;
};

// Publishes the handler for the lifetime of the object; the destructor withdraws it even when a
// test is left early. The RefPtr keeps recus readable throughout.
struct MessagesPublies {
  RefPtr<TMessagesRecus> messages = New<TMessagesRecus>();
  MessagesPublies() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(messages.get()));
  }
  ~MessagesPublies() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
};

}  // namespace

TEST(ApplicationNorvane, UneExceptionALInitialisationEstSignaleePuisFinaliseeSansExecution) {
  struct Cas {
    std::string echec;
    std::vector<std::string> attendu;
  };
  // A failed start skips the loop but not the finalise step; a failed loop is finalised too; a
  // failure while finalising has its own handler and comes last. The error entry stands right
  // after the phase that threw.
  const Cas cas[] = {
      {"", {"initialiser", "boucle", "finaliser"}},
      {"initialiser",
       {"initialiser", "erreur initialisation EConvertError échec à l'initialisation", "finaliser"}},
      {"boucle", {"initialiser", "boucle", "erreur execution Exception échec à l'exécution", "finaliser"}},
      {"finaliser", {"initialiser", "boucle", "finaliser", "erreur finalisation Exception échec à la finalisation"}},
  };
  for (const Cas& c : cas) {
    TApplicationEssai application(nullptr, nullptr);
    application.echec = c.echec;
    application.Execute();
    EXPECT_EQ(application.journal, c.attendu) << c.echec;
  }
  // Not an Exception: it leaves Execute, after the finalise step.
  TApplicationEssai application(nullptr, nullptr);
  application.echec = "autre";
  EXPECT_THROW(application.Execute(), int);
  // No "erreur" entry and no "boucle": the handlers are for Exception and its descendants, while
  // the finalise step runs for the int as well.
  EXPECT_EQ(application.journal, (std::vector<std::string>{"initialiser", "finaliser"}));
}

TEST(ApplicationNorvane, LesExtensionsSontPublieesDansLOrdreEtRetireesALEnvers) {
  auto information = InformationEssai();
  // Copied out of the block because the application has to be destroyed before the last two
  // checks, and its lists go with it.
  std::vector<GUID> ajouts, retraits;
  {
    essai::Boucle boucle;
    TApplicationJournal<TApplicationNorvaneVcl> application(information.get(), nullptr);
    // What the constructor publishes.
    EXPECT_TRUE(Publiee(IInformationApplication::IID));
    EXPECT_TRUE(Publiee(ISurchargeRepertoiresWindows::IID));
    EXPECT_FALSE(Publiee(IContexteExecution::IID));
    application.Execute();
    ajouts = application.ajouts;
    retraits = application.retraits;
    // The finalise step does not touch what the constructor published; that stays until the
    // destructor.
    EXPECT_TRUE(Publiee(IInformationApplication::IID));
  }
  const std::vector<GUID> publiees = {IDossierSpecial::IID, IGestionIcu::IID, IGestionGlobaleEvenements::IID,
                                      IListePersistanceParametresApplicatif::IID, IAttente::IID};
  EXPECT_EQ(ajouts, publiees);
  // Reversed, so an extension is withdrawn before those that were published ahead of it: IAttente,
  // the last in, goes first and IDossierSpecial last.
  EXPECT_EQ(retraits, std::vector<GUID>(publiees.rbegin(), publiees.rend()));
  for (const GUID& g : publiees) EXPECT_FALSE(Publiee(g));
  // The destructor withdrew what the constructor published.
  EXPECT_FALSE(Publiee(IInformationApplication::IID));
  EXPECT_FALSE(Publiee(ISurchargeRepertoiresWindows::IID));
}

TEST(ApplicationNorvane, LaFinDeLApplicationEstAnnonceeUneFois) {
  struct TApplicationAbonnee : TApplicationNue {
    using TApplicationNue::TApplicationNue;
    int annonces = 0;
    void SurFermeture() { ++annonces; }
    void BouclePrincipale() override {
      // The subscription is made in the loop because the events extension exists only between the
      // initialise and finalise steps; the announcement then comes while Execute finishes.
      auto evenements = GetExtension<IGestionGlobaleEvenements>();
      evenements->GetGestionnaireInvocateurs()->GetInvocateur<TNotifFermetureApplication>()->Abonner(
          TDelegate<TNotifFermetureApplication>(this, &TApplicationAbonnee::SurFermeture), false);
    }
  } application(nullptr, nullptr);
  application.Execute();
  EXPECT_EQ(application.annonces, 1);
}

TEST(ApplicationNorvane, SansInformationNiDossierSpecialNiContexte) {
  TApplicationEssai application(nullptr, nullptr);
  application.Execute();
  // The recorded calls are counted instead of asking the dictionary, because the finalise step has
  // withdrawn the extensions by the time Execute returns.
  EXPECT_EQ(std::count(application.ajouts.begin(), application.ajouts.end(), IDossierSpecial::IID), 0);
  EXPECT_EQ(std::count(application.ajouts.begin(), application.ajouts.end(), IContexteExecution::IID), 0);
  EXPECT_EQ(std::count(application.ajouts.begin(), application.ajouts.end(), IInformationApplication::IID), 0);
  EXPECT_EQ(std::count(application.ajouts.begin(), application.ajouts.end(), IGestionIcu::IID), 1);
}

namespace {

// Keeps the real loop of TApplicationNorvaneVcl, unlike the journal template, and records the
// three hooks around it. ApresBouclePrincipale alone passes the call on to the base; the other two
// replace it.
class TApplicationVclEssai : public TApplicationNorvaneVcl {
 public:
  using TApplicationNorvaneVcl::TApplicationNorvaneVcl;
  std::vector<std::string> journal;
  std::function<void()> avant;

 protected:
  void AvantBouclePrincipale() override {
    journal.push_back("avant");
    if (avant) avant();
  }
  void ApresBouclePrincipale() override {
    journal.push_back("apres");
    TApplicationNorvaneVcl::ApresBouclePrincipale();
  }
  void SurQuitter() override { journal.push_back("quitter"); }
};

}  // namespace

TEST(ApplicationNorvaneVcl, LaBouclePrincipaleTourneJusquALaFinEtArreteLesServices) {
  essai::Boucle boucle;
  MessagesPublies messages;
  TApplicationVclEssai application(nullptr, nullptr);
  // The idle service ends the application at its first run.
  auto service = New<essai::Service>([&] {
    // Without this the loop would go on waiting for messages and Execute would not return.
    boucle.app.Terminate();
    return true;
  });
  application.avant = [&] { TServicesApplication::Ajouter(essai::EnService(service), dsiIdle, psiIndifferent, true); };
  application.Execute();
  EXPECT_EQ(application.journal, (std::vector<std::string>{"avant", "quitter", "apres"}));
  EXPECT_GT(service->appels, 0);
  EXPECT_FALSE(TServicesApplication::Enlever(service.get()));  // stopped and released
  EXPECT_TRUE(messages.messages->recus.empty());
}

TEST(ApplicationNorvaneVcl, UnEchecAvantLaBoucleEstMontreSaufUnAbandon) {
  essai::Boucle boucle;
  {
    TApplicationVclEssai application(nullptr, nullptr);
    MessagesPublies messages;
    // EAbort is the silent exception: the loop is not entered, hence no "quitter", and the
    // after-loop hook still runs, but no message is shown.
    application.avant = [] { throw EAbort(u"abandon"); };
    application.Execute();
    EXPECT_EQ(application.journal, (std::vector<std::string>{"avant", "apres"}));
    EXPECT_TRUE(messages.messages->recus.empty());
  }
  {
    TApplicationVclEssai application(nullptr, nullptr);
    MessagesPublies messages;
    // The same path with an ordinary exception, whose text reaches the handler once, unchanged, as
    // a message and not as an information.
    application.avant = [] { throw Exception(u"Pas de base"); };
    application.Execute();
    EXPECT_EQ(application.journal, (std::vector<std::string>{"avant", "apres"}));
    EXPECT_EQ(messages.messages->recus, std::vector<String>{u"message:Pas de base"});
  }
}

TEST(ApplicationNorvaneVcl, LesMessagesDuSystemeVontAuCrochet) {
  essai::Boucle boucle;
  TApplicationVclEssai application(nullptr, nullptr);
  // The message is handed straight to the hook, without a queue. traite reports back whether it
  // was dealt with: WM_ENDSESSION is claimed, whereas WM_SETTINGCHANGE is acted upon but left for
  // others to handle too.
  TMsg fin{0, WM_ENDSESSION, 0, 0, 0};
  bool traite = false;
  application.TraiterMessage(fin, traite);
  EXPECT_TRUE(traite);
  // The system's date order changes to year-month-day: dates follow, four-digit years.
  const String locale = CurrentLocale();
  SetCurrentLocale(u"sv-SE");
  TMsg changement{0, WM_SETTINGCHANGE, 0, 0, 0};
  traite = false;
  application.TraiterMessage(changement, traite);
  EXPECT_FALSE(traite);
  EXPECT_EQ(ParametresDate().ShortDateFormat, u"yyyy/mm/dd");
  SetCurrentLocale(u"fr-FR");
  application.LireParametresAffichage();
  EXPECT_EQ(ParametresDate().ShortDateFormat, u"dd/mm/yyyy");
  // Locale and date formats outlive the application object, so both are put back for the following
  // tests.
  SetCurrentLocale(locale);
  ChargerParametresDate();
}

TEST(ApplicationCommuneNorvane, UneInstallationIncompleteEchoueAvecSonMessageSansServices) {
  essai::Boucle boucle;
  MessagesPublies messages;
  auto information = InformationEssai(false);
  TApplicationJournal<TApplicationCommuneNorvane> application(information.get(), nullptr);
  // Would leave "boucle" and an execution error in the journal if the loop were reached; their
  // absence shows that the failed start kept it from running.
  application.echec = "boucle";
  application.Execute();
  EXPECT_EQ(application.journal,
            (std::vector<std::string>{"initialiser", "erreur initialisation Exception Installation incorrecte.",
                                      "finaliser"}));
  // The start failed before IGestionnaireInterlocuteurs was published, yet its withdrawal is
  // called once: the finalise step does not depend on how far the start got, so withdrawing an
  // extension that is absent has to be harmless.
  EXPECT_EQ(std::count(application.ajouts.begin(), application.ajouts.end(), IGestionnaireInterlocuteurs::IID), 0);
  EXPECT_EQ(std::count(application.retraits.begin(), application.retraits.end(), IGestionnaireInterlocuteurs::IID),
            1);
}

TEST(ApplicationCommuneNorvane, UneInstallationCompletePublieSesServicesEtLesRetire) {
  essai::Boucle boucle;
  MessagesPublies messages;
  auto information = InformationEssai(true);
  struct TApplicationVerifiee : TApplicationCommuneNorvane {
    using TApplicationCommuneNorvane::TApplicationCommuneNorvane;
    bool interlocuteurs = false, journal = false;
    void BouclePrincipale() override {
      // Asked during the loop, when both services must be there; the answers are kept in members
      // because Execute withdraws the services before it returns.
      interlocuteurs = Publiee(IGestionnaireInterlocuteurs::IID);
      journal = Publiee(IJournalEvenements::IID);
    }
  } application(information.get(), nullptr);
  application.Execute();
  EXPECT_TRUE(application.interlocuteurs);
  EXPECT_TRUE(application.journal);
  EXPECT_FALSE(Publiee(IGestionnaireInterlocuteurs::IID));
  EXPECT_FALSE(Publiee(IJournalEvenements::IID));
  EXPECT_TRUE(messages.messages->recus.empty());
}

TEST(ApplicationCommuneNorvane, LaVersionDuSystemeEstVerifieeSelonLeGenreEtWine) {
  // A stand-in of the Wine configuration tool first in PATH.
  const auto dossier = nvtest::FreshFolder("wine");
  const auto journal = dossier / "journal";
  {
    std::ofstream script(dossier / "winecfg.exe");
    script << "#!/bin/sh\necho \"$@\" > '" << journal.string() << "'\n";
  }
  std::filesystem::permissions(dossier / "winecfg.exe", std::filesystem::perms::owner_all);
  const std::string path = getenv("PATH");
  // The arguments are the kind of application, the major version of Windows and whether it runs
  // under Wine. GANV_Indefini passes with version 6, whereas GANV_AdminServiceWeb needs 10.
  EXPECT_NO_THROW(TApplicationCommuneNorvane::VerifierVersionWindowsPour(GANV_Indefini, 6, false));
  EXPECT_NO_THROW(TApplicationCommuneNorvane::VerifierVersionWindowsPour(GANV_AdminServiceWeb, 10, true));
  EXPECT_NO_THROW(TApplicationCommuneNorvane::VerifierVersionWindows(GANV_AdminServiceWeb));
  EXPECT_EQ(nvtest::MessageLeve([] { TApplicationCommuneNorvane::VerifierVersionWindowsPour(GANV_AdminServiceWeb, 6, false); }),
            u"Ce programme nécessite au minimum Windows 10 / Windows Serveur 2016");
  EXPECT_FALSE(std::filesystem::exists(journal));
  setenv("PATH", (dossier.string() + ":" + path).c_str(), 1);
  // The message is caught first and PATH put back before anything is checked, as the variable
  // belongs to the whole process.
  const String message =
      nvtest::MessageLeve([] { TApplicationCommuneNorvane::VerifierVersionWindowsPour(GANV_AdminServiceWeb, 6, true); });
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(message,
            u"Wine a été reconfiguré et l'application va s'arrêter.\r\nVeuillez ensuite patenter quelques secondes puis "
            u"la relancer.");
  EXPECT_EQ(essai::LireFichier(journal), "/v win10\n");
  // The tool missing: the minimum version message.
  EXPECT_EQ(nvtest::MessageLeve([] { TApplicationCommuneNorvane::VerifierVersionWindowsPour(GANV_AdminServiceWeb, 6, true); }),
            u"Ce programme nécessite au minimum Windows 10 / Windows Serveur 2016");
}

TEST(ApplicationCommuneNorvane, LeTestXmlDonneLeCodeDeLEtapeEnEchec) {
  EXPECT_NO_THROW(TApplicationCommuneNorvane::TesterMsxml());
  const String debut =
      u"Microsoft XML Core Services (MSXML) est introuvable ou trop ancien.\r\nVeuillez effectuer les mises à jour "
      u"Windows, y compris les mises à jour facultatives, ou téléchargez une version plus récente de MSXML depuis "
      u"https://www.microsoft.com/download.\r\nCode = ";
  // The argument makes one step fail, and the code has its own numbering, apart from the step's:
  // step 6 ends with "Code = 2". The first pair names its type for the whole list.
  for (auto [etape, code] : {std::pair{1, 0}, {4, 1}, {6, 2}, {7, 3}, {8, 4}})
    EXPECT_EQ(nvtest::MessageLeve([etape] { TApplicationCommuneNorvane::TesterMsxml(etape); }),
              debut + IntToStr(code))
        << etape;
}

TEST(ApplicationCommuneNorvane, LaComparaisonDoitAvoirIcuChargee) {
  essai::Boucle boucle;
  struct TApplicationIcu : TApplicationCommuneNorvane {
    using TApplicationCommuneNorvane::TApplicationCommuneNorvane;
    String message;
    void BouclePrincipale() override {
      RefPtr<IGestionIcu> sans = New<TGestionIcu>(false);
      // Initialiser has already published an IGestionIcu, so it is withdrawn before the one built
      // with false, without ICU loaded, takes its place.
      SupprimerExtension(IGestionIcu::IID);
      AjouterExtension(IGestionIcu::IID, sans.get());
      message = nvtest::MessageLeve([this] { VerifierIcu(); });
      RefPtr<IGestionIcu> avec = New<TGestionIcu>(true);
      SupprimerExtension(IGestionIcu::IID);
      AjouterExtension(IGestionIcu::IID, avec.get());
      VerifierIcu();
    }
  } application(InformationEssai().get(), nullptr);
  application.Execute();
  EXPECT_EQ(application.message, u"La bibliothèque ICU (International Components for Unicode) n'est pas chargée.");
}

TEST(ApplicationCommuneNorvane, LeMessageDUnEchecALInitialisationEstMontre) {
  essai::Boucle boucle;
  auto information = InformationEssai(false);
  // Built on TApplicationCommuneNorvane directly, not on the journal template, whose handlers
  // would replace the one that shows the message.
  struct TApplicationMontree : TApplicationCommuneNorvane {
    using TApplicationCommuneNorvane::TApplicationCommuneNorvane;
    bool execute = false;
    void BouclePrincipale() override { execute = true; }
  } application(information.get(), nullptr);
  MessagesPublies messages;
  application.Execute();
  EXPECT_FALSE(application.execute);
  // A failed start is shown as an information, unlike a failure just before the loop of
  // TApplicationNorvaneVcl, which is shown as a message.
  EXPECT_EQ(messages.messages->recus, std::vector<String>{u"information:Installation incorrecte."});
}
