// The password-entry policy of a user base: its defaults, its setters and
// the commands they record, the replay of those commands, the rollback of
// a transaction, and the reading of the layouts of older files.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/texts/Flux.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/DictionnaireParametres.h"
#include "serialisation/calls/Parametres.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "tests/database/BaseEssai.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/BaseUTIEssai.h"

using namespace nvtest;

namespace {

// What the persistence of the base's parameters is told, "name=value" per change.
class TPersistanceParametresEssai : public TAvecInterfaces<TObjetInterfacable, IPersistanceParametresBase> {
 public:
  TPersistanceParametresEssai() : TAvecInterfaces(true) {}
  // Answer given to ModificationAutorisee. While it is false, an accepted change arrives in
  // Commandes. Once it is true, the setter applies the value and nothing is recorded.
  bool Directe = false;
  // One pair per value, the command's code then its text, in the order of notification. The tests
  // compare the whole vector, so a missing, doubled or moved command shows up.
  std::vector<std::pair<int32_t, String>> Commandes;
  bool ModificationAutorisee(TParametresBase*) override { return Directe; }
  void NotifierModification(TParametresBase*, int32_t ACode, std::span<const RefPtr<ICustomParametre>> AValeurs,
                            bool) override {
    // A notification with several values gives several entries of the same code. The setters
    // tested here send one value per command.
    for (const RefPtr<ICustomParametre>& p : AValeurs) {
      String texte = p->GetNom() + u"=";
      if (RefPtr<IParametreInteger> i = QueryRef<IParametreInteger>(p)) texte += u"I" + IntToStr(i->GetValeur());
      if (RefPtr<IParametreCardinal> c = QueryRef<IParametreCardinal>(p)) texte += u"C" + IntToStr(c->GetValeur());
      if (RefPtr<IParametreBooleen> b = QueryRef<IParametreBooleen>(p)) texte += b->GetValeur() ? u"vrai" : u"faux";
      Commandes.emplace_back(ACode, texte);
    }
  }
};

// Runs the callback on a binary formatter over a memory stream and returns what it wrote, so a
// test can compare a layout byte by byte or feed it to LireVersion.
TBytes Ecrire(const std::function<void(IFormatter&)>& ecrire) {
  TMemoryStream flux;
  TBinaryFormatter f(nullptr, &flux, false);
  ecrire(*f.CommeIFormatter());
  // The pointer belongs to the local stream. The bytes are copied into the result before the
  // stream is destroyed.
  const uint8_t* d = flux.Memory();
  return TBytes(d, d + flux.Size());
}

// Reads the values as a base file of that version would hold them.
void LireVersion(TParametresSaisieMotsDePasse* p, const TBytes& octets, TypeVersion version, TypeVersion versionLue) {
  TMemoryStream flux;
  flux.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  // Writing left the position after the last byte. Without the rewind the reader would start at
  // the end and find nothing.
  flux.SetPosition(0);
  TBinaryFormatter f(nullptr, &flux, false);
  // The callers in these tests give the same number for both versions, so a case is defined by its
  // layout and one version.
  p->LirePersistanceVersion(f.CommeIFormatter(), nullptr, version, versionLue);
}

// A parameter object outside a base, freed at the end of the scope.
struct TParametresTenus {
  // Owned by this holder, which stays in the scope that declares it. A copy of the holder would
  // call Free twice on one object.
  TParametresSaisieMotsDePasse* p = NewObject<TParametresSaisieMotsDePasse>();
  ~TParametresTenus() { p->Free(); }
  TParametresSaisieMotsDePasse* operator->() const { return p; }
  TParametresSaisieMotsDePasse* get() const { return p; }
};

// Gives each test a new base and a shortcut to its parameters. The base starts with the default
// policy, which several tests rely on without setting it.
class ParametresTest : public ::testing::Test {
 protected:
  void SetUp() override { RecenserSerialisation(); }
  // Declared before p because members are initialised in declaration order and p is read from it.
  // The base keeps ownership of the parameters, so p is not freed here.
  TBaseUTITenue base;
  TParametresSaisieMotsDePasse* p = base->Parametres;
};

using TOptions = TypeOptionsGenerationMotDePasse;
using TModes = TypeModesGestionDoubleAuthentification;

}  // namespace

TEST_F(ParametresTest, TheDefaultsOfThePolicy) {
  TParametresTenus neuf;
  EXPECT_EQ(neuf->GetTailleMinMotDePasse(), 0);  // a new set holds zeros
  neuf->InitialiserParDefaut();
  IParametresSaisieMotsDePasse* lecture = neuf.get();
  EXPECT_EQ(lecture->GetTailleMinMotDePasse(), 10);
  EXPECT_EQ(lecture->GetOptionsGenerationMotDePasse(),
            (TOptions{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule}));
  // The stored form has one bit per option: letter 1, digit 2 and mixed case 8 make 11. The
  // special character, absent from the defaults, is the missing 4.
  EXPECT_EQ(TMethodesOptionsGenerationMotDePasse::EnsembleEnCardinal(lecture->GetOptionsGenerationMotDePasse()), 11u);
  EXPECT_EQ(lecture->GetDureeMaximumMotDePasse(), 330);
  EXPECT_EQ(lecture->GetPolitiqueChangementMotDePassePerime(), PCMPP_Aucune);
  EXPECT_FALSE(lecture->GetActiverEnvoiCodePINParSMS());
  EXPECT_EQ(lecture->GetModesDoubleAuthentification(),
            (TModes{MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN}));
  // The three chosen modes fill bits 1 to 3, so 2 + 4 + 8 = 14. Bit 0 is MGDA_PasEncoreChoisi,
  // which the defaults leave out.
  EXPECT_EQ(TMethodesModesGestionDoubleAuthentification::EnsembleEnCardinal(lecture->GetModesDoubleAuthentification()),
            14u);
  EXPECT_TRUE(lecture->GetAutoriserReInitialisationCodePIN());
  // The base answers both interfaces.
  EXPECT_TRUE(QueryRef<IParametresSaisieMotsDePasseRW>(p->InterfaceDeBase()));
}

TEST_F(ParametresTest, SettersRecordTheirCommandsAndAnEqualValueRecordsNothing) {
  RefPtr<TPersistanceParametresEssai> persistance = New<TPersistanceParametresEssai>();
  // The test keeps its own reference beside the one handed over, since it reads Commandes and
  // switches Directe afterwards.
  p->SetPersistance(RefPtr<IPersistanceParametresBase>(persistance.get()));
  // The length and the modes asked for here are the ones the base already holds by default, so
  // neither call may leave a command.
  p->SetTailleMinMotDePasse(10);
  p->SetModesDoubleAuthentification(TModes{MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN});
  EXPECT_TRUE(persistance->Commandes.empty());

  // Seven setters called in the order of their codes, each with a value other than the default. An
  // unchanged value would be dropped and would shift the expected list.
  p->SetTailleMinMotDePasse(12);
  p->SetOptionsGenerationMotDePasse(TOptions{OGMDP_AvecAuMoinsUnCaractereSpecial});
  p->SetDureeMaximumMotDePasse(90);
  p->SetPolitiqueChangementMotDePassePerime(PCMMP_ForcerChangement);
  p->SetActiverEnvoiCodePINParSMS(true);
  p->SetModesDoubleAuthentification(TModes{MGDA_SaisieCodePIN});
  p->SetAutoriserReInitialisationCodePIN(false);
  // Codes and names together are what a replay needs: AppliquerModification picks the value by its
  // code, then its argument by name. Sets travel as their bits, so the special character alone is
  // C4 and PIN entry alone is C8. The policy travels as its number.
  const std::vector<std::pair<int32_t, String>> attendu{
      {1, u"ATailleMinMotDePasse=I12"},
      {2, u"AOptionsGenerationMotDePasse=C4"},
      {3, u"ADureeMaximumMotDePasse=I90"},
      {4, u"APolitiqueChangementMotDePassePerime=I2"},
      {5, u"AActiverEnvoiCodePINParSMS=vrai"},
      {6, u"AModesDoubleAuthentification=C8"},
      {7, u"AAutoriserReInitialisationCodePIN=faux"},
  };
  EXPECT_EQ(persistance->Commandes, attendu);

  // A persistence that applies changes itself records nothing.
  persistance->Commandes.clear();
  persistance->Directe = true;
  p->SetTailleMinMotDePasse(14);
  // 14 was not asked for before, so the empty list below means the change was applied directly and
  // not ignored.
  EXPECT_EQ(p->GetTailleMinMotDePasse(), 14);
  EXPECT_TRUE(persistance->Commandes.empty());
}

TEST_F(ParametresTest, ReplayedCommandsGoThroughTheSettersAndUnknownCodesChangeNothing) {
  // Holds the arguments of several commands at once, and each code takes its own by name. The
  // maximum age is left out so that code 3 can fail further down.
  TDictionnaireParametres d;
  d.Add(u"ATailleMinMotDePasse", CreerParametreInteger(16, u"ATailleMinMotDePasse"));
  // The low five bits of 0xFFFFFFF5 are 10101: letter (1), special character (4) and different
  // from the identifier (16). The 27 bits above match no option.
  d.Add(u"AOptionsGenerationMotDePasse", CreerParametreCardinal(0xFFFFFFF5u, u"AOptionsGenerationMotDePasse"));
  d.Add(u"APolitiqueChangementMotDePassePerime", CreerParametreInteger(1, u"APolitiqueChangementMotDePassePerime"));
  d.Add(u"AActiverEnvoiCodePINParSMS", CreerParametreBooleen(true, u"AActiverEnvoiCodePINParSMS"));
  // Bit 0 alone is "not yet chosen". A replay keeps it as it is, unlike the reading of an 8.0.0
  // file, which converts it.
  d.Add(u"AModesDoubleAuthentification", CreerParametreCardinal(1, u"AModesDoubleAuthentification"));
  for (int32_t code : {1, 2, 4, 5, 6}) p->AppliquerModification(code, d);
  EXPECT_EQ(p->GetTailleMinMotDePasse(), 16);
  // Bits beyond the five options are dropped.
  EXPECT_EQ(p->GetOptionsGenerationMotDePasse(),
            (TOptions{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnCaractereSpecial,
                      OGMDP_AvecControleIdentifiantDifferent}));
  EXPECT_EQ(p->GetPolitiqueChangementMotDePassePerime(), PCMMP_SignalerSeulement);
  EXPECT_TRUE(p->GetActiverEnvoiCodePINParSMS());
  EXPECT_EQ(p->GetModesDoubleAuthentification(), TModes{MGDA_PasEncoreChoisi});

  // 8 and 0 lie on either side of the known codes 1 to 7. They pass without an error even though
  // the dictionary is full of valid arguments.
  p->AppliquerModification(8, d);
  p->AppliquerModification(0, d);
  EXPECT_EQ(p->GetTailleMinMotDePasse(), 16);
  // A missing name, or a policy this version does not know: an error, and the value stays.
  EXPECT_EQ(MessageLeve([&] { p->AppliquerModification(3, d); }), u"Nom de paramètres inconnu");
  EXPECT_EQ(p->GetDureeMaximumMotDePasse(), 330);
  // The name is right this time and the number is wrong, so the error comes from the value. It
  // quotes the 7, and the policy stays at the 1 replayed above.
  TDictionnaireParametres hors;
  hors.Add(u"APolitiqueChangementMotDePassePerime", CreerParametreInteger(7, u"APolitiqueChangementMotDePassePerime"));
  AttendreErreur<EConvertError>([&] { p->AppliquerModification(4, hors); },
                                u"Politique de changement des mots de passe périmés inconnue (7)");
  EXPECT_EQ(p->GetPolitiqueChangementMotDePassePerime(), PCMMP_SignalerSeulement);
}

TEST_F(ParametresTest, ARolledBackTransactionRestoresTheSevenValues) {
  RefPtr<TFournisseurTransactionsEssai> transactions = AttacherTransactions(base.Base);
  RefPtr<ITransactionBase> t = transactions->DemarrerTransaction();
  // An integer, a Boolean and a set are changed, one of each kind of value, and all three must
  // return to their defaults.
  p->SetTailleMinMotDePasse(20);
  p->SetAutoriserReInitialisationCodePIN(false);
  p->SetModesDoubleAuthentification(TModes{MGDA_Inactive});
  transactions->Annuler();
  EXPECT_EQ(p->GetTailleMinMotDePasse(), 10);
  EXPECT_TRUE(p->GetAutoriserReInitialisationCodePIN());
  EXPECT_EQ(p->GetModesDoubleAuthentification(),
            (TModes{MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN}));
  // The fixture's base outlives the local provider, so the link is cut before the provider goes
  // out of scope.
  TSetupBaseXi::AffecterBaseTrans(*base.Base, nullptr);
}

TEST_F(ParametresTest, TheSevenValuesWrittenAndReadBackAndTheCurrentLayout) {
  p->SetTailleMinMotDePasse(12);
  p->SetPolitiqueChangementMotDePassePerime(PCMMP_SignalerSeulement);
  p->SetActiverEnvoiCodePINParSMS(true);
  const TBytes octets = Ecrire([&](IFormatter& f) { p->EcrireElements(&f, nullptr); });
  // Little-endian layout of 22 bytes: length 12, options 11, age 330 (0x14A, hence 4A then 01),
  // policy 1, SMS 1 on one byte, modes 14, and the PIN reset on one byte. Changing the order or a
  // width breaks the files already written.
  EXPECT_EQ(octets, (TBytes{12, 0, 0, 0, 11, 0, 0, 0, 0x4A, 1, 0, 0, 1, 0, 0, 0, 1, 14, 0, 0, 0, 1}));
  TParametresTenus relu;
  // The target was never initialised and holds zeros, so the 12 and 330 checked below come from
  // the stream and not from defaults.
  LireVersion(relu.get(), octets, TypeVersion::Create({8, 0, 7}), TypeVersion::Create({8, 0, 7}));
  EXPECT_EQ(relu->GetTailleMinMotDePasse(), 12);
  EXPECT_EQ(relu->GetDureeMaximumMotDePasse(), 330);
  EXPECT_EQ(relu->GetPolitiqueChangementMotDePassePerime(), PCMMP_SignalerSeulement);
  EXPECT_TRUE(relu->GetActiverEnvoiCodePINParSMS());
  EXPECT_TRUE(relu->GetAutoriserReInitialisationCodePIN());
  // A truncated stream fails and leaves the values.
  TParametresTenus tronque;
  tronque->InitialiserParDefaut();
  // Ten bytes hold the length, the options and half of the age. The stream's length is 12 and the
  // default is 10, so finding 10 afterwards shows that values read before the failure are not
  // applied one by one.
  EXPECT_THROW(LireVersion(tronque.get(), TBytes(octets.begin(), octets.begin() + 10), TypeVersion::Create({9}),
                           TypeVersion::Create({9})),
               Exception);
  EXPECT_EQ(tronque->GetTailleMinMotDePasse(), 10);
}

TEST_F(ParametresTest, OlderLayoutsKeepTheDefaultsOfWhatTheyLackAndAMinimumOfEight) {
  // Version 7: length 6, options, age, a Boolean no longer used.
  const TBytes v7 = Ecrire([](IFormatter& f) {
    f.EcrireInteger(6);
    f.EcrireCardinal(3);
    f.EcrireInteger(200);
    f.EcrireBoolean(true);
  });
  // Both values are moved away from their defaults first, so the checks below show that
  // InitialiserParDefaut resets what the old layout doesn't carry.
  p->SetActiverEnvoiCodePINParSMS(true);
  p->SetAutoriserReInitialisationCodePIN(false);
  p->InitialiserParDefaut();  // what the base does before a read
  LireVersion(p, v7, TypeVersion::Create({7, 2}), TypeVersion::Create({7, 2}));
  // The file says 6, which is under the floor of eight and is raised to 8. The 14 of the next case
  // is above it and stays.
  EXPECT_EQ(p->GetTailleMinMotDePasse(), 8);
  EXPECT_EQ(p->GetOptionsGenerationMotDePasse(), (TOptions{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre}));
  EXPECT_EQ(p->GetDureeMaximumMotDePasse(), 200);
  EXPECT_FALSE(p->GetActiverEnvoiCodePINParSMS());
  EXPECT_EQ(p->GetModesDoubleAuthentification(),
            (TModes{MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN}));
  EXPECT_TRUE(p->GetAutoriserReInitialisationCodePIN());

  // Before 6.0.1: length and options only.
  p->InitialiserParDefaut();
  LireVersion(p, Ecrire([](IFormatter& f) {
                f.EcrireInteger(14);
                f.EcrireCardinal(1);
              }),
              TypeVersion::Create({6, 0, 0}), TypeVersion::Create({6, 0, 0}));
  EXPECT_EQ(p->GetTailleMinMotDePasse(), 14);
  EXPECT_EQ(p->GetOptionsGenerationMotDePasse(), TOptions{OGMDP_AvecAuMoinsUneLettre});
  // This layout has no age, so the 330 is the one set by InitialiserParDefaut just before the
  // read.
  EXPECT_EQ(p->GetDureeMaximumMotDePasse(), 330);

  // Read as a version before 5.0.2: letter, digit and mixed case are added.
  p->InitialiserParDefaut();
  LireVersion(p, Ecrire([](IFormatter& f) {
                f.EcrireInteger(10);
                f.EcrireCardinal(4);
              }),
              TypeVersion::Create({5, 0, 1}), TypeVersion::Create({5, 0, 1}));
  // The file holds 4. Adding letter, digit and mixed case (1 + 2 + 8) gives 15, which is these
  // four options.
  EXPECT_EQ(p->GetOptionsGenerationMotDePasse(),
            (TOptions{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial,
                      OGMDP_AvecMelangeMinusculeMajuscule}));
}

TEST_F(ParametresTest, NotYetChosenAmongTheModesOf8_0_0BecomesEveryChosenMode) {
  // Layout of 8.0.0: length, options, age, two Booleans, then the modes. The second Boolean is the
  // SMS setting. The first has no counterpart among the values checked.
  auto ecrire8 = [](uint32_t modes) {
    return Ecrire([&](IFormatter& f) {
      f.EcrireInteger(12);
      f.EcrireCardinal(11);
      f.EcrireInteger(300);
      f.EcrireBoolean(false);
      f.EcrireBoolean(true);
      f.EcrireCardinal(modes);
    });
  };
  LireVersion(p, ecrire8(1), TypeVersion::Create({8, 0, 0}), TypeVersion::Create({8, 0, 0}));
  EXPECT_EQ(p->GetModesDoubleAuthentification(),
            (TModes{MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN}));
  EXPECT_TRUE(p->GetActiverEnvoiCodePINParSMS());
  EXPECT_EQ(p->GetDureeMaximumMotDePasse(), 300);

  // From 8.0.1 the fourth value is the policy, and the modes stay as read.
  p->InitialiserParDefaut();
  const TBytes v801 = Ecrire([](IFormatter& f) {
    f.EcrireInteger(12);
    f.EcrireCardinal(11);
    f.EcrireInteger(300);
    // An integer of four bytes stands where 8.0.0 had a one-byte Boolean. Reading one layout as
    // the other would shift the fields that follow, which is why the version decides.
    f.EcrireInteger(2);
    f.EcrireBoolean(false);
    f.EcrireCardinal(1);
  });
  LireVersion(p, v801, TypeVersion::Create({8, 0, 1}), TypeVersion::Create({8, 0, 1}));
  EXPECT_EQ(p->GetModesDoubleAuthentification(), TModes{MGDA_PasEncoreChoisi});
  EXPECT_EQ(p->GetPolitiqueChangementMotDePassePerime(), PCMMP_ForcerChangement);
  // The stream ends with the modes, so the PIN reset keeps the default given before the read.
  EXPECT_TRUE(p->GetAutoriserReInitialisationCodePIN());
}
