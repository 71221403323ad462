// The permissions window: the model of an access list (read from the binary
// descriptor, edited, written back as SDDL) and the window itself, run by
// `EditerSddl` and driven by clicks and typing on a real offscreen window.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "communication/security/EditeurSddl.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVListBox.h"
#include "dialogs/security/FicheAutorisations.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/dialogs/security/EssaiMessagesDialogues.h"

using namespace forms;

namespace {

// Checks the access-list model and the window that edits it against one pair of rights, execute
// and write. The model tests turn an SDDL text into a descriptor, load it, edit it, and compare
// the results after passing both sides through the system's converters, so that spelling
// differences do not count. The window tests install the editor and queue the actor's actions
// before calling `EditerSddl`, because that call returns only once the window is closed. They then
// check its return value and the text it changed through its reference argument.
const GUID kSansTypeAutorisations{};
// The order matters: index 0 is Écouter (GX) and index 1 is Déléguer (GW) in each test below. The
// entries keep a pointer to the GUID, which is why the GUID is a namespace constant and not a
// local.
TypeDroitsEditablesSddl DroitsReservationEssai() {
  return {{&kSansTypeAutorisations, GENERIC_EXECUTE, u"Écouter", SI_ACCESS_GENERAL},
          {&kSansTypeAutorisations, GENERIC_WRITE, u"Déléguer", SI_ACCESS_GENERAL}};
}

// The DACL text as the system writes it back.
String DaclCanonique(StringView sddl) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(String(sddl).c_str(), SDDL_REVISION_1, &sd, nullptr))
      << ToUtf8(sddl);
  char16_t* texte = nullptr;
  // Asks for the DACL alone, so an owner, a group or a SACL would not appear in the compared text.
  ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &texte, nullptr);
  // The text is copied before its buffer is released. A failed conversion leaves the pointer null
  // and gives an empty string.
  String r = texte ? String(texte) : String();
  LocalFree(texte);
  LocalFree(sd);
  return r;
}

// Owns the descriptor the system allocated, which must be released with LocalFree, until the end
// of the scope.
struct DescripteurEssaiAcl {
  PSECURITY_DESCRIPTOR sd = nullptr;
  explicit DescripteurEssaiAcl(StringView sddl) {
    EXPECT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorW(String(sddl).c_str(), SDDL_REVISION_1, &sd, nullptr));
  }
  ~DescripteurEssaiAcl() { LocalFree(sd); }
};

// The rights are given before reading, as in the other place that loads a model. The descriptor is
// released when this function returns, so the model must not keep pointers into it.
TModeleAutorisations ModeleAutorisationsLu(StringView sddl) {
  TModeleAutorisations m;
  m.DefinirDroits(DroitsReservationEssai());
  DescripteurEssaiAcl d(sddl);
  DWORD erreur = 0;
  EXPECT_TRUE(m.Lire(d.sd, erreur)) << erreur;
  return m;
}

// The window installed as the system's permissions dialog for the test.
struct EditeurSecuriteInstalle {
  // Tied to the scope so that the editor is removed even when a fatal assertion leaves the test
  // early.
  EditeurSecuriteInstalle() { InstallerEditeurSecurite(); }
  ~EditeurSecuriteInstalle() { RetirerEditeurSecurite(); }
};

// The expectation here is not fatal and a null pointer can come back, so each caller asserts on
// the result before using it.
TFicheAutorisations* FicheAutorisationsVue(TCustomForm* f) {
  auto* fiche = dynamic_cast<TFicheAutorisations*>(f);
  EXPECT_NE(fiche, nullptr);
  return fiche;
}

void CocherCaseAutorisations(TNVCheckBox* c) { essai_forms::Cliquer(c, c->Width() / 2, c->Height() / 2); }
void ClicBoutonAutorisations(TNVButton* b) { essai_forms::Cliquer(b, 5, 5); }

}  // namespace

TEST(ModeleAutorisations, LesEntreesSeLisentParCompteEtParDroit) {
  struct Cas {
    const char16_t* sddl;
    std::vector<String> comptes;
    // per account: allowed Écouter, allowed Déléguer, denied Écouter, denied Déléguer
    std::vector<std::array<bool, 4>> cases;
  };
  // In the second case WD comes first because its deny entry opens the list. Its later allow entry
  // joins the same row, giving Écouter allowed and Déléguer denied. GA lists the account but ticks
  // nothing: it is a separate bit from GX and GW.
  const Cas cas[] = {
      {u"D:(A;;GX;;;BU)", {u"S-1-5-32-545"}, {{true, false, false, false}}},
      {u"D:(D;;GW;;;WD)(A;;GXGW;;;BA)(A;;GX;;;WD)",
       {u"S-1-1-0", u"S-1-5-32-544"},
       {{true, false, false, true}, {true, true, false, false}}},
      {u"D:(A;;GA;;;SY)", {u"S-1-5-18"}, {{false, false, false, false}}},
      // An inherit-only entry gives nothing to the object itself.
      {u"D:(A;OICIIO;GX;;;BU)", {u"S-1-5-32-545"}, {{false, false, false, false}}},
      {u"D:", {}, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.sddl));
    TModeleAutorisations m = ModeleAutorisationsLu(c.sddl);
    EXPECT_EQ(m.Comptes(), c.comptes);
    for (size_t i = 0; i < c.cases.size(); ++i) {
      EXPECT_EQ(m.Autorise(i, 0), c.cases[i][0]);
      EXPECT_EQ(m.Autorise(i, 1), c.cases[i][1]);
      EXPECT_EQ(m.Refuse(i, 0), c.cases[i][2]);
      EXPECT_EQ(m.Refuse(i, 1), c.cases[i][3]);
    }
    // Holds for the bare "D:" too: an empty list is still a list.
    EXPECT_FALSE(m.SansListe());
    EXPECT_FALSE(m.Modifie());
    EXPECT_EQ(DaclCanonique(m.SddlDacl()), DaclCanonique(c.sddl)) << "relu sans changement, le texte est le même";
  }
}

TEST(ModeleAutorisations, LesModificationsNeTouchentQueLesDroitsOfferts) {
  struct Cas {
    const char16_t* sddl;
    void (*edition)(TModeleAutorisations&);
    const char16_t* attendu;
  };
  // Edits name the account first, then the right: (0, 1, true) allows Déléguer to the first
  // account, and GW joins the existing GX entry instead of making a second one. AjouterCompte
  // returns the new account's index, used at once by the edit around it.
  const Cas cas[] = {
      {u"D:(A;;GX;;;BU)", [](TModeleAutorisations& m) { m.DefinirAutorise(0, 1, true); }, u"D:(A;;GXGW;;;BU)"},
      // Denying removes the allowed bit; the emptied entry goes, the deny comes first.
      {u"D:(A;;GX;;;BU)(A;;GX;;;BA)", [](TModeleAutorisations& m) { m.DefinirRefuse(0, 0, true); },
       u"D:(D;;GX;;;BU)(A;;GX;;;BA)"},
      // Bits not offered (GR) and the entry's flags stay.
      {u"D:(A;CI;GRGX;;;BU)", [](TModeleAutorisations& m) { m.DefinirAutorise(0, 0, false); }, u"D:(A;CI;GR;;;BU)"},
      {u"D:P(A;;GX;;;BU)",
       [](TModeleAutorisations& m) { m.DefinirAutorise(m.AjouterCompte(u"S-1-5-32-544"), 1, true); },
       u"D:P(A;;GX;;;BU)(A;;GW;;;BA)"},
      {u"D:(A;;GX;;;BU)(A;;GW;;;BA)", [](TModeleAutorisations& m) { m.SupprimerCompte(0); }, u"D:(A;;GW;;;BA)"},
      // Inherited entries are neither removed nor changed.
      {u"D:AI(A;;GX;;;BU)(A;ID;GW;;;BU)", [](TModeleAutorisations& m) {
         // Removes the explicit GX entry, while the inherited one still names BU. The next call
         // asks to drop GW, which only that inherited entry carries, and the text keeps it.
         m.SupprimerCompte(0);
         m.DefinirAutorise(0, 1, false);
       },
       u"D:AI(A;ID;GW;;;BU)"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.sddl));
    TModeleAutorisations m = ModeleAutorisationsLu(c.sddl);
    c.edition(m);
    EXPECT_TRUE(m.Modifie());
    EXPECT_EQ(DaclCanonique(m.SddlDacl()), DaclCanonique(c.attendu)) << ToUtf8(m.SddlDacl());
  }
}

TEST(ModeleAutorisations, UneListeAbimeeEstRefuseeSansRienLire) {
  DescripteurEssaiAcl d(u"D:(A;;GX;;;BU)(A;;GW;;;BA)");
  // The self-relative DACL's entry count claims one entry more than it holds.
  auto* octets = static_cast<uint8_t*>(d.sd);
  // In a self-relative descriptor the DACL's offset follows the revision and padding (2 bytes),
  // the control word (2) and the owner, group and SACL offsets (3 x 4), hence byte 16.
  uint32_t decalage;
  std::memcpy(&decalage, octets + 16, 4);
  ACL* acl = reinterpret_cast<ACL*>(octets + decalage);
  acl->AceCount = 3;
  // Loaded by hand because the shared helper expects the reading to succeed.
  TModeleAutorisations m;
  m.DefinirDroits(DroitsReservationEssai());
  DWORD erreur = 0;
  EXPECT_FALSE(m.Lire(d.sd, erreur));
  EXPECT_EQ(erreur, ERROR_INVALID_ACL);
  // All or nothing: the two valid entries in front of the missing third are not kept either.
  EXPECT_TRUE(m.Comptes().empty());
  EXPECT_TRUE(m.Entrees().empty());
}

// A null DACL grants everyone full access, whereas the empty "D:" grants nobody any. Both have no
// accounts, so SansListe is what tells them apart.
TEST(ModeleAutorisations, SansListeToutEstPermis) {
  TModeleAutorisations m = ModeleAutorisationsLu(u"D:NO_ACCESS_CONTROL");
  EXPECT_TRUE(m.SansListe());
  EXPECT_TRUE(m.Comptes().empty());
}

TEST(ModeleAutorisations, LesComptesSeNommentEtSeRetrouvent) {
  struct Cas {
    const char16_t* tape;
    const char16_t* sid;
    const char16_t* nom;
  };
  // Covers the accepted forms: a name in any case with spaces around it, a two-letter SDDL alias,
  // a Unix user, and a SID typed with a small s. A SID without a known name is shown as itself.
  // Malformed, unknown and empty inputs give an empty SID.
  const Cas cas[] = {
      {u"Utilisateurs", u"S-1-5-32-545", u"Utilisateurs"},
      {u" administrateurs ", u"S-1-5-32-544", u"Administrateurs"},
      {u"bu", u"S-1-5-32-545", u"Utilisateurs"},
      {u"Tout le monde", u"S-1-1-0", u"Tout le monde"},
      {u"root", u"S-1-22-1-0", u"root"},
      {u"s-1-5-21-1-2-3-1001", u"S-1-5-21-1-2-3-1001", u"S-1-5-21-1-2-3-1001"},
      {u"S-1-x", u"", u""},
      {u"personne-de-connu-ici", u"", u""},
      {u"", u"", u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.tape));
    const String sid = SidDeNomCompte(c.tape);
    EXPECT_EQ(sid, c.sid);
    if (!sid.empty()) {
      EXPECT_EQ(NomCompte(sid), c.nom);
    }
  }
}

TEST(FicheAutorisations, AutoriserUnDroitLeRecritDansLeTexte) {
  EditeurSecuriteInstalle editeur;
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    TFicheAutorisations* fiche = FicheAutorisationsVue(f);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->Caption(), u"Autorisations pour http://+:8080/norvane/");
    ASSERT_EQ(fiche->ListeComptes()->Count(), 1);
    EXPECT_EQ(fiche->ListeComptes()->Items()[0], u"Utilisateurs");
    EXPECT_EQ(fiche->LibelleAutorisations()->Caption(), u"Autorisations pour Utilisateurs");
    EXPECT_EQ(fiche->LibelleDroit(0)->Caption(), u"Écouter");
    EXPECT_EQ(fiche->LibelleDroit(1)->Caption(), u"Déléguer");
    // The starting text holds only GW, so the first box is clear and the second ticked. Ticking
    // the first must add GX without losing GW.
    EXPECT_FALSE(fiche->CaseAutoriser(0)->Checked());
    EXPECT_TRUE(fiche->CaseAutoriser(1)->Checked());
    CocherCaseAutorisations(fiche->CaseAutoriser(0));
    EXPECT_TRUE(fiche->CaseAutoriser(0)->Checked());
    ClicBoutonAutorisations(fiche->BoutonOk());
  });
  String sddl = u"D:(A;;GW;;;BU)";
  EXPECT_TRUE(EditerSddl(0, u"http://+:8080/norvane/", sddl, DroitsReservationEssai()));
  EXPECT_EQ(sddl, DaclCanonique(u"D:(A;;GXGW;;;BU)"));
}

TEST(FicheAutorisations, RefuserDecocheAutoriserEtPasseAvant) {
  EditeurSecuriteInstalle editeur;
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    TFicheAutorisations* fiche = FicheAutorisationsVue(f);
    ASSERT_NE(fiche, nullptr);
    // The second account, then deny it the first right.
    essai_forms::Touche(Qt::Key_Down);
    EXPECT_EQ(fiche->LibelleAutorisations()->Caption(), u"Autorisations pour Administrateurs");
    EXPECT_TRUE(fiche->CaseAutoriser(0)->Checked());
    CocherCaseAutorisations(fiche->CaseRefuser(0));
    EXPECT_TRUE(fiche->CaseRefuser(0)->Checked());
    EXPECT_FALSE(fiche->CaseAutoriser(0)->Checked()) << "la case opposée suit";
    essai_forms::Touche(Qt::Key_Return);
  });
  String sddl = u"D:(A;;GX;;;BU)(A;;GXGW;;;BA)";
  EXPECT_TRUE(EditerSddl(0, u"réservation", sddl, DroitsReservationEssai()));
  // BA had GXGW: denying GX leaves GW in its allow entry, and the new deny entry goes ahead of
  // BU's untouched one.
  EXPECT_EQ(sddl, DaclCanonique(u"D:(D;;GX;;;BA)(A;;GX;;;BU)(A;;GW;;;BA)"));
}

TEST(FicheAutorisations, UnCompteAjouteParSonNomRecoitSesDroits) {
  EditeurSecuriteInstalle editeur;
  essai_dialogues::MessagesNotes messages;
  // The name input runs inside the permissions window's action: the nested
  // actor plays the typing on the input, made the active window first.
  essai_dialogues::ActeurModalImbrique acteur;
  // Actions are played in the order queued: this one on the permissions window, the next two
  // inside its two clicks on the add button.
  acteur.Pendant([](TCustomForm* f) {
    TFicheAutorisations* fiche = FicheAutorisationsVue(f);
    ASSERT_NE(fiche, nullptr);
    ClicBoutonAutorisations(fiche->BoutonAjouter());  // the name input runs here, answered by the next action
    EXPECT_EQ(fiche->ListeComptes()->Count(), 2);
    EXPECT_EQ(fiche->ListeComptes()->ItemIndex(), 1);
    EXPECT_EQ(fiche->LibelleAutorisations()->Caption(), u"Autorisations pour Administrateurs");
    EXPECT_FALSE(fiche->CaseAutoriser(0)->Checked());
    CocherCaseAutorisations(fiche->CaseAutoriser(0));
    // Takes the third action, whose unknown name must produce one message and leave the two
    // accounts in place.
    ClicBoutonAutorisations(fiche->BoutonAjouter());
    EXPECT_EQ(fiche->ListeComptes()->Count(), 2) << "un nom inconnu n'ajoute rien";
    ClicBoutonAutorisations(fiche->BoutonOk());
  });
  acteur.Pendant([](TCustomForm*) {
    essai_forms::Taper(u"Administrateurs");
    essai_forms::Touche(Qt::Key_Return);
  });
  acteur.Pendant([](TCustomForm*) {
    essai_forms::Taper(u"Inconnu au bataillon");
    essai_forms::Touche(Qt::Key_Return);
  });
  String sddl = u"D:(A;;GX;;;BU)";
  EXPECT_TRUE(EditerSddl(0, u"réservation", sddl, DroitsReservationEssai()));
  EXPECT_EQ(sddl, DaclCanonique(u"D:(A;;GX;;;BU)(A;;GX;;;BA)"));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0], u"Le nom \"Inconnu au bataillon\" ne désigne aucun groupe ni utilisateur connu.");
}

TEST(FicheAutorisations, SupprimerLeCompteVideLaListe) {
  EditeurSecuriteInstalle editeur;
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    TFicheAutorisations* fiche = FicheAutorisationsVue(f);
    ASSERT_NE(fiche, nullptr);
    ClicBoutonAutorisations(fiche->BoutonSupprimer());
    EXPECT_EQ(fiche->ListeComptes()->Count(), 0);
    // With no account left to act on, the remove button and the boxes are disabled.
    EXPECT_FALSE(fiche->BoutonSupprimer()->Enabled());
    EXPECT_FALSE(fiche->CaseAutoriser(0)->Enabled());
    ClicBoutonAutorisations(fiche->BoutonOk());
  });
  String sddl = u"D:(A;;GX;;;BU)";
  EXPECT_TRUE(EditerSddl(0, u"réservation", sddl, DroitsReservationEssai()));
  // Removing the last account leaves an empty list, not an absent one, which would open the object
  // to everyone.
  EXPECT_EQ(sddl, u"D:");
}

TEST(FicheAutorisations, AnnulerOuFermerSansChangementLaisseLeTexte) {
  EditeurSecuriteInstalle editeur;
  // Two ways to get false: Escape drops a pending edit, and OK has nothing to write. A true result
  // therefore means the text was changed.
  for (bool annuler : {true, false}) {
    SCOPED_TRACE(annuler ? "Échap après une modification" : "OK sans modification");
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([annuler](TCustomForm* f) {
      TFicheAutorisations* fiche = FicheAutorisationsVue(f);
      ASSERT_NE(fiche, nullptr);
      if (annuler) {
        CocherCaseAutorisations(fiche->CaseRefuser(1));
        essai_forms::Touche(Qt::Key_Escape);
      } else {
        ClicBoutonAutorisations(fiche->BoutonOk());
      }
    });
    String sddl = u"D:(A;;GX;;;BU)";
    EXPECT_FALSE(EditerSddl(0, u"réservation", sddl, DroitsReservationEssai()));
    EXPECT_EQ(sddl, u"D:(A;;GX;;;BU)");
  }
}

TEST(FicheAutorisations, UnTexteIllisibleEstSignaleEtRienNeChange) {
  EditeurSecuriteInstalle editeur;
  essai_dialogues::MessagesNotes messages;
  String sddl = u"D:(A;;GX;;;QQ)";
  // No actor is queued, so the call has to return by itself without a window waiting for an
  // answer.
  EXPECT_FALSE(EditerSddl(0, u"réservation", sddl, DroitsReservationEssai()));
  EXPECT_EQ(sddl, u"D:(A;;GX;;;QQ)");
  ASSERT_EQ(messages.Messages().size(), 1u);
  // Forty characters reach just past "[0x", which leaves the error code out of the comparison.
  EXPECT_EQ(messages.Messages()[0].substr(0, 40), u"Impossible de lire les autorisations [0x");
}
