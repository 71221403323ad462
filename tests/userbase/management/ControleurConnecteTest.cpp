// The check that the controller is reachable before a user edit: its login
// peer published, or known to the peer published for function 4; the message
// shown when it is not.
#include <gtest/gtest.h>

#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/management/UtilitaireGestionnaireInterlocuteursTS.h"

using namespace nvtest;

namespace {

// The process's published peers while the object lives.
struct TInterlocuteursPublies {
  TInterlocuteursPublies() : Gestionnaire(New<TGestionnaireInterlocuteurs>()) {
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionnaireInterlocuteurs::IID},
                                                        static_cast<IGestionnaireInterlocuteurs*>(Gestionnaire.get()));
  }
  ~TInterlocuteursPublies() {
    Gestionnaire->Vider();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  }
  RefPtr<TGestionnaireInterlocuteurs> Gestionnaire;
};

}  // namespace

TEST(ControleurConnecte, LePairDeLoginPublieOuConnuDuPairDePublication) {
  TMessagesUTIPublies messages;
  // No registry of published peers at all.
  EXPECT_FALSE(ControleurConnecte());
  {
    TInterlocuteursPublies publies;
    EXPECT_FALSE(VerifierControleurConnecte());
    EXPECT_EQ(messages.Textes(), (std::vector<std::string>{"Le controleur est désactivé|Modification impossible !"}));

    // Known to the peer published for function 4.
    RefPtr<TInterlocuteur> publication = New<TInterlocuteur>(4, nullptr, nullptr, false);
    RefPtr<TInterlocuteur> login = New<TInterlocuteur>(8, nullptr, nullptr, false);
    publies.Gestionnaire->Publier(publication.get());
    EXPECT_FALSE(ControleurConnecte());
    RelierInterlocuteurs(publication.get(), login.get());
    EXPECT_TRUE(VerifierControleurConnecte());
    DelierInterlocuteurs(publication.get(), login.get());
    EXPECT_FALSE(ControleurConnecte());
    // Published itself.
    publies.Gestionnaire->Publier(login.get());
    EXPECT_TRUE(ControleurConnecte());
    EXPECT_EQ(messages.Textes().size(), 1u);
    publies.Gestionnaire->Vider();
    login->Activer(false);
    publication->Activer(false);
  }
  AfficherControleurDesactive();
  EXPECT_EQ(messages.Textes().size(), 2u);
  EXPECT_EQ(MessageLeve([] { throw EControleurDeconnecte(u"Le controleur est désactivé"); }),
            u"Le controleur est désactivé");
}
