// The exceptions of base files and the refusals of persistent operations:
// their texts, and how they cross a remote call.
#include <gtest/gtest.h>

#include "application/settings/OptionsLibrairies.h"
#include "database/InitialisationDatabase.h"
#include "database/persistence/ExceptionsBase.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/support/TestSupport.h"

namespace {

// Title pattern for AjouterSousResultatFormat; with the argument 3 it becomes "Bloc 3".
NV_RESOURCESTRING(SErreurNombreBlocsEssai, u"Bloc %d");

// Any object that is not a result.
class TObjetInterfacableEssai : public TObjetInterfacable {
 public:
  TObjetInterfacableEssai() : TObjetInterfacable(true) {}
};

// Registers the serialisable classes before each test and offers a round trip through an in-memory
// stream for exceptions.
class ExceptionsBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
  }
  // The debug flag is global and changes the texts of results. Resetting it here works even when
  // an assertion ends a test early, so the setting cannot leak into the next test.
  void TearDown() override { OptionsLibrairies.debug = false; }

  // Writes the exception as a remote call's answer does and raises it back;
  // answers what comes back.
  template <class E>
  std::unique_ptr<Exception> Traverser(const E& exception) {
    // A single stream serves for both writing and reading, through the same formatter.
    TFluxMemoire flux;
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    SerialiserException(f.CommeIFormatter(), exception);
    // Writing leaves the position at the end; without this rewind the reader would find nothing to
    // read.
    flux.SetPosition(0);
    try {
      // Raising is the expected outcome here, so the handler below is the normal way out of this
      // method.
      LeverExceptionSerialisee(f.CommeIFormatter());
    } catch (const Exception& e) {
      // The caught object dies with the handler, so a copy is handed out. The copy must keep the
      // dynamic class, since callers recover the concrete type with dynamic_cast.
      return e.Clone();
    }
    // Reached only if nothing was raised; the callers' dynamic_cast then gives null and their
    // assertion fails.
    return nullptr;
  }
};

}  // namespace

TEST_F(ExceptionsBaseTest, LeTitreEtLeMessageSuiventLaCause) {
  struct Cas {
    TypeCauseAbandonLecture Cause;
    const char16_t* Titre;
    const char16_t* Message;
  };
  // Texts expected when no result accompanies the cause. A pre-set cause then falls back on the
  // same general texts as an unknown error, and the silent cause leaves both empty.
  const Cas cas[] = {
      {ResterSilencieux, u"", u""},
      {CausePreRenseignee, u"Lecture de la base impossible", u"Lecture de ce fichier de données impossible !"},
      {BaseClientNonConsultable, u"Consultation de la base client impossible !",
       u"Il vous manque le certificat \"Intervenant ZIR\" pour lire des bases client !!!"},
      {ServiceWebRGPDInjoignable, u"Consultation de la base client impossible !", u"Service Web RGPD injoignable"},
      {ErreurInconnue, u"Lecture de la base impossible", u"Lecture de ce fichier de données impossible !"},
  };
  for (const Cas& c : cas) {
    EExceptionAbandonLecture e(c.Cause, nullptr);
    EXPECT_EQ(e.Titre(), String(c.Titre)) << c.Cause;
    EXPECT_EQ(e.Message(), String(c.Message)) << c.Cause;
  }
  // A pre-set cause keeps the message it was given.
  EExceptionAbandonLecture donne(CausePreRenseignee, ErreurDeMessage(u"Base verrouillée par un autre poste"));
  EXPECT_EQ(donne.Message(), u"Base verrouillée par un autre poste");
  // Supplying a result also empties the title: the same cause with a null result gives "Lecture de
  // la base impossible" in the table above.
  EXPECT_EQ(donne.Titre(), u"");
}

// The two flags act independently: the first chooses between the menu path and the link in the
// message, the second between the plain title and the consultation one. The product name goes into
// the title and the version into the message.
TEST_F(ExceptionsBaseTest, LaVersionUlterieureDonneLeCheminDeLaMiseAJourOuLeLien) {
  EExceptionAbandonLectureVersionUlterieure menu(nullptr, u"https://exemple.invalid", true, false, u"Tessaro",
                                                 u"2025.1");
  EXPECT_EQ(menu.Titre(), u"Mettez à jour Tessaro !");
  EXPECT_EQ(menu.Message(),
            u"Pour pouvoir ouvrir cette base, vous devez installer la dernière version de 2025.1 "
            u"(Assistance > Mise à jour...)");
  EExceptionAbandonLectureVersionUlterieure lien(nullptr, u"https://exemple.invalid", false, true, u"Tessaro",
                                                 u"2025.1");
  EXPECT_EQ(lien.Titre(), u"Mettez à jour votre version de consultation de Tessaro !");
  EXPECT_EQ(lien.Message(),
            u"Pour pouvoir ouvrir cette base, vous devez installer la dernière version de 2025.1 "
            u"(<a href=\"https://exemple.invalid\">https://exemple.invalid</a>)");
  // The cause is not a constructor argument here; the class sets it itself.
  EXPECT_EQ(lien.Cause(), VersionUlterieure);
}

TEST_F(ExceptionsBaseTest, LesExceptionsTraversentUnAppelAvecLeurClasseEtLeursChamps) {
  // Both flags are true, so losing the first would bring the link back into the message and losing
  // the second would change the title.
  std::unique_ptr<Exception> e = Traverser(EExceptionAbandonLectureVersionUlterieure(
      ErreurDeMessage(u"détail"), u"https://exemple.invalid", true, true, u"Tessaro", u"2025.2"));
  auto* version = dynamic_cast<EExceptionAbandonLectureVersionUlterieure*>(e.get());
  // The cast gives null both when nothing was raised and when another class came back; the failure
  // text tells the two apart.
  ASSERT_TRUE(version) << ToUtf8(e ? e->ClassName() : u"rien");
  EXPECT_EQ(version->VersionLue(), u"2025.2");
  EXPECT_TRUE(version->CommandeMAJ());
  EXPECT_EQ(version->Titre(), u"Mettez à jour votre version de consultation de Tessaro !");
  EXPECT_EQ(version->Message(),
            u"Pour pouvoir ouvrir cette base, vous devez installer la dernière version de 2025.2 "
            u"(Assistance > Mise à jour...)");
  ASSERT_TRUE(version->Resultat());
  EXPECT_EQ(version->Resultat()->GetMessage(), u"détail");

  // Assigning e destroys the previous exception, so the version pointer must not be used from here
  // on. The same holds for the pointers taken after the later assignments.
  e = Traverser(EExceptionAbandonLecture(BaseClientNonConsultable, ErreurDeMessage(u"sans certificat")));
  auto* abandon = dynamic_cast<EExceptionAbandonLecture*>(e.get());
  ASSERT_TRUE(abandon);
  EXPECT_EQ(abandon->Cause(), BaseClientNonConsultable);
  // For this cause the fixed text wins: the supplied "sans certificat" does not replace it, unlike
  // with a pre-set cause.
  EXPECT_EQ(abandon->Message(), u"Il vous manque le certificat \"Intervenant ZIR\" pour lire des bases client !!!");

  e = Traverser(EExceptionAbandonPourRecuperationBackup(u"base.bak", ErreurDeMessage(u"abîmée")));
  auto* backup = dynamic_cast<EExceptionAbandonPourRecuperationBackup*>(e.get());
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->NomFichierBackup(), u"base.bak");

  // The client must stop: the communication layer recognises it.
  e = Traverser(EExceptionArretClientNecessaire(ErreurDeMessage(u"commande en échec")));
  auto* arret = dynamic_cast<EExceptionArretClientNecessaire*>(e.get());
  ASSERT_TRUE(arret);
  EXPECT_EQ(arret->Message(), u"commande en échec");
  // Recognition goes through an interface, so it does not depend on knowing the concrete exception
  // class.
  EXPECT_TRUE(QueryRef<IArretCommunicationNecessaire>(static_cast<IInterface*>(arret->InterfaceDeBase())));
  // These classes are not sent through the stream in this test; it only checks that their names
  // are found in the registered meta-information.
  for (const char16_t* nom :
       {u"EExceptionArretServeurNecessaire", u"EExceptionLectureStream", u"EExceptionEcritureDisqueNonPret",
        u"EExceptionControlePreEcriture", u"TResultatBaseArticleParDefaut", u"TResultatBaseCreationImpossible"})
    EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(nom)) << ToUtf8(nom);
}

TEST_F(ExceptionsBaseTest, LesRefusDesOperationsPersistantes) {
  RefPtr<TResultatBaseCreationImpossible> creation = New<TResultatBaseCreationImpossible>();
  EXPECT_EQ(creation->GetMessage(), u"Cet article existe déjà");
  EXPECT_FALSE(creation->EstAnnulation());
  // Giving the index description turns the refusal into a cancellation, while the visible message
  // stays the same as long as debug is off.
  creation->SetInfosIndex(u"TIndexComparaison Nom");
  EXPECT_TRUE(creation->EstAnnulation());
  EXPECT_EQ(creation->GetMessage(), u"Cet article existe déjà");
  // The flag is consulted when the message is requested, not at construction: the same object now
  // gives a longer text.
  OptionsLibrairies.debug = true;
  EXPECT_EQ(creation->GetMessage(), u"Cet article existe déjà: TIndexComparaison Nom (\?\?\?)");
  EXPECT_EQ(New<TResultatBaseModificationImpossible>(nullptr, u"index")->GetMessage(),
            u"Modification impossible: index (\?\?\?)");
  // Debug is still on, but without an index description nothing is appended.
  EXPECT_EQ(New<TResultatBaseSuppressionImpossible>()->GetMessage(), u"Suppression impossible");
  EXPECT_EQ(New<TResultatBaseArticleParDefaut>()->GetMessage(),
            u"Le traitement n'est pas autorisé sur un article par défaut");
  RefPtr<TResultatBaseArticleInexistant> inexistant = New<TResultatBaseArticleInexistant>();
  EXPECT_EQ(inexistant->GetMessage(), u"Article Inexistant");
  EXPECT_TRUE(QueryRef<IBaseArticleInexistant>(inexistant->InterfaceDeBase()));

  // The index description travels with the result.
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.EcrireObjet(creation.get(), ClasseFormat<TFSTout>());
  flux.SetPosition(0);
  RefPtr<IInterface> lu = f.LireObjetInterface(ClasseFormat<TFSTout>());
  // The reader returns a bare interface. The static_cast is unchecked and relies on the object
  // having been written as a result; the dynamic_cast then verifies the concrete class.
  auto* relu = dynamic_cast<TResultatBaseCreationImpossible*>(static_cast<IAvecConteneur*>(lu.get()));
  ASSERT_TRUE(relu);
  EXPECT_EQ(relu->InfosIndex(), u"TIndexComparaison Nom");
  // The cancellation state comes back along with the description.
  EXPECT_TRUE(relu->EstAnnulation());
}

// The parent result is created only by the first real sub-result, which also fixes its title;
// until then the reference stays null, so a null parent means no error occurred.
TEST_F(ExceptionsBaseTest, AjouterSousResultatCreeLErreurALaPremiere) {
  RefPtr<IResultat> resultat;
  AjouterSousResultat(nullptr, resultat, u"Titre");
  EXPECT_FALSE(resultat);
  AjouterSousResultatFormat(nullptr, resultat, SErreurNombreBlocsEssai, 3);
  EXPECT_FALSE(resultat);
  AjouterSousResultatFormat(ErreurDeMessage(u"une"), resultat, SErreurNombreBlocsEssai, 3);
  // The parent already exists, so the title passed here is not used.
  AjouterSousResultat(ErreurDeMessage(u"deux"), resultat, u"ignoré");
  // This object is not a result, so it is left out: the count of 2 below covers only "une" and
  // "deux".
  AjouterSousResultatInterface(New<TObjetInterfacableEssai>()->InterfaceDeBase(), resultat, u"ignoré");
  ASSERT_TRUE(resultat);
  EXPECT_EQ(resultat->GetMessage(), u"Bloc 3");
  EXPECT_TRUE(resultat->EstErreur());
  EXPECT_EQ(resultat->NombreResultats(), 2);
  // Built without any result, this exception supplies its own text.
  EXPECT_EQ(EExceptionTraitementCommandeSousTransaction().Message(),
            u"Tentative de modification de la base pendant une transaction.");
}
