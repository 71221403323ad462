// The phone-number editor: the rows by kind and their layout once asked for
// (fax hidden by default, the editor sized to its rows, a mobile-only editor
// shrunk to one row), never while painting, the SMS box (mobile row only,
// only with GestionSMS, disabled while the number is empty, unchecked when it
// is cleared), the number typed into a row reported by kind on every change,
// the same digits set again asking no layout, the editor as wide as its rows
// after a change of resolution, and screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/edits/NVTelephones.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

struct FicheTelephones {
  TForm* fiche = new TForm(nullptr);
  TNVTelephonesEdit* edit = new TNVTelephonesEdit(fiche);
  std::vector<std::string> journal;

  FicheTelephones() {
    // The rows' glyphs: the icon font is there before anything paints.
    essai_police::ChargerPoliceArdelFontEssai();
    fiche->SetBounds(100, 100, 420, 200);
    fiche->SetColor(clWhite);
    edit->SetParent(fiche);
    edit->SetBounds(10, 10, 300, 150);
    edit->NumeroDuGenreChanged = TProcedureNumeroDuGenreChanged(this, &FicheTelephones::Numero);
    edit->IndicatifDuGenreChanged = TProcedureIndicatifDuGenreChanged(this, &FicheTelephones::Indicatif);
    edit->AccepteSMSChanged = TProcedureAccepteSMSChanged(this, &FicheTelephones::SMS);
    fiche->Show();
    Peindre();
  }
  ~FicheTelephones() { delete fiche; }

  static std::string Etroit(StringView s) {
    std::string r;
    for (char16_t c : s) r += c < 0x80 ? static_cast<char>(c) : '?';
    return r;
  }
  void Numero(TypeGenreTelephone g, StringView v) { journal.push_back("numero:" + std::to_string(g) + ":" + Etroit(v)); }
  void Indicatif(TypeGenreTelephone g, StringView v) {
    journal.push_back("indicatif:" + std::to_string(g) + ":" + Etroit(v));
  }
  void SMS(bool b) { journal.push_back(b ? "sms:oui" : "sms:non"); }
  // The editor lays out once the changes of the moment are done, and paints.
  void Peindre() {
    edit->Invalidate();
    Pomper();
    edit->Update();
    Pomper();
  }
  int HauteurAttendue(int lignes) const { return edit->Titre()->Height() + lignes * (20 + 1); }
};

}  // namespace

TEST(NVTelephones, LignesParGenreEtTailleAuxLignesVisibles) {
  FicheTelephones f;
  EXPECT_FALSE(f.edit->DispositionDemandee());
  EXPECT_EQ(f.edit->Titre()->Caption(), u"Téléphones");
  for (TypeGenreTelephone g : {TGTFixe, TGTMobile, TGTBureau, TGTFax}) {
    SCOPED_TRACE(static_cast<int>(g));
    ASSERT_NE(f.edit->Ligne(g), nullptr);
    EXPECT_EQ(f.edit->Ligne(g)->Genre(), g);
    EXPECT_EQ(f.edit->Ligne(g)->Visible(), g != TGTFax);
    EXPECT_EQ(f.edit->Ligne(g)->Height(), 20);
    // No SMS box without GestionSMS.
    EXPECT_FALSE(f.edit->Ligne(g)->CaseSMS()->Visible());
  }
  EXPECT_EQ(f.edit->Height(), f.HauteurAttendue(3));
  EXPECT_LT(f.edit->Ligne(TGTFixe)->Top(), f.edit->Ligne(TGTMobile)->Top());
  EXPECT_LT(f.edit->Ligne(TGTMobile)->Top(), f.edit->Ligne(TGTBureau)->Top());
  const int largeur = f.edit->Width();
  // As wide as its rows: the number field's right border is the editor's last column.
  EXPECT_EQ(largeur, f.edit->Ligne(TGTFixe)->BordDroit());
  // The calling code left of the number, both after the glyph's strip.
  TPanelTelephoneEdition* l = f.edit->Ligne(TGTFixe);
  EXPECT_EQ(l->ChampIndicatif()->Left(), 20 + 3);
  EXPECT_LT(l->ChampIndicatif()->Left() + l->ChampIndicatif()->Width(), l->ChampNumero()->Left());

  // Mobile only: one row, the editor shrinks to it.
  f.edit->SetGenreTelephones(TypeGenresTelephones{TGTMobile});
  EXPECT_TRUE(f.edit->DispositionDemandee());
  f.Peindre();
  EXPECT_FALSE(f.edit->Ligne(TGTFixe)->Visible());
  EXPECT_TRUE(f.edit->Ligne(TGTMobile)->Visible());
  EXPECT_EQ(f.edit->Height(), f.HauteurAttendue(1));
  EXPECT_EQ(f.edit->Ligne(TGTMobile)->Top(), f.edit->Titre()->Height());
}

TEST(NVTelephones, PasDeDispositionPendantLaPeinture) {
  FicheTelephones f;
  // The editor's new size lays its parent out again: never while painting.
  int redimensionnements = 0;
  bool enPeinture = false, pendantLaPeinture = false;
  struct Temoin {
    int* n;
    bool* enPeinture;
    bool* pendant;
    void Resize(TObject*) {
      ++*n;
      if (*enPeinture) *pendant = true;
    }
  } temoin{&redimensionnements, &enPeinture, &pendantLaPeinture};
  f.edit->OnResize = TNotifyEvent(&temoin, &Temoin::Resize);
  f.edit->SetGenreTelephones(TypeGenresTelephones{TGTMobile});
  ASSERT_TRUE(f.edit->DispositionDemandee());
  enPeinture = true;
  f.edit->Repaint();
  enPeinture = false;
  EXPECT_TRUE(f.edit->DispositionDemandee()) << "la peinture ne dispose pas";
  EXPECT_EQ(redimensionnements, 0);
  // Several changes in a row: one layout once they are done.
  f.edit->SetGenreTelephones(TypeGenresTelephones{TGTFixe, TGTMobile});
  f.edit->SetNumeroDuGenre(TGTFixe, u"0145678900");
  Pomper();
  EXPECT_FALSE(f.edit->DispositionDemandee());
  EXPECT_FALSE(pendantLaPeinture);
  EXPECT_EQ(redimensionnements, 1);
  EXPECT_EQ(f.edit->Height(), f.HauteurAttendue(2));
  EXPECT_EQ(f.edit->Ligne(TGTFixe)->ChampNumero()->Text(), f.edit->Ligne(TGTFixe)->GetNumero());
  // Asked for before the window exists: done once it is made.
  TForm autre(nullptr);
  autre.SetBounds(100, 100, 420, 200);
  auto* cache = new TNVTelephonesEdit(&autre);
  cache->SetParent(&autre);
  cache->SetBounds(10, 10, 50, 20);
  cache->SetGenreTelephones(TypeGenresTelephones{TGTFixe, TGTMobile, TGTBureau, TGTFax});
  EXPECT_TRUE(cache->DispositionDemandee());
  autre.Show();
  Pomper();
  EXPECT_FALSE(cache->DispositionDemandee());
  EXPECT_EQ(cache->Height(), cache->Titre()->Height() + 4 * (20 + 1));
  EXPECT_EQ(cache->Width(), cache->Ligne(TGTFax)->BordDroit());
}

TEST(NVTelephones, LargeurSuitLesLignesApresUnChangementDeResolution) {
  FicheTelephones f;
  f.edit->SetGestionSMS(true);
  f.edit->SetNumeroDuGenre(TGTMobile, u"0612345678");
  f.Peindre();
  forms::Application()->SetMainForm(f.fiche);
  f.fiche->ScaleForPPI(144);
  Pomper();
  // The fields were measured again in the larger font: the editor is as
  // wide as its widest row, not its width scaled.
  int bord = 0, hauteur = f.edit->Titre()->Height();
  for (TypeGenreTelephone g : {TGTFixe, TGTMobile, TGTBureau}) {
    TPanelTelephoneEdition* l = f.edit->Ligne(g);
    bord = std::max(bord, l->BordDroit());
    hauteur += l->Height() + l->Margins().Top() + l->Margins().Bottom();
    EXPECT_EQ(l->Height(), 30);
  }
  EXPECT_GT(f.edit->Ligne(TGTMobile)->BordDroit(), f.edit->Ligne(TGTFixe)->BordDroit()) << "la case SMS";
  EXPECT_EQ(f.edit->Width(), bord) << "la largeur de la plus large";
  EXPECT_EQ(f.edit->Height(), hauteur);
  for (TypeGenreTelephone g : {TGTFixe, TGTMobile, TGTBureau}) {
    TPanelTelephoneEdition* l = f.edit->Ligne(g);
    EXPECT_LE(l->ChampNumero()->Left() + l->ChampNumero()->Width(), l->ClientWidth()) << g;
  }
  // The SMS box stands its left margin after the number field: the widest
  // row ends with the box, whole, at the editor's right edge.
  TNVCheckBox* sms = f.edit->Ligne(TGTMobile)->CaseSMS();
  EXPECT_EQ(sms->Left(), f.edit->Ligne(TGTMobile)->ChampNumero()->Left() +
                             f.edit->Ligne(TGTMobile)->ChampNumero()->Width() + sms->Margins().Left());
  EXPECT_EQ(f.edit->Ligne(TGTMobile)->Left() + sms->Left() + sms->Width(), f.edit->Width());
  forms::Application()->SetMainForm(nullptr);
}

TEST(NVTelephones, CaseSMSSurLeMobileSeulementEtSelonLeNumero) {
  FicheTelephones f;
  f.edit->SetGestionSMS(true);
  f.Peindre();
  TNVCheckBox* sms = f.edit->Ligne(TGTMobile)->CaseSMS();
  EXPECT_TRUE(sms->Visible());
  EXPECT_FALSE(f.edit->Ligne(TGTFixe)->CaseSMS()->Visible());
  EXPECT_EQ(f.edit->Ligne(TGTFixe)->CaseSMS()->Width(), 0);
  // Disabled while the number is empty.
  EXPECT_FALSE(sms->Enabled());
  f.edit->AccepteSMS = true;
  f.edit->SetNumeroDuGenre(TGTMobile, u"06 12 34 56 78");
  EXPECT_EQ(f.edit->GetNumeroDuGenre(TGTMobile), u"0612345678");
  f.Peindre();
  EXPECT_TRUE(sms->Enabled());
  EXPECT_TRUE(sms->Checked());
  // The layout gives the row its number: the field's change comes back as the kind's.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"numero:1:0612345678"}));
  f.journal.clear();
  // The box clicked: the editor's state and its event.
  essai_forms::Cliquer(sms, 4, sms->Height() / 2);
  EXPECT_FALSE(sms->Checked());
  EXPECT_FALSE(f.edit->AccepteSMS);
  EXPECT_EQ(f.journal, (std::vector<std::string>{"sms:non"}));
  essai_forms::Cliquer(sms, 4, sms->Height() / 2);
  EXPECT_TRUE(f.edit->AccepteSMS);
  // The number cleared: the box disabled and unchecked, without its click.
  f.journal.clear();
  f.edit->Ligne(TGTMobile)->ChampNumero()->SetText(u"");
  EXPECT_FALSE(sms->Enabled());
  EXPECT_FALSE(sms->Checked());
  EXPECT_EQ(f.journal, (std::vector<std::string>{"numero:1:"}));
  EXPECT_EQ(f.edit->GetNumeroDuGenre(TGTMobile), u"");
}

TEST(NVTelephones, NumeroTapeSignaleParGenreAChaqueChangement) {
  FicheTelephones f;
  TNVEditMask* champ = f.edit->Ligne(TGTBureau)->ChampNumero();
  f.fiche->SetActiveControl(champ);
  Pomper();
  essai_forms::Taper(u"014");
  ASSERT_EQ(f.journal.size(), 3u);
  EXPECT_EQ(f.journal.back().rfind("numero:2:", 0), 0u);
  EXPECT_EQ(f.edit->GetNumeroDuGenre(TGTBureau), u"014");
  EXPECT_EQ(f.edit->Ligne(TGTBureau)->GetNumero(), champ->Text());
  // Set again with the same digits: no layout asked.
  ASSERT_FALSE(f.edit->DispositionDemandee());
  f.edit->SetNumeroDuGenre(TGTBureau, u"0-1-4");
  EXPECT_FALSE(f.edit->DispositionDemandee());
  f.edit->SetNumeroDuGenre(TGTBureau, u"0145");
  EXPECT_TRUE(f.edit->DispositionDemandee());
  f.Peindre();
  EXPECT_EQ(f.journal.back(), "numero:2:0145");
  // The calling code the same way, through its own event.
  f.journal.clear();
  f.fiche->SetActiveControl(f.edit->Ligne(TGTFixe)->ChampIndicatif());
  Pomper();
  essai_forms::Taper(u"3");
  ASSERT_FALSE(f.journal.empty()) << f.journal.size();
  for (const std::string& e : f.journal) EXPECT_EQ(e.rfind("indicatif:0:", 0), 0u) << e;
  EXPECT_EQ(f.edit->GetIndicatifDuGenre(TGTFixe), u"3");
  // Any other kind gives nothing.
  EXPECT_EQ(f.edit->GetNumeroDuGenre(static_cast<TypeGenreTelephone>(7)), u"");
}

TEST(NVTelephones, CaptureDesTelephones) {
  essai_controls::ApparenceCapture apparence(false);
  essai_police::ChargerPoliceArdelFontEssai();
  RecenserStylesNVComCtrls();
  {
    FicheTelephones f;
    f.edit->SetGestionSMS(true);
    f.edit->AccepteSMS = true;
    f.edit->SetIndicatifDuGenre(TGTFixe, u"33");
    f.edit->SetNumeroDuGenre(TGTFixe, u"0145678900");
    f.edit->SetIndicatifDuGenre(TGTMobile, u"33");
    f.edit->SetNumeroDuGenre(TGTMobile, u"0612345678");
    f.Peindre();
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(f.edit), "telephones-96"));
    forms::Application()->SetMainForm(f.fiche);
    f.fiche->ScaleForPPI(144);
    f.Peindre();
    EXPECT_EQ(f.edit->Ligne(TGTFixe)->Height(), 30);
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(f.edit), "telephones-144"));
    forms::Application()->SetMainForm(nullptr);
  }
  RetirerStylesNVComCtrls();
}
