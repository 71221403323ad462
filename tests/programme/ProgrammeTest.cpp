// The whole program: every library linked whole into this test program (see
// tests/CMakeLists.txt), the start-up sequence the entry point runs, the
// registries it fills, and the finalisations of the shut-down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/diagnostics/RapportErreur.h"
#include "programme/InitialisationProgramme.h"
#include "application/information/GestionIcu.h"
#include "application/information/I_DossierSpecial.h"
#include "application/information/LigneDeCommande.h"
#include "application/settings/I_ServiceASOptionsDynamiquesServeur.h"
#include "application/settings/OptionsDebug.h"
#include "application/settings/OptionsLibrairies.h"
#include "communication/interlocutors/GestionAttenteMaxInterlocuteur.h"
#include "communication/remote/I_ServiceGestionProxies.h"
#include "database/basefiles/RapportVerificationFinLecture.h"
#include "database/commands/CommandesModifications.h"
#include "database/commands/I_AbonneExecutionCommandesSurClient.h"
#include "foundation/containers/Comparaisons.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/containers/GenericsListe.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/MetaInfo.h"
#include "foundation/translation/IdentifiantsLangues.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

bool ExtensionPubliee(const GUID& guid) {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(guid);
}

}  // namespace

TEST(Programme, LaSequenceDeDemarrageRemplitLesRegistresEtLaFinDuProgrammeLesVide) {
  // An options file of the console, as a developer leaves one: read at start-up.
  const fs::path options = fs::path(ToUtf8(DossierInterneApplication())) / "Options Librairies.xml";
  fs::create_directories(options.parent_path());
  std::ofstream(options) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Options><Proprietes nom=\"Interlocuteur\">"
                            "<Integer nom=\"DelaiAttenteMax\" val=\"1234\"/></Proprietes></Options>";
  // Set by an earlier step of the start-up: the debug set starts from its debug values.
  OptionsLibrairies.debug = true;

  const char* const argv[] = {"/opt/norvane/console", "-essai"};
  InitialiserProgramme(2, argv);

  // The process parameters.
  EXPECT_EQ(NombreParametresProcessus(), 2);
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 1);
  // Serialisable classes of each library, found by name.
  for (const char16_t* nom : {u"TSerialisateurParametreString", u"TProxyGeneriqueServiceInvocable",
                              u"TChiffreurAESSerialisable", u"EInterruptionAttenteReponse"})
    EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(nom)) << ToUtf8(nom);
  // The database library's: its exceptions, and its commands found by their aliases.
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"EExceptionArretClientNecessaire"));
  for (const char16_t* alias : {u"MP", u"NO"}) {
    RefPtr<IAliasCommande> commande = QueryRef<IAliasCommande>(TSingletonMetaInfo::GetMetaInfoParNom(alias));
    ASSERT_TRUE(commande) << ToUtf8(alias);
    EXPECT_TRUE(QueryRef<IInstanciateur>(commande->GetMetaInfoCommande())) << ToUtf8(alias);
  }
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"IAliasCommande"));
  // Remote interfaces of the communication, application and database libraries.
  EXPECT_TRUE(TRegistreInterfacesDistantes::Trouver(IServiceGestionProxies::IID));
  EXPECT_TRUE(TRegistreInterfacesDistantes::Trouver(IServiceASOptionsDynamiquesServeur::IID));
  EXPECT_TRUE(TRegistreInterfacesDistantes::Trouver(IAbonneExecutionCommandesSurClient::IID));
  // The comparers of texts follow the collation.
  EXPECT_TRUE(dynamic_cast<const TComparateurChainesLocale*>(TypeListe<String>::Comparator().get()));
  EXPECT_TRUE(dynamic_cast<const TComparateurChainesLocale*>(TypeEnsemble<String>::Comparator().get()));
  EXPECT_TRUE(dynamic_cast<const TCompareTypeNote*>(TypeEnsemble<TypeNote>::Comparator().get()));
  // What the application library publishes for the lower ones.
  EXPECT_TRUE(ExtensionPubliee(IPlanificateurVerificationsAttente::IID));
  // What the program gives the base engine: the modifier keys, none held.
  EXPECT_TRUE(ExtensionPubliee(IEtatTouchesModificatrices::IID));
  EXPECT_FALSE(ToucheControleEnfoncee());
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"TRapportVerificationListeNumeros"));
  // What the Internet library gives the foundation: the error reports' sender.
  IEnvoiRapportErreur* envoi = DefinirEnvoiRapportErreur(nullptr);
  EXPECT_TRUE(envoi);
  DefinirEnvoiRapportErreur(envoi);
  // The translation layer's preferred languages are the system's lists.
  DefinirLanguesUIPreferees({0x0407});
  const std::vector<uint16_t> langues = GetLanguesUIPreferees(false);
  ASSERT_FALSE(langues.empty());
  EXPECT_EQ(langues[0], 0x0407);
  SetLanguesUIPreferees({}, false);
  // The option sets: started from their defaults (the debug set from its debug
  // values), then the console's file read over them.
  EXPECT_EQ(OptionsLibrairies.Interlocuteur.DelaiAttenteMax, 1234);
  EXPECT_FALSE(OptionsLibrairies.debug);
  EXPECT_TRUE(OptionsDebug.NumeroCoursDansColonne);
  EXPECT_EQ(OptionsLibrairies.xi.SeuilSuppressionMultiple, OptionsLibrairiesParDefaut().xi.SeuilSuppressionMultiple);

  // Shut-down: every finalisable class is finalised, and the lists are empty.
  EXPECT_GT(TClasseFinalisable::NombreRecenses(cfFinalisationPrecoce), 0u);
  FinaliserProgramme();
  for (auto genre : {cfFinalisationPrecoce, cfFinalisationTardive, cfFinalisationThread})
    EXPECT_EQ(TClasseFinalisable::NombreRecenses(genre), 0u) << genre;
  // The extension dictionary was released with its extensions.
  EXPECT_FALSE(ExtensionPubliee(IPlanificateurVerificationsAttente::IID));
  EXPECT_FALSE(ExtensionPubliee(IEtatTouchesModificatrices::IID));
  EXPECT_EQ(DefinirEnvoiRapportErreur(nullptr), nullptr);
  fs::remove(options);
}
