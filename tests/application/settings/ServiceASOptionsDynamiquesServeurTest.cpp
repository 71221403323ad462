// The console reads and writes a server's dynamic options through the remote
// service: a generated proxy on the console's side, the real service in the
// server's list, the loop-back interlocutor carrying the bytes between them.
#include <gtest/gtest.h>

#include <filesystem>

#include "application/information/LigneDeCommande.h"
#include "application/settings/OptionsCommunProduits.h"
#include "application/settings/OptionsCommunProduitsFichiersInternet.h"
#include "application/settings/OptionsDebug.h"
#include "application/settings/OptionsLibrairies.h"
#include "application/settings/ServiceASOptionsDynamiquesServeur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using nvtest::TAttenteBoucle;
using nvtest::TInterlocuteurBoucle;
using nvtest::TRequeteEnvoyee;

bool FichierPresent(TOptionsWrapper& w) { return fs::exists(fs::path(ToUtf8(w.FichierSauvegarde()))); }

class ServiceASOptionsDynamiquesServeurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefinirParametresProcessus(std::vector<String>{u"serveur", u"-essai"});
    RecenserSerialisation();
    RecenserExceptionsInterlocuteur();
    RecenserProxiesServicesInvocables();

    // The server's own option sets.
    serveurLib.Options() = OptionsLibrairiesParDefaut();
    serveurLib.Options().xi.SeuilSuppressionMultiple = 42;
    serveurDebug.Options() = OptionsDebugParDefaut();
    service = New<TServiceASOptionsDynamiquesServeur>(&serveur, std::vector<TOptionsWrapper*>{&serveurLib, &serveurDebug});

    interlocuteur = New<TInterlocuteurBoucle>();
    attente = New<TAttenteBoucle>(interlocuteur.get());
    interlocuteur->Serveur = [this](const TRequeteEnvoyee& r) {
      return serveur.InvoquerService(r.GuidService, r.IndiceMethode, r.Parametres, r.Annexes, nullptr,
                                     interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Flags);
    };
    invocateur = New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 0, NewGUID(),
                                                      RefPtr<IAttente>(attente.get()), nullptr);
    RefPtr<TProxyGeneriqueServiceInvocable> proxy =
        TProxyGeneriqueServiceInvocable::Create(DecrireServiceASOptionsDynamiquesServeur());
    proxy->SetInvocateur(invocateur.get());
    console.AjouterProxy(proxy);
    distant = console.GetService<IServiceASOptionsDynamiquesServeur>();
    ASSERT_TRUE(distant);
  }

  TListeProxiesServicesInvocables serveur, console;
  TOptionsWrapperLibrairiesAS serveurLib;
  TOptionsWrapperDebugAS serveurDebug;
  RefPtr<TServiceASOptionsDynamiquesServeur> service;
  RefPtr<TInterlocuteurBoucle> interlocuteur;
  RefPtr<TAttenteBoucle> attente;
  RefPtr<IInvocateurService> invocateur;
  RefPtr<IServiceASOptionsDynamiquesServeur> distant;
};

TEST_F(ServiceASOptionsDynamiquesServeurTest, LaConsoleLitEtEcritLesOptionsDuServeurAuTraversDeLInterlocuteur) {
  // The console's exchange: its four private copies, in this order.
  TOptionsWrapperCommunProduitsAS consoleCp;
  TOptionsWrapperCommunProduitsFichiersInternetAS consoleFi;
  TOptionsWrapperLibrairiesAS consoleLib;
  TOptionsWrapperDebugAS consoleDebug;
  const std::vector<TOptionsWrapper*> copies{&consoleCp, &consoleFi, &consoleLib, &consoleDebug};

  const String flux = distant->GetFluxXML();
  ASSERT_EQ(interlocuteur->Servies.size(), 1u);  // the call crossed the interlocutor
  EXPECT_EQ(interlocuteur->Servies[0].GuidService, IServiceASOptionsDynamiquesServeur::IID);
  EXPECT_NE(flux.find(u"<optionsdyn nom=\"Options Librairies\">"), String::npos);
  LireFluxOptions(flux, copies);
  EXPECT_EQ(consoleLib.Options().xi.SeuilSuppressionMultiple, 42);
  EXPECT_EQ(OptionsLibrairies.xi.SeuilSuppressionMultiple, OptionsLibrairiesParDefaut().xi.SeuilSuppressionMultiple);
  EXPECT_EQ(consoleCp.Options().TemporisationCourrierSmtpARetenter, 0);  // not sent: stays at zero

  // The user changes a value and asks the server to save the library set and
  // to delete the debug set's file.
  serveurDebug.ToFile();
  ASSERT_TRUE(FichierPresent(serveurDebug));
  consoleLib.ValeurOptions().Affecter(u"Interlocuteur.DelaiAttenteMax", TProprietes::TypeValeurProp(int32_t{9}));
  distant->SetFluxXML(ConstruireFluxOptions(copies, false), {u"Options Librairies"}, {u"Options TS Debug"});
  ASSERT_EQ(interlocuteur->Servies.size(), 2u);
  EXPECT_EQ(serveurLib.Options().Interlocuteur.DelaiAttenteMax, 9);
  EXPECT_EQ(serveurLib.Options().xi.SeuilSuppressionMultiple, 42);
  EXPECT_TRUE(FichierPresent(serveurLib));
  EXPECT_FALSE(FichierPresent(serveurDebug));
  serveurLib.DeleteFile();

  // An error of the server (a wrongly typed value) comes back to the console.
  EXPECT_THROW(distant->SetFluxXML(u"<root><optionsdyn nom=\"Options Librairies\"><String nom=\"debug\">x</String>"
                                   u"</optionsdyn></root>",
                                   {}, {}),
               Exception);
  EXPECT_EQ(serveurLib.Options().Interlocuteur.DelaiAttenteMax, 9);
}

}  // namespace
