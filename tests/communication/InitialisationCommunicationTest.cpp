#include "communication/InitialisationCommunication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/InitialisationFoundation.h"
#include "foundation/objects/MetaInfo.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"

// The registrations in a process where none ran yet (the tests before this
// one in the program may have run them): the names that are wrong, one a
// line, on the standard output; nothing when all is as expected.
NV_MODE_ENFANT(InitialisationCommunicationFraiche) {
  std::string erreurs;
  if (TSingletonMetaInfo::GetMetaInfoParNom(u"TProxyGeneriqueServiceInvocable"))
    erreurs += "déjà là avant le recensement : TProxyGeneriqueServiceInvocable\n";
  InitialiserFoundation();
  RecenserSerialisation();
  RecenserCommunication();
  RecenserSerialisation();
  RecenserCommunication();
  for (const char16_t* nom :
       {u"EInterruptionAttenteReponse", u"TProxyGeneriqueServiceInvocable", u"TGestionDonneesAnnexesComposee",
        u"TGestionDonneesAnnexesPreferencesLinguistiques", u"TChiffreurAESSerialisable",
        u"TSerialisateurParametreRaw", u"TSerialisateurParametreFlottant", u"TSerialisateurParametreTickCountRel",
        u"TSerialisateurParametreInterface", u"TSerialisateurParametreObject", u"TSerialisateurParametreString",
        u"TSerialisateurParametreRecord", u"TSerialisateurParametreTableauDynamique",
        u"TSerialisateurParametreTableauOuvert", u"TSerialisateurParametreTableauTailleFixe"})
    if (!TSingletonMetaInfo::GetMetaInfoParNom(nom)) erreurs += "absent : " + ToUtf8(nom) + "\n";
  if (TSingletonMetaInfo::GetMetaInfoParNom(u"TClasseInconnue")) erreurs += "trouvé : TClasseInconnue\n";
  [[maybe_unused]] const ssize_t n = ::write(1, erreurs.data(), erreurs.size());
  return erreurs.empty() ? 0 : 1;
}

// After the start-up registrations of the three libraries, readers find by
// name the classes they re-create from the communication library and the
// parameter serialisers of the serialisation library; running them again
// changes nothing. Checked in a child process of its own, where nothing was
// registered before.
TEST(InitialisationCommunication, StartUpDeclaresWhatReadersRecreate) {
  int code = -1;
  EXPECT_EQ(nvtest::SortieModeEnfant("InitialisationCommunicationFraiche", code), "");
  EXPECT_EQ(code, 0);
}
