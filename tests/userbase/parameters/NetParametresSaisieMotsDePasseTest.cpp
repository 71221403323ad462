// The password-entry policy in a user-base file: the set "PSM" of the block
// "PARAMBASE", written and read back through a real base file (in a block
// of its own, as the profiles file's parameter section keeps it), in the
// current layout and in the layouts of older files; a wrong set name refused; the changes of
// the policy journalled as "MP" commands and replayed on reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "database/InitialisationDatabase.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseTransEssai.h"
#include "tests/support/TestSupport.h"
#include "userbase/parameters/NetDonneeParametresBaseUTI.h"
#include "userbase/parameters/NetParametresUTI_SaisieMotsDePasse.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

using TOptions = TypeOptionsGenerationMotDePasse;
using TModes = TypeModesGestionDoubleAuthentification;

class TNetBasePSMEssai;

// A block of the test base whose section holds the policy, as the profiles
// file's parameter section does: read while the base holds the version of
// the file being read.
class TNetDonneeProfilsEssai : public TCustomNetDonnee {
  NV_CLASSE(TNetDonneeProfilsEssai, TCustomNetDonnee);

 public:
  // Defined further down, after `TNetBasePSMEssai`: passing the pointer to the parent as its base
  // type and calling its section methods both need the complete class, while only a forward
  // declaration exists here.
  explicit TNetDonneeProfilsEssai(TNetBasePSMEssai* ABase);
  // The block has no header data: this reads nothing, `EcrireEntete` writes nothing, and both
  // return null, which the tests take as success. The two must stay in step, since a byte written
  // by one and not read by the other would shift the data that follows.
  RefPtr<IResultat> LireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> LireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation) override;
  RefPtr<IResultat> EcrireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> EcrireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation) override;
  // The user base is emptied before each read: the policy's defaults.
  RefPtr<IResultat> AvantLecture() override;

 private:
  // The same base as the one given to the parent, kept with its own type to reach `LireSection`,
  // `EcrireSection` and `Politique`. This class does not free it.
  TNetBasePSMEssai* FBase;
};

// The test base with the user base's "PARAMBASE" block (the test set and the
// policy "PSM") and the block "PROFILS" holding the policy. An older file's
// section is written by `EcritureAncienne` when the test gives one.
class TNetBasePSMEssai : public TNetBaseTransEssai {
  NV_CLASSE(TNetBasePSMEssai, TNetBaseTransEssai);

 public:
  // `APolitique` is borrowed: the caller frees it. `Politique` is set after the parent's
  // constructor, and a virtual call made from that constructor would not reach the overrides
  // below, so they find the pointer already set.
  TNetBasePSMEssai(int32_t AGenre, TBaseEssai* ABase, int32_t AOptions, RefPtr<IPersonnalisationNetBase> APersonnalisation,
                   RefPtr<IInformationApplication> AInformation, TParametresSaisieMotsDePasse* APolitique)
      : TNetBaseTransEssai(AGenre, ABase, AOptions, std::move(APersonnalisation), std::move(AInformation)),
        Politique(APolitique) {}

  // Keeps the parent's blocks and adds "PROFILS" after them.
  void CreerNetDonnees() override {
    TNetBaseTransEssai::CreerNetDonnees();
    CreerNetDonnee(
        [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
          return NewObject<TNetDonneeProfilsEssai>(static_cast<TNetBasePSMEssai*>(c.NetBase));
        },
        nullptr, TypeVersion());
  }
  // The parent's version is not called: this block takes its place and holds the test set as well
  // as "PSM", in the order they are added here.
  void CreerNetDonneesParametres() override {
    CreerNetDonnee(
        [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
          // The lambda captures nothing, so the policy is reached through the base carried by the
          // creation context. The cast holds because this lambda is registered by a
          // `TNetBasePSMEssai` for itself.
          auto* base = static_cast<TNetBasePSMEssai*>(c.NetBase);
          auto* bloc = NewObject<TNetDonneeParametresBaseUTI>(c.NetBase);
          bloc->AjouterNetParametresBase(
              New<TNetParametresBase>(c.NetBase, u"TParametresEssai", static_cast<TBaseEssai*>(c.BaseXi)->Parametres));
          bloc->AjouterNetParametresBase(New<TNetParametresSaisieMotsDePasse>(c.NetBase, base->Politique));
          return bloc;
        },
        nullptr, TypeVersion());
  }

  // The versions are noted during the read itself, before the policy is parsed, because that is
  // when the base carries the version of the file. The tests compare them afterwards with the
  // version that wrote the file.
  void LireSection(IFormatter* AFormateur) {
    VersionALaLecture = GetVersion();
    VersionLueALaLecture = GetVersionLue();
    NetPolitique()->LireEnteteParametres(AFormateur);
  }
  // A writer given by a test replaces the whole section, so it must also write the set name that
  // `LireEnteteParametres` expects first; the regular path writes that name itself.
  void EcrireSection(IFormatter* AFormateur) {
    if (EcritureAncienne)
      EcritureAncienne(AFormateur);
    else
      NetPolitique()->EcrireEnteteParametres(AFormateur);
  }

  TNetDonneeParametresBaseUTI* BlocUTI() { return dynamic_cast<TNetDonneeParametresBaseUTI*>(GetNetDonnee(u"PARAMBASE")); }
  // Goes through `BlocUTI()` without testing it for null, so it may be called only once the blocks
  // exist. The round-trip test asserts the block first for that reason. The result is null when
  // "PSM" is absent or is of another class.
  TNetParametresSaisieMotsDePasse* NetPolitique() {
    return dynamic_cast<TNetParametresSaisieMotsDePasse*>(BlocUTI()->Dictionnaire().GetParametre(u"PSM"));
  }

  TParametresSaisieMotsDePasse* Politique;
  // Empty by default, which selects the current layout. What the function captures must outlive
  // the last save of this base.
  std::function<void(IFormatter*)> EcritureAncienne;
  TypeVersion VersionALaLecture;
  TypeVersion VersionLueALaLecture;
};

TNetDonneeProfilsEssai::TNetDonneeProfilsEssai(TNetBasePSMEssai* ABase)
    : TCustomNetDonnee(ABase, u"PROFILS"), FBase(ABase) {}

// Returns null when the section has been read; a wrong set name leaves here as an exception, not
// as a result.
RefPtr<IResultat> TNetDonneeProfilsEssai::LireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  FBase->LireSection(AFormateur);
  return nullptr;
}

RefPtr<IResultat> TNetDonneeProfilsEssai::EcrireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  FBase->EcrireSection(AFormateur);
  return nullptr;
}

// Without this reset, a value that an older layout does not hold would keep whatever the policy
// had before. A 5.0.1 file, for instance, has no password age, and 330 is expected after reading
// it.
RefPtr<IResultat> TNetDonneeProfilsEssai::AvantLecture() {
  FBase->Politique->InitialiserParDefaut();
  return nullptr;
}

// Makes the matching pair of objects that `TBaseTransEssai` works on, and passes them the policy
// and the software version chosen by the test.
class TInstanciateurPSMEssai : public TInstanciateurBaseTransEssai {
  NV_CLASSE(TInstanciateurPSMEssai, TInstanciateurBaseTransEssai);

 public:
  TInstanciateurPSMEssai(TParametresSaisieMotsDePasse* APolitique, TypeVersion AVersion)
      : TInstanciateurBaseTransEssai(
            RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(New<TEchangeSecretDeTest>())),
        Politique(APolitique) {
    // Assigned in the body because `Version` is inherited and so cannot appear in this
    // constructor's initialiser list. `Instancier` reads it later to build the application
    // information.
    Version = std::move(AVersion);
  }
  // Returns both objects through the reference parameters. The data base is made first because the
  // net base takes it in its constructor, and this instantiator also serves as the net base's
  // personalisation.
  void Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) override {
    auto* base = NewObject<TBaseEssai>();
    ABase = base;
    ANetBase = NewObject<TNetBasePSMEssai>(AGenre, base, Options, RefPtr<IPersonnalisationNetBase>(this),
                                           InformationApplicationEssai(Version), Politique);
  }
  TParametresSaisieMotsDePasse* Politique;
};

// A policy outside any base (it outlives the base that keeps it), with its defaults.
struct TPolitiqueTenue {
  // `p` is created by its member initialiser, which runs before this body, so it can be used here.
  // This struct owns the policy and frees it in its destructor.
  TPolitiqueTenue() { p->InitialiserParDefaut(); }
  ~TPolitiqueTenue() { p->Free(); }
  TParametresSaisieMotsDePasse* operator->() const { return p; }
  TParametresSaisieMotsDePasse* p = NewObject<TParametresSaisieMotsDePasse>();
};

// A base of that version holding the policy; freed before the policy.
struct TBasePSM {
  // Members are built in the order of their declaration, not of this list, so `Politique.p`
  // already exists when `Base` is built from it. Declaring `Base` first would pass an
  // uninitialised pointer and would also free the policy before the base that uses it.
  TBasePSM(TypeVersion AVersion = VersionLogicielEssai())
      : Base(RefPtr<TInstanciateurBaseTransEssai>(New<TInstanciateurPSMEssai>(Politique.p, std::move(AVersion)).get())) {}
  // The cast holds because `TInstanciateurPSMEssai::Instancier` makes a `TNetBasePSMEssai` and no
  // other kind of net base.
  TNetBasePSMEssai* operator->() const { return static_cast<TNetBasePSMEssai*>(Base.NetBase); }
  TPolitiqueTenue Politique;
  TBaseTransEssai Base;
};

// Filled by position in `ValeursDe`, `kAutres` and the defaults of the older-layout test, so
// reordering or inserting a field means changing those three lists too.
struct TValeurs {
  int32_t Taille;
  TOptions Options;
  int32_t Duree;
  TypePolitiqueChangementMotDePassePerime Politique;
  bool Sms;
  TModes Modes;
  bool ReInit;
};

TValeurs ValeursDe(TParametresSaisieMotsDePasse* p) {
  return {p->GetTailleMinMotDePasse(),       p->GetOptionsGenerationMotDePasse(),
          p->GetDureeMaximumMotDePasse(),    p->GetPolitiqueChangementMotDePassePerime(),
          p->GetActiverEnvoiCodePINParSMS(), p->GetModesDoubleAuthentification(),
          p->GetAutoriserReInitialisationCodePIN()};
}

// The two sets are compared as bit masks, so a failure prints a number to be read bit by bit. Each
// check is an EXPECT, so one wrong value does not hide the others, and `cas` tells which case
// failed.
void ExpectValeurs(const TValeurs& lu, const TValeurs& attendu, const std::string& cas) {
  EXPECT_EQ(lu.Taille, attendu.Taille) << cas;
  EXPECT_EQ(TMethodesOptionsGenerationMotDePasse::EnsembleEnCardinal(lu.Options), TMethodesOptionsGenerationMotDePasse::EnsembleEnCardinal(attendu.Options)) << cas;
  EXPECT_EQ(lu.Duree, attendu.Duree) << cas;
  EXPECT_EQ(lu.Politique, attendu.Politique) << cas;
  EXPECT_EQ(lu.Sms, attendu.Sms) << cas;
  EXPECT_EQ(TMethodesModesGestionDoubleAuthentification::EnsembleEnCardinal(lu.Modes), TMethodesModesGestionDoubleAuthentification::EnsembleEnCardinal(attendu.Modes)) << cas;
  EXPECT_EQ(lu.ReInit, attendu.ReInit) << cas;
}

class NetParametresSaisieMotsDePasseTest : public ::testing::Test {
 protected:
  // The classes are registered before a test body builds its first base, since reading and writing
  // blocks depends on that registration.
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    dossier = FreshFolder("netparametressaisie");
  }
  String Chemin(const std::string& ANom) const { return CheminDepuisNatif((dossier / ANom).string()); }
  // Created at its version (which empties it), changed by `AChanger`, saved.
  void CreerEtEnregistrer(TBasePSM& ABase, const std::string& ANom, const std::function<void()>& AChanger = {}) {
    ABase->CreerEtEnregistrer(Chemin(ANom), {}, nullptr, nullptr, 0, 0, 0, false, nullptr);
    ASSERT_TRUE(ABase->EstChargee());
    if (AChanger) AChanger();
    RefPtr<IResultat> r = ABase->Enregistrer(0, 0, 0, nullptr, 0, 0);
    // A null result counts as success, like a result that is not an error. A failed ASSERT leaves
    // only this helper: the calling test goes on and then fails on what it reads.
    ASSERT_TRUE(r == nullptr || !r->EstErreur()) << ToUtf8(TexteResultatComplet(r.get(), false, u"|"));
  }
  // Opened again by the current version of the software: the errors raised
  // or reported, "" when none.
  String Relire(TBasePSM& ABase, const std::string& ANom) {
    // Errors come in two ways, as a raised `EResultat` or as a returned result, and both are
    // turned into text so that a test can simply compare with "". An exception gives its message,
    // then "|", then the detail if there is one. Other exception types pass through.
    RefPtr<IResultat> r;
    try {
      r = ABase->LireBaseDepuisFichiers(Chemin(ANom), {GOF_LectureSeule}, nullptr, 0, 0, 0, false, nullptr, nullptr);
    } catch (const EResultat& e) {
      return e.Message() + u"|" + (e.Resultat() ? TexteResultatComplet(e.Resultat().get(), false, u"|") : String());
    }
    return r && r->EstErreur() ? TexteResultatComplet(r.get(), false, u"|") : String();
  }
  fs::path dossier;
};

// Each of the seven values differs from its default (14 against 10, 90 against 330, and so on), so
// a value lost in the file cannot pass unnoticed as a default.
const TValeurs kAutres{14,
                       TOptions{OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecControleIdentifiantDifferent},
                       90,
                       PCMMP_ForcerChangement,
                       true,
                       TModes{MGDA_Inactive, MGDA_SaisieCodePIN},
                       false};

}  // namespace

TEST_F(NetParametresSaisieMotsDePasseTest, LaPolitiqueFaitLAllerRetourParLeFichierDeLaBase) {
  {
    TBasePSM b;
    TParametresSaisieMotsDePasse* p = b.Politique.p;
    // The block of the user base, at its own version, holds both sets.
    ASSERT_NE(b->BlocUTI(), nullptr);
    EXPECT_EQ(b->BlocUTI()->Version(), TypeVersion::Create({4, 0, 1, 0}));
    ASSERT_NE(b->NetPolitique(), nullptr);
    EXPECT_EQ(b->NetPolitique()->Parametres(), p);
    // The policy reaches its storage through this interface. The cast converts the set's address
    // to that of its interface part, so that the two pointers can be compared.
    EXPECT_EQ(p->GetPersistance().get(), static_cast<IPersistanceParametresBase*>(b->NetPolitique()));
    CreerEtEnregistrer(b, "politique.base", [&] {
      p->SetTailleMinMotDePasse(kAutres.Taille);
      p->SetOptionsGenerationMotDePasse(kAutres.Options);
      p->SetDureeMaximumMotDePasse(kAutres.Duree);
      p->SetPolitiqueChangementMotDePassePerime(kAutres.Politique);
      p->SetActiverEnvoiCodePINParSMS(kAutres.Sms);
      p->SetModesDoubleAuthentification(kAutres.Modes);
      p->SetAutoriserReInitialisationCodePIN(kAutres.ReInit);
    });
  }
  // The block's section names its class.
  const std::vector<uint8_t> octets = OctetsFichier(dossier / "politique.base");
  // Searched as raw bytes: the test fails if the section is saved under another class name or in
  // an encoding that is not one byte per letter.
  const std::string classe = "TNetDonneeParametresBaseUTI";
  EXPECT_NE(std::search(octets.begin(), octets.end(), classe.begin(), classe.end()), octets.end());

  // A new base with its own policy, at defaults, so the values compared below can only come from
  // the file.
  TBasePSM relue;
  ASSERT_EQ(Relire(relue, "politique.base"), u"");
  EXPECT_TRUE(relue->VersionALaLecture == VersionLogicielEssai());
  ExpectValeurs(ValeursDe(relue.Politique.p), kAutres, "aller-retour");
}

TEST_F(NetParametresSaisieMotsDePasseTest, CeQuiEstEcritLeNomPuisLesSeptValeurs) {
  TBasePSM b;
  TParametresSaisieMotsDePasse* p = b.Politique.p;
  // Only the age is changed, so the other six values expected below are the defaults, among them
  // the length 10 and the option mask 0b1011.
  p->SetDureeMaximumMotDePasse(45);
  TBinaryFormatter ecrit(TEncoding::UTF8(), new TFluxMemoire(), true);
  b->NetPolitique()->EcrireEnteteParametres(ecrit.CommeIFormatter());
  TBinaryFormatter attendu(TEncoding::UTF8(), new TFluxMemoire(), true);
  // Order and type both matter: name, length, option mask, age, expired-password policy, SMS flag,
  // mode mask, PIN reset flag. Exchanging two of them here or in the writer breaks the byte
  // comparison.
  attendu.EcrireString(u"PSM");
  attendu.EcrireInteger(10);
  attendu.EcrireCardinal(0b1011);
  attendu.EcrireInteger(45);
  attendu.EcrireInteger(0);
  attendu.EcrireBoolean(false);
  attendu.EcrireCardinal(0b1110);
  attendu.EcrireBoolean(true);
  EXPECT_EQ(static_cast<TFluxMemoire*>(ecrit.GetFlux())->Octets(), static_cast<TFluxMemoire*>(attendu.GetFlux())->Octets());

  // Without a base the same bytes read back in the current layout.
  TPolitiqueTenue seule;
  RefPtr<TNetParametresSaisieMotsDePasse> sansBase = New<TNetParametresSaisieMotsDePasse>(nullptr, seule.p);
  // Writing left the position at the end of the stream, so it must go back to 0 before the same
  // bytes can be read.
  ecrit.GetFlux()->SetPosition(0);
  sansBase->LireEnteteParametres(ecrit.CommeIFormatter());
  EXPECT_EQ(seule->GetDureeMaximumMotDePasse(), 45);
  // Detached while the policy still exists. `sansBase` is declared after `seule`, so it is also
  // released first.
  sansBase->Detacher();
}

TEST_F(NetParametresSaisieMotsDePasseTest, LesDispositionsDesFichiersPlusAnciens) {
  struct Cas {
    const char* Nom;
    TypeVersion Version;
    // Writes only the values of the old layout; the loop below writes the name "PSM" before
    // calling it.
    std::function<void(IFormatter*)> Ecrire;
    TValeurs Attendu;
  };
  // The policy's defaults. Each case starts from them and states only what its file is expected to
  // change, so the values missing from a layout are checked too.
  const TValeurs d{10, kOptionsGenerationMotDePasseParDefaut, 330, PCMPP_Aucune, false,
                   kModesDoubleAuthentificationParDefaut, true};
  // `v` is a copy, so `d` stays intact for the following cases.
  auto avec = [](TValeurs v, const std::function<void(TValeurs&)>& changer) {
    changer(v);
    return v;
  };
  const Cas cas[] = {
      // Read as 5.0.1: the letter, digit and mixed-case rules are added.
      {"5.0.1", TypeVersion::Create({5, 0, 1, 0}),
       [](IFormatter* f) {
         f->EcrireInteger(12);
         // A mask with one bit set, yet four options are expected after reading: this one and the
         // three that the reader adds for this layout.
         f->EcrireCardinal(1u << OGMDP_AvecAuMoinsUnCaractereSpecial);
       },
       avec(d, [](TValeurs& v) {
         v.Taille = 12;
         v.Options = TOptions{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                              OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecMelangeMinusculeMajuscule};
       })},
      // Version 7: a length of 6 becomes 8; the age is read; the flag after it is dropped.
      {"7.0.0", TypeVersion::Create({7, 0, 0, 0}),
       [](IFormatter* f) {
         f->EcrireInteger(6);
         f->EcrireCardinal(1u << OGMDP_AvecAuMoinsUnChiffre);
         f->EcrireInteger(60);
         // Written as true while the expected SMS flag stays false, which shows that this flag is
         // not mistaken for the SMS one.
         f->EcrireBoolean(true);
       },
       avec(d, [](TValeurs& v) {
         v.Taille = 8;
         v.Options = TOptions{OGMDP_AvecAuMoinsUnChiffre};
         v.Duree = 60;
       })},
      // 8.0.0: "not yet chosen" among the modes gives the default modes.
      {"8.0.0", TypeVersion::Create({8, 0, 0, 0}),
       [](IFormatter* f) {
         f->EcrireInteger(11);
         // An empty mask must be read as an empty set and not replaced by the default options.
         f->EcrireCardinal(0);
         f->EcrireInteger(30);
         // Two flags follow the age in this layout. The first is false and the second true, and
         // SMS is expected true, so the test tells them apart.
         f->EcrireBoolean(false);
         f->EcrireBoolean(true);
         f->EcrireCardinal(1u << MGDA_PasEncoreChoisi);
       },
       avec(d, [](TValeurs& v) {
         v.Taille = 11;
         v.Options = TOptions{};
         v.Duree = 30;
         v.Sms = true;
       })},
      // 8.0.1: the modes as they stand, and the policy of expired passwords.
      {"8.0.1", TypeVersion::Create({8, 0, 1, 0}),
       [](IFormatter* f) {
         f->EcrireInteger(9);
         // The mask of the default options, which is why the expected values below do not mention
         // them.
         f->EcrireCardinal(0b1011);
         f->EcrireInteger(200);
         f->EcrireInteger(PCMMP_SignalerSeulement);
         f->EcrireBoolean(true);
         // The same mask as in the 8.0.0 case, but here it is kept as read. The two cases together
         // fix the version from which the replacement by the default modes stops.
         f->EcrireCardinal(1u << MGDA_PasEncoreChoisi);
       },
       avec(d, [](TValeurs& v) {
         v.Taille = 9;
         v.Duree = 200;
         v.Politique = PCMMP_SignalerSeulement;
         v.Sms = true;
         v.Modes = TModes{MGDA_PasEncoreChoisi};
       })},
      // 8.0.7 on: the seven values.
      {"8.0.7", TypeVersion::Create({8, 0, 7, 0}),
       [](IFormatter* f) {
         // Below the minimum, so 8 is expected, as in the version 7 case; the 9 of the case before
         // is kept.
         f->EcrireInteger(4);
         // Bit 4 alone, value 16, which is read as `OGMDP_AvecControleIdentifiantDifferent`. The
         // mode mask 0b0100 further down is bit 2, `MGDA_NotificationSeulement`.
         f->EcrireCardinal(0b10000);
         f->EcrireInteger(1);
         f->EcrireInteger(PCMMP_ForcerChangement);
         f->EcrireBoolean(false);
         f->EcrireCardinal(0b0100);
         f->EcrireBoolean(false);
       },
       avec(d, [](TValeurs& v) {
         v.Taille = 8;
         v.Options = TOptions{OGMDP_AvecControleIdentifiantDifferent};
         v.Duree = 1;
         v.Politique = PCMMP_ForcerChangement;
         v.Modes = TModes{MGDA_NotificationSeulement};
         v.ReInit = false;
       })},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const std::string fichier = std::string("ancienne-") + c.Nom + ".base";
    {
      TBasePSM b{c.Version};
      // Set before the base is created, so every save of this base uses the old layout. The
      // captured `c` outlives `b`, which ends with this block.
      b->EcritureAncienne = [&](IFormatter* f) {
        f->EcrireString(u"PSM");
        c.Ecrire(f);
      };
      CreerEtEnregistrer(b, fichier);
    }
    TBasePSM relue;
    ASSERT_EQ(Relire(relue, fichier), u"");
    // Both versions must be that of the file and not that of the current software, because the
    // layout to read is chosen from the file's version.
    EXPECT_TRUE(relue->VersionALaLecture == c.Version);
    EXPECT_TRUE(relue->VersionLueALaLecture == c.Version);
    ExpectValeurs(ValeursDe(relue.Politique.p), c.Attendu, c.Nom);
  }
}

TEST_F(NetParametresSaisieMotsDePasseTest, UnAutreNomDeJeuEstRefuseSansRienChanger) {
  TBasePSM b;
  TParametresSaisieMotsDePasse* p = b.Politique.p;
  struct Cas {
    const char16_t* Nom;
    bool Accepte;
  };
  // Upper and lower case are equal for the set name; a different or empty name is refused.
  const Cas cas[] = {{u"PSM", true}, {u"psm", true}, {u"PSX", false}, {u"", false}};
  for (const Cas& c : cas) {
    // The same policy serves every case, so without this reset the 20 and 15 accepted for "PSM"
    // would still be there when "PSX" is checked against 10 and 330.
    p->InitialiserParDefaut();
    TBinaryFormatter f(TEncoding::UTF8(), new TFluxMemoire(), true);
    f.EcrireString(c.Nom);
    f.EcrireInteger(20);
    f.EcrireCardinal(0);
    f.EcrireInteger(15);
    f.EcrireInteger(0);
    f.EcrireBoolean(true);
    f.EcrireCardinal(0b0010);
    f.EcrireBoolean(false);
    f.GetFlux()->SetPosition(0);
    // The reader is called directly on a stream in memory. "(rien)" is the text `MessageLeve`
    // gives when nothing is raised.
    const String message = MessageLeve([&] { b->NetPolitique()->LireEnteteParametres(f.CommeIFormatter()); });
    EXPECT_EQ(message, c.Accepte ? u"(rien)" : u"Nom de paramètres de base incorrect (décalage ?)") << ToUtf8(c.Nom);
    EXPECT_EQ(p->GetTailleMinMotDePasse(), c.Accepte ? 20 : 10) << ToUtf8(c.Nom);
    EXPECT_EQ(p->GetDureeMaximumMotDePasse(), c.Accepte ? 15 : 330) << ToUtf8(c.Nom);
  }

  // In a base file: the opening fails with that message, and nothing of the shifted stream is taken.
  {
    TBasePSM ecrite;
    CreerEtEnregistrer(ecrite, "decalee.base", [&] {
      // Installed in the change step, after creation: the base is created with the regular layout,
      // and only the save that follows writes the wrong name.
      ecrite->EcritureAncienne = [](IFormatter* f) {
        f->EcrireString(u"AUTRE");
        f->EcrireInteger(20);
      };
    });
  }
  TBasePSM relue;
  const String erreur = Relire(relue, "decalee.base");
  // Searched within the text, not compared whole, because `Relire` may join further detail to the
  // message.
  EXPECT_NE(erreur.find(u"Nom de paramètres de base incorrect (décalage ?)"), String::npos) << ToUtf8(erreur);
  EXPECT_FALSE(relue->EstChargee());
  // 20 is the number written just after the wrong name; finding it in the policy would mean that
  // reading went on past the refusal.
  EXPECT_NE(relue.Politique->GetTailleMinMotDePasse(), 20);
}

TEST_F(NetParametresSaisieMotsDePasseTest, UnChangementDeLaPolitiqueEstUnMPRejoueALaLecture) {
  {
    TBasePSM b;
    // Saved before any change, so the file's policy section holds the defaults. The new values can
    // reach the second base only through the commands recorded afterwards.
    CreerEtEnregistrer(b, "journal.base");
    RefPtr<TEcrivainDirectEssai> ecrivain = New<TEcrivainDirectEssai>(b.Base.NetBase);
    // The writer and the broadcasting of commands must be in place before the setters are called,
    // since it is the setters that produce the commands counted below.
    b->AffecterEcrivainDirect(ecrivain.get(), nullptr);
    b->SetDiffusionCommandes(true, 0, 0);
    b.Politique->SetDureeMaximumMotDePasse(120);
    b.Politique->SetModesDoubleAuthentification(TModes{MGDA_SaisieCodePIN});
    // An equal value records nothing.
    b.Politique->SetActiverEnvoiCodePINParSMS(false);
    // Three setters were called but two commands are expected: the SMS flag was already false by
    // default.
    ASSERT_EQ(ecrivain->Commandes.size(), 2u);
  }
  TBasePSM relue;
  ASSERT_EQ(Relire(relue, "journal.base"), u"");
  EXPECT_EQ(relue.Politique->GetDureeMaximumMotDePasse(), 120);
  // Compared as a mask with a single bit, so the replayed command must replace the three default
  // modes and not add to them.
  EXPECT_EQ(TMethodesModesGestionDoubleAuthentification::EnsembleEnCardinal(relue.Politique->GetModesDoubleAuthentification()), 1u << MGDA_SaisieCodePIN);
  EXPECT_FALSE(relue.Politique->GetActiverEnvoiCodePINParSMS());
}
