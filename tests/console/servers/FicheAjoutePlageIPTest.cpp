// The address-range dialog on a real offscreen window, driven by synthetic
// clicks and keys: addresses typed in the in-place editors, the prefix chosen
// with the keyboard, the range mode's bounds, and the editing of a set's
// blocks through the modal dialog.
#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "console/servers/EditionBlocsIp.h"
#include "console/servers/FicheAjoutePlageIP.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/I_Saisies.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVListBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// The dialog shown, with the messages recorded.
struct FichePlageEssai {
  // Declared before the dialog, so it is built first and destroyed last: a message the dialog
  // raises while it is being built or closed still finds the recorder in place.
  essai_editeurs::MessagesEnregistres messages;
  std::unique_ptr<TFicheAjoutePlageIP> fiche = std::make_unique<TFicheAjoutePlageIP>(nullptr);
  FichePlageEssai() {
    // Shown without being modal, then the pending events are run, so that the controls have their
    // places before a test clicks at coordinates inside them.
    fiche->Show();
    essai_forms::Pomper();
  }
  // Clicks the field and types the text into its in-place editor.
  void Saisir(TNVPanelEdit* AChamp, const std::u16string& ATexte) {
    // The steps are handed over before the click because the click opens the editor, and the
    // editor runs its own loop until the edit ends. Keys sent after Cliquer would come too late.
    essai_editeurs::ActeurEditeur acteur;
    acteur.Puis([&] {
      // Selects what the editor already holds, so the typed text replaces it. In range mode the
      // end field already carries a copy of the start address, which would otherwise be mixed with
      // the new one.
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Taper(ATexte);
      essai_forms::Touche(Qt::Key_Return);
    });
    essai_forms::Cliquer(AChamp, 5, 5);
    essai_forms::Pomper();
    // Fails when the steps were not played, for example because the field was disabled and opened
    // no editor. Without this check a test could go on and compare stale captions.
    EXPECT_TRUE(acteur.Fini());
  }
  // The masks in the order the box offers them. The dialog puts the longest prefix first, so
  // front() is the single address and back() the widest block the address allows.
  std::vector<String> Masques() const {
    std::vector<String> v;
    for (int i = 0; i < fiche->icmbxMasque->Items().Count(); ++i) v.push_back(fiche->icmbxMasque->Items()[i]);
    return v;
  }
  // The blocks in the order of the list, as address/prefix texts, ready to compare with the
  // NomsBlocsIp of an edited set.
  std::vector<String> BlocsListes() const {
    std::vector<String> v;
    for (int i = 0; i < fiche->ilstbxMasquesAAjouter->Items().Count(); ++i)
      v.push_back(fiche->ilstbxMasquesAAjouter->Items()[i]);
    return v;
  }
};

}  // namespace

TEST(FicheAjoutePlageIP, ALOuvertureLeModeBlocAttendUneAdresse) {
  {
    // The designed client area, before the skin's frame takes its part.
    TFicheAjoutePlageIP d(nullptr);
    // Measured on a second dialog that is not shown; the braces destroy it before the one under
    // test is created.
    EXPECT_EQ(d.ClientWidth(), 520);
    EXPECT_EQ(d.ClientHeight(), 255);
  }
  FichePlageEssai f;
  EXPECT_EQ(f.fiche->Caption(), u"Saisie des adresses IP");
  EXPECT_TRUE(f.fiche->irdbtnConfigMasque->Checked());
  EXPECT_TRUE(f.fiche->pnlConfigMasque->Visible());
  EXPECT_FALSE(f.fiche->pnlConfigPlage->Visible());
  // With no valid address there is nothing to confirm and no mask to choose: the button and the
  // box open together once an address is taken.
  EXPECT_FALSE(f.fiche->btnOk->Enabled());
  EXPECT_FALSE(f.fiche->icmbxMasque->Enabled());
  EXPECT_TRUE(f.fiche->icmbxMasque->Hint().empty());
  EXPECT_FALSE(f.fiche->lblIndicationPlageAutorisee->Visible());
  EXPECT_TRUE(f.fiche->lblAdresseDebut->Font().Style().Contains(fsItalic));
  // The second radio button is placed from the width of the first, 5 pixels after it, and so
  // follows the length of its caption.
  EXPECT_EQ(f.fiche->irdbtnConfigPlage->Left(),
            f.fiche->irdbtnConfigMasque->Left() + f.fiche->irdbtnConfigMasque->Width() + 5);
}

TEST(FicheAjoutePlageIP, LesListesDeMasquesPortentMasquesEtLibelles) {
  const std::vector<String> v4 = ElementsMasquesIpv4();
  // Prefixes 0 to 32 inclusive make 33 entries, and the index is the prefix length. Entry 20 sets
  // two full bytes and four bits of the third, 11110000 or 240, hence 255.255.240.0.
  ASSERT_EQ(v4.size(), 33u);
  EXPECT_EQ(v4[0], u"/0;0.0.0.0;(Toutes les adresses)");
  EXPECT_EQ(v4[7], u"/7;254.0.0.0");
  EXPECT_EQ(v4[8], u"/8;255.0.0.0;(Adresse classe A)");
  EXPECT_EQ(v4[16], u"/16;255.255.0.0;(Adresse classe B)");
  EXPECT_EQ(v4[20], u"/20;255.255.240.0");
  EXPECT_EQ(v4[24], u"/24;255.255.255.0;(Adresse classe C)");
  EXPECT_EQ(v4[32], u"/32;255.255.255.255;(Cette adresse seulement)");
  const std::vector<String> v6 = ElementsMasquesIpv6();
  // Prefixes 0 to 128 inclusive. The IPv6 entries carry the prefix alone, with neither mask nor
  // label.
  ASSERT_EQ(v6.size(), 129u);
  EXPECT_EQ(v6[0], u"/0");
  EXPECT_EQ(v6[128], u"/128");
}

TEST(FicheAjoutePlageIP, DixPointZeroOffreDe32A7EtLe8CouvreLaClasseA) {
  FichePlageEssai f;
  f.Saisir(f.fiche->NVPanelEditIPDebut, u"10.0.0.0");
  EXPECT_EQ(f.fiche->NVPanelEditIPDebut->Caption(), u"10.0.0.0");
  const std::vector<String> m = f.Masques();
  // A prefix is offered when no bit of the address is set beyond it. The byte 10 is 00001010,
  // whose last set bit is the seventh, so /7 is the shortest prefix: 32 - 7 + 1 = 26 entries.
  ASSERT_EQ(m.size(), 26u) << "de /32 à /7";
  EXPECT_EQ(m.front(), u"/32;255.255.255.255;(Cette adresse seulement)");
  EXPECT_EQ(m.back(), u"/7;254.0.0.0");
  // Entry 0 is /32, so an address just typed stands for itself until a wider mask is chosen, as
  // the indication below it says.
  EXPECT_EQ(f.fiche->icmbxMasque->ItemIndex(), 0);
  EXPECT_TRUE(f.fiche->icmbxMasque->Enabled());
  EXPECT_EQ(f.fiche->icmbxMasque->Hint(), u"Saisir le masque de sous réseau");
  EXPECT_TRUE(f.fiche->btnOk->Enabled());
  EXPECT_TRUE(f.fiche->lblIndicationPlageAutorisee->Visible());
  EXPECT_EQ(f.fiche->lblIndicationPlageAutorisee->Caption(), u"Uniquement l'adresse IP 10.0.0.0");
  // The keyboard on the closed box: the last item (/7), then one up (/8).
  f.fiche->icmbxMasque->SetFocus();
  essai_forms::Pomper();
  // End goes to index 25, which is /7, and Up to index 24. The list runs downwards from /32, so
  // the prefix is 32 minus the index: 32 - 24 = 8.
  essai_forms::Touche(Qt::Key_End);
  essai_forms::Touche(Qt::Key_Up);
  EXPECT_EQ(f.fiche->icmbxMasque->ItemIndex(), 24);
  EXPECT_EQ(f.fiche->lblIndicationPlageAutorisee->Caption(), u"Adresses IP de 10.0.0.0 à 10.255.255.255");
  EXPECT_EQ(f.fiche->BlocIpv4().NombreBits, 8);
  TypeEditionBlocsIp e;
  // AppliquerA puts the chosen block into the set. The names are read after
  // ConstruireDonneesAffichage, which builds them from the set's ranges.
  f.fiche->AppliquerA(e);
  e.ConstruireDonneesAffichage();
  EXPECT_EQ(e.NomsBlocsIp, (std::vector<String>{u"10.0.0.0/8"}));
}

TEST(FicheAjoutePlageIP, ZeroPointZeroOffreTousLesPrefixes) {
  FichePlageEssai f;
  f.Saisir(f.fiche->NVPanelEditIPDebut, u"0.0.0.0");
  const std::vector<String> m = f.Masques();
  // The address has no bit set, so even /0 leaves nothing beyond the prefix: 33 entries instead of
  // the 26 of 10.0.0.0.
  ASSERT_EQ(m.size(), 33u);
  EXPECT_EQ(m.back(), u"/0;0.0.0.0;(Toutes les adresses)");
}

TEST(FicheAjoutePlageIP, UneAdresseIpv6EstMontreeCompresseeAvecSesPrefixes) {
  FichePlageEssai f;
  f.Saisir(f.fiche->NVPanelEditIPDebut, u"2001:0DB8:0000:0000::");
  // The field shows the shortened form, while the indication checked at the end spells out the
  // eight groups.
  EXPECT_EQ(f.fiche->NVPanelEditIPDebut->Caption(), u"2001:db8::");
  const std::vector<String> m = f.Masques();
  // The second group, 0db8, is 0000110110111000: its last set bit is the 13th. With the 16 bits of
  // the first group the shortest prefix is 29, hence 128 - 29 + 1 = 100 entries.
  ASSERT_EQ(m.size(), 100u) << "de /128 à /29";
  EXPECT_EQ(m.front(), u"/128");
  EXPECT_EQ(m.back(), u"/29");
  EXPECT_EQ(f.fiche->FamilleBloc(), fipIpv6);
  EXPECT_EQ(f.fiche->lblIndicationPlageAutorisee->Caption(),
            u"Uniquement l'adresse IP 2001:0db8:0000:0000:0000:0000:0000:0000");
}

TEST(FicheAjoutePlageIP, UneAdresseInvalideEstSignaleeEtNeChangeRien) {
  FichePlageEssai f;
  // A missing byte, a byte above 255, a word, and an IPv6 text with two "::", which could not be
  // expanded in a single way.
  for (const std::u16string texte : {u"10.0.0", u"256.1.1.1", u"serveur", u"1::2::3"}) {
    SCOPED_TRACE(ToUtf8(String(texte)));
    // The recorder keeps the messages of the earlier texts, so each pass counts from here and asks
    // for exactly one more.
    const size_t avant = f.messages.Notes().size();
    f.Saisir(f.fiche->NVPanelEditIPDebut, texte);
    ASSERT_EQ(f.messages.Notes().size(), avant + 1);
    EXPECT_EQ(f.messages.Notes().back().texte, u"Adresse invalide");
    EXPECT_FALSE(f.fiche->btnOk->Enabled());
    EXPECT_FALSE(f.fiche->icmbxMasque->Enabled());
    EXPECT_EQ(f.fiche->FamilleBloc(), fipAucune);
  }
}

TEST(FicheAjoutePlageIP, LaPlageDe1A6EstListeeEnQuatreBlocs) {
  FichePlageEssai f;
  // Kept to check that neither the change of mode nor the appearance of the block list resizes the
  // dialog.
  const TRect cadre = f.fiche->BoundsRect();
  essai_forms::Cliquer(f.fiche->irdbtnConfigPlage, 5, 8);
  ASSERT_TRUE(f.fiche->irdbtnConfigPlage->Checked());
  EXPECT_EQ(f.fiche->BoundsRect(), cadre) << "changer de mode garde la taille du dialogue";
  EXPECT_EQ(f.fiche->pnlConfigPlage->BoundsRect(), f.fiche->pnlConfigMasque->BoundsRect());
  EXPECT_FALSE(f.fiche->pnlConfigMasque->Visible());
  EXPECT_TRUE(f.fiche->pnlConfigPlage->Visible());
  // The end cannot be typed before the start. Once the start is taken, the end opens with the same
  // address, which makes a range of one.
  EXPECT_FALSE(f.fiche->NVPanelEditPlageFin->Enabled());
  EXPECT_FALSE(f.fiche->ilstbxMasquesAAjouter->Visible());
  f.Saisir(f.fiche->NVPanelEditPlageDebut, u"10.0.0.1");
  EXPECT_EQ(f.fiche->BoundsRect(), cadre) << "la liste montrée garde la taille du dialogue";
  EXPECT_TRUE(f.fiche->NVPanelEditPlageFin->Enabled());
  EXPECT_EQ(f.fiche->NVPanelEditPlageFin->Caption(), u"10.0.0.1");
  f.Saisir(f.fiche->NVPanelEditPlageFin, u"10.0.0.6");
  EXPECT_EQ(f.BlocsListes(), (std::vector<String>{u"10.0.0.1/32", u"10.0.0.2/31", u"10.0.0.4/31", u"10.0.0.6/32"}));
  EXPECT_TRUE(f.fiche->ilstbxMasquesAAjouter->Visible());
  EXPECT_TRUE(f.fiche->lblPlagesAutorisees->Visible());
  EXPECT_TRUE(f.fiche->btnOk->Enabled());
  TypeEditionBlocsIp e;
  f.fiche->AppliquerA(e);
  e.ConstruireDonneesAffichage();
  EXPECT_EQ(e.NomsBlocsIp, (std::vector<String>{u"10.0.0.1/32", u"10.0.0.2/31", u"10.0.0.4/31", u"10.0.0.6/32"}));
}

TEST(FicheAjoutePlageIP, LesBornesDeLaPlageSeSuivent) {
  FichePlageEssai f;
  essai_forms::Cliquer(f.fiche->irdbtnConfigPlage, 5, 8);
  // A start above the end moves the end; an end below the start moves the start.
  f.Saisir(f.fiche->NVPanelEditPlageDebut, u"10.0.0.1");
  f.Saisir(f.fiche->NVPanelEditPlageFin, u"10.0.0.6");
  // 9 is above the end, 6, so the end follows to 9 and the four blocks give way to a single /32.
  f.Saisir(f.fiche->NVPanelEditPlageDebut, u"10.0.0.9");
  EXPECT_EQ(f.fiche->NVPanelEditPlageFin->Caption(), u"10.0.0.9");
  EXPECT_EQ(f.BlocsListes(), (std::vector<String>{u"10.0.0.9/32"}));
  f.Saisir(f.fiche->NVPanelEditPlageFin, u"10.0.0.3");
  EXPECT_EQ(f.fiche->NVPanelEditPlageDebut->Caption(), u"10.0.0.3");
  // The extreme addresses.
  f.Saisir(f.fiche->NVPanelEditPlageDebut, u"0.0.0.0");
  f.Saisir(f.fiche->NVPanelEditPlageFin, u"255.255.255.255");
  EXPECT_EQ(f.BlocsListes(), (std::vector<String>{u"0.0.0.0/0"}));
  // An IPv6 end after an IPv4 start replaces both bounds.
  f.Saisir(f.fiche->NVPanelEditPlageFin, u"::6");
  // A range has one family: the new end brings its own, and the IPv4 start, which cannot be
  // compared with it, is replaced by ::6.
  EXPECT_EQ(f.fiche->FamillePlage(), fipIpv6);
  EXPECT_EQ(f.fiche->NVPanelEditPlageDebut->Caption(), u"::6");
  EXPECT_EQ(f.fiche->NVPanelEditPlageFin->Caption(), u"::6");
  f.Saisir(f.fiche->NVPanelEditPlageDebut, u"::1");
  EXPECT_EQ(f.BlocsListes(), (std::vector<String>{u"::1/128", u"::2/127", u"::4/127", u"::6/128"}));
  // A wrong text changes nothing.
  f.Saisir(f.fiche->NVPanelEditPlageFin, u"::g");
  ASSERT_FALSE(f.messages.Notes().empty());
  EXPECT_EQ(f.messages.Notes().back().texte, u"Adresse invalide");
  EXPECT_EQ(f.BlocsListes().size(), 4u);
}

TEST(FicheAjoutePlageIP, EditerUnBlocLeRemplaceEtFondLesChevauchements) {
  essai_editeurs::MessagesEnregistres messages;
  TypeEditionBlocsIp e;
  e.AjouterPlage(TypePlageIpv4{{10, 0, 0, 0}, {10, 0, 0, 255}});
  e.AjouterPlage(TypePlageIpv4{{10, 0, 2, 0}, {10, 0, 2, 255}});
  // The bytes left out are zero, so both bounds are fe80:: and the block is a single address,
  // /128.
  e.AjouterPlage(TypePlageIpv6{{0xfe, 0x80}, {0xfe, 0x80}});
  e.ConstruireDonneesAffichage();
  // IPv4 blocks come before IPv6 ones. The number given to EditerBlocIp below is a row of this
  // list, so it must be counted again after each change.
  ASSERT_EQ(e.NomsBlocsIp, (std::vector<String>{u"10.0.0.0/24", u"10.0.2.0/24", u"fe80::/128"}));
  // The first block widened to /22 covers the second: one block remains.
  essai_saisies::ActeurModal acteur;
  // Filled while the dialog is open and checked after it closes, so that a wrong start shows as
  // one failure with its message while the dialog is still driven to its end.
  bool initialise = false;
  // Registered before EditerBlocIp, which returns only when the modal dialog is closed.
  acteur.Pendant([&](TCustomForm* fiche) {
    auto* d = dynamic_cast<TFicheAjoutePlageIP*>(fiche);
    ASSERT_NE(d, nullptr);
    initialise = d->NVPanelEditIPDebut->Caption() == u"10.0.0.0" && d->icmbxMasque->ItemIndex() == 8 &&
                 d->icmbxMasque->Items().Count() == 26;
    d->icmbxMasque->SetFocus();
    essai_forms::Pomper();
    essai_forms::Touche(Qt::Key_Down);
    essai_forms::Touche(Qt::Key_Down);
    essai_forms::Cliquer(d->btnOk, 10, 10);
  });
  EXPECT_TRUE(e.EditerBlocIp(nullptr, 0));
  EXPECT_TRUE(initialise) << "le dialogue montre le bloc édité, /24 choisi parmi /32 à /7";
  EXPECT_EQ(e.NomsBlocsIp, (std::vector<String>{u"10.0.0.0/22", u"fe80::/128"}));
  // Cancelled: nothing changes.
  acteur.Pendant([&](TCustomForm*) { essai_forms::Touche(Qt::Key_Escape); });
  // Row 1 is now the fe80:: block, since the two IPv4 blocks have become one.
  EXPECT_FALSE(e.EditerBlocIp(nullptr, 1));
  EXPECT_EQ(e.NomsBlocsIp, (std::vector<String>{u"10.0.0.0/22", u"fe80::/128"}));
  // Past the last row: a new block.
  acteur.Pendant([&](TCustomForm* fiche) {
    auto* d = dynamic_cast<TFicheAjoutePlageIP*>(fiche);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->btnOk->Enabled());
    // One actor inside another: the modal dialog runs one loop and the editor of its field a
    // second. The field is empty here, so nothing has to be selected before typing.
    essai_editeurs::ActeurEditeur saisie;
    saisie.Puis([&] {
      essai_forms::Taper(u"192.168.1.7");
      essai_forms::Touche(Qt::Key_Return);
    });
    essai_forms::Cliquer(d->NVPanelEditIPDebut, 5, 5);
    essai_forms::Pomper();
    essai_forms::Cliquer(d->btnOk, 10, 10);
  });
  // Row 2 equals the number of blocks, which asks for an addition. The new block takes its place
  // among the IPv4 ones, not at the end.
  EXPECT_TRUE(e.EditerBlocIp(nullptr, 2));
  EXPECT_EQ(e.NomsBlocsIp, (std::vector<String>{u"10.0.0.0/22", u"192.168.1.7/32", u"fe80::/128"}));
  EXPECT_TRUE(messages.Notes().empty());
}

// As a person does it at a real X server (xdotool on Xvfb: the CTest entry
// plage-ip-sous-x runs it; the offscreen platform has no X input), the
// dialog modal: the address typed in its field is taken when the person
// leaves it by Tab or by a click on "Masque" (not only on Return), the masks
// then offered; a click on "Masque" then drops its list in front of the
// dialog, where the person sees it.
TEST(FicheAjoutePlageIP, SousXLAdresseEstPriseEnQuittantLeChampEtLaListeDesMasquesSOuvreDevant) {
  if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs an X display";
  essai_editeurs::MessagesEnregistres messages;
  const auto xdotool = essai_forms::Xdotool;
  // Runs the form library's loop in steps of 10 ms, for ms milliseconds at most or until fini says
  // so. With a condition that stays false it is a plain wait during which the window still
  // answers.
  auto pomper = [](int ms, const std::function<bool()>& fini) {
    for (int i = 0; i < ms / 10 && !fini(); ++i) {
      essai_forms::Pomper();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  // The pointer moves in screen coordinates; --sync waits for the move to be done, so that the
  // click falls at the new place.
  auto clic = [&](const TPoint& p) {
    return xdotool("mousemove --sync " + std::to_string(p.X) + " " + std::to_string(p.Y) + " click 1");
  };
  struct Cas {
    const char* nom;
    bool parTabulation;  // else a click on "Masque"
  };
  for (const Cas& k : {Cas{"tabulation", true}, Cas{"clic sur le masque", false}}) {
    SCOPED_TRACE(k.nom);
    // Set while the dialog is modal and read after EditerBlocIp returns, so they live outside the
    // actor's function.
    bool masquesOfferts = false, listeOuverte = false, secours = false;
    double partDevant = 0;
    TypeEditionBlocsIp e;
    essai_saisies::ActeurModal acteur;
    // Never left hanging: an edit still open when the person waits is
    // cancelled (the edit's own loop runs under the checks below).
    HWND fenetreSecours = forms::AllocateHWnd([&](forms::TMessage& m) {
      // Ignored when no edit is open: the person may post it for another delay, and there is then
      // nothing to cancel.
      if (m.Msg != WM_USER + 1 || !TSingletonGestionSaisies::EstEnSaisie()) return;
      secours = true;
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    });
    acteur.Pendant([&](TCustomForm* fiche) {
      auto* d = dynamic_cast<TFicheAjoutePlageIP*>(fiche);
      ASSERT_NE(d, nullptr);
      // Gives the window time to be shown and placed before its screen positions are computed.
      pomper(300, [] { return false; });
      auto centre = [](TControl* c) { return c->ClientToScreen({c->Width() / 2, c->Height() / 2}); };
      const TPoint champ = centre(d->NVPanelEditIPDebut), masque = centre(d->icmbxMasque);
      // etape is written by the person and read by the form's thread; vu goes the other way. Each
      // thread waits on the other's number, so a gesture and the check of its effect do not
      // overlap.
      std::atomic<int> etape{0}, vu{0};
      // The person, on a thread of their own while the form library's loop runs.
      std::thread personne([&] {
        // Waits 500 steps of 10 ms, about 5 seconds, then posts the request to cancel the edit and
        // waits as long again. Posting hands the work to the thread that owns the window. The wait
        // is bounded, so the thread ends even without an answer.
        auto attendreVu = [&](int n) {
          for (int i = 0; i < 500 && vu < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          if (vu < n) forms::PostMessage(fenetreSecours, WM_USER + 1, 0, 0);
          for (int i = 0; i < 500 && vu < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        clic(champ);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        xdotool("type --delay 20 10.0.0.0");
        if (k.parTabulation)
          xdotool("key Tab");
        else
          clic(masque);
        etape = 1;
        attendreVu(1);
        // After Tab the list is one click away; the click that left the
        // address for the mask has opened it already: never clicked twice.
        if (k.parTabulation) clic(masque);
        etape = 2;
        attendreVu(2);
        etape = 3;
      });
      pomper(20000, [&] { return etape >= 1; });
      // The person has finished the gesture, but its effect passes through the X server and the
      // loop; a short further wait lets it arrive.
      pomper(3000, [&] { return d->icmbxMasque->Enabled() && !TSingletonGestionSaisies::EstEnSaisie(); });
      // An edit ended by the rescue does not count as an address taken by leaving the field.
      masquesOfferts = !secours && d->icmbxMasque->Enabled() && d->icmbxMasque->Items().Count() == 26 &&
                       d->btnOk->Enabled();
      pomper(200, [] { return false; });
      vu = 1;
      pomper(20000, [&] { return etape >= 2; });
      pomper(3000, [&] { return d->icmbxMasque->DroppedDown(); });
      listeOuverte = d->icmbxMasque->DroppedDown();
      if (listeOuverte) {
        pomper(500, [] { return false; });
        // The screen where the list shows against the list as it paints
        // itself: alike where nothing covers it.
        auto* combo = qt::WidgetOf(d->icmbxMasque)->findChild<QComboBox*>();
        // The list is shown in a top-level window of its own, and that window is the one whose
        // place on the screen is compared.
        QWidget* liste = combo ? combo->view()->window() : nullptr;
        if (liste) {
          // Both images get the same 32-bit format, so that two pixels of the same colour compare
          // equal.
          const QImage propre = liste->grab().toImage().convertToFormat(QImage::Format_RGB32);
          const QRect r = liste->geometry();
          const QImage ecran = QGuiApplication::primaryScreen()
                                   ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB32);
          int pareils = 0, total = 0;
          // One pixel in two is read each way: a list of 200 by 100 gives 100 x 50 = 5000 samples.
          // The smaller of the two sizes is the limit, since the grab of the screen may be smaller
          // than the list.
          for (int y = 0; y < std::min(propre.height(), ecran.height()); y += 2)
            for (int x = 0; x < std::min(propre.width(), ecran.width()); x += 2, ++total)
              pareils += propre.pixel(x, y) == ecran.pixel(x, y);
          // With no sample the share is 0, which fails the final check instead of dividing by
          // zero.
          partDevant = total ? static_cast<double>(pareils) / total : 0;
        }
        d->icmbxMasque->SetDroppedDown(false);
      }
      vu = 2;
      pomper(15000, [&] { return etape >= 3; });
      // The thread uses local variables by reference, so it must be over before this function
      // returns; a std::thread destroyed while still joinable would end the program.
      personne.join();
      d->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(e.EditerBlocIp(nullptr, 0));
    forms::DeallocateHWnd(fenetreSecours);
    EXPECT_TRUE(masquesOfferts) << "l'adresse est prise et les masques /32 à /7 offerts";
    EXPECT_TRUE(listeOuverte) << "un clic sur le masque ouvre sa liste";
    // A list hidden behind the dialog would compare with the dialog's pixels. The margin of a
    // tenth allows for small differences in painting.
    EXPECT_GT(partDevant, 0.9) << "la liste des masques se montre devant le dialogue";
  }
  EXPECT_TRUE(messages.Notes().empty());
}
