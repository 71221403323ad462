// The phone-number editor: the rows by kind and their layout after a paint
// (fax hidden by default, the editor sized to its rows, a mobile-only editor
// shrunk to one row), the SMS box (mobile row only, only with GestionSMS,
// disabled while the number is empty, unchecked when it is cleared), the
// number typed into a row reported by kind on every change, the same digits
// set again asking no layout, and screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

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
  // The editor lays out when it paints.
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
  // One pixel beyond the number field, whose right border would be cut at 144 PPI.
  EXPECT_EQ(largeur, f.edit->Ligne(TGTFixe)->BordDroit() + 1);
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
