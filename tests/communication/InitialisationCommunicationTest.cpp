#include "communication/InitialisationCommunication.h"

#include <gtest/gtest.h>

#include "foundation/InitialisationFoundation.h"
#include "foundation/objects/MetaInfo.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"

// After the start-up registrations of the three libraries, readers find by
// name the classes they re-create from the communication library and the
// parameter serialisers of the serialisation library; running them again
// changes nothing.
TEST(InitialisationCommunication, StartUpDeclaresWhatReadersRecreate) {
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"TProxyGeneriqueServiceInvocable"));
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
    EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(nom)) << ToUtf8(nom);
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"TClasseInconnue"));
}
