// What the Windows administration frame's lists say beside their cells: the
// hint of a service's cell (its text, the state's included) and the text
// dragged out of a reservation's or a binding's row, on real offscreen windows.
#include <gtest/gtest.h>

#include "console/services/FrameConfigAdminWindows.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "tests/communication/CertificatsDeTest.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/console/services/AdminWindowsEcransEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

// Asks the frame's lists directly for the texts they supply, without comparing images. Data is put
// in the service manager, the reservations and the certificate store first, then the form is
// opened and its lists are questioned by row and column. The hints are tried twice: by direct
// calls, then through the message the form library sends. The dragged texts are compared with the
// frame's own view of each row. Rows are grid rows, so the header counts.
TEST(FrameServicesIndices, LIndiceDUneCelluleDeServiceEstSonTexte) {
  essai_admin_ecrans::EcransAdminWindows e;
  e.InstallerService(u"NvIndiceA", u"Indice A", true);
  e.InstallerService(u"NvIndiceB", u"Indice B", false);
  essai_admin_ecrans::FicheAdminEssai f;
  ASSERT_TRUE(f.Ouvrir(essai_admin_ecrans::RequeteAdmin({cawServices})));
  TNVSkinListe* liste = f.frame->ListeServices();
  ASSERT_EQ(f.frame->Services().size(), 2u);
  // Row 1 is the first service, as the header is row 0; with two services, row 3 is already past
  // the end.
  struct Cas {
    int Ligne;
    const char16_t* Colonne;
    String Attendu;
  } cas[] = {
      {1, u"Titre", u"Norvane - Indice A"},
      {1, u"Etat", u"Démarré"},
      {2, u"Etat", u"Arrêté"},
      {2, u"ModeDeDemarrage", u"Automatique"},
      {2, u"Version", f.frame->Services()[1].Version.EnChaine()},
      // Outside the rows or the columns: nothing.
      {3, u"Titre", u""},
      {0, u"Titre", u""},
      {1, u"Inconnue", u""},
  };
  for (const Cas& c : cas) {
    // The starting "?" shows that the call really writes its answer, even when that answer is
    // empty.
    String texte = u"?";
    EXPECT_TRUE(liste->AccederHint(0, c.Ligne, c.Colonne, texte));
    EXPECT_EQ(texte, c.Attendu) << c.Ligne << " " << ToUtf8(c.Colonne);
  }
  EXPECT_TRUE(liste->ShowHint());

  // As the form library asks it over a cell whose text does not fit: that text.
  e.InstallerService(u"NvIndiceLong", u"Indice C, dont le nom est bien trop long pour tenir dans sa colonne de la liste",
                     false);
  // Installing a service does not touch the open list; it has to be read again before the third
  // row exists.
  f.frame->ActualiserServices();
  essai_forms::Pomper();
  ASSERT_EQ(f.frame->Services().size(), 3u);
  TNorvaneListe* g = liste->Liste();
  // Two rows below the first data row, so the third service, the one with the long title.
  const forms::TRect cellule = g->CellRect(0, g->FixedRows() + 2, true);
  forms::THintInfo info;
  info.HintControl = g;
  info.CursorPos = {(cellule.Left + cellule.Right) / 2, (cellule.Top + cellule.Bottom) / 2};
  // Perform returns once the message is handled, so the local structure is still valid and already
  // holds the hint.
  g->Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_NE(ToUtf8(info.HintStr).find("bien trop long pour tenir dans sa colonne"), std::string::npos)
      << ToUtf8(info.HintStr);
}

TEST(FrameServicesIndices, LeTexteGlisseDUneReservationEtDUneLiaison) {
  essai_admin_ecrans::EcransAdminWindows e;
  e.ViderLiaisons();
  e.Reserver(u"http://+:8098/glisse/", u"D:(A;;GX;;;BU)");
  nvtest::OptionsCertificat o;
  o.UsagesEtendus = "serverAuth";
  // The certificate goes into MY because Lier names that store and gives only the thumbprint; the
  // frame needs it there to show its subject.
  const RefPtr<ICertificat> certificat =
      OuvrirMagasinCertificats(u"MY", true)->Ajouter(nvtest::AvecCle(nvtest::CreerCertificat(o)).get(), u"");
  e.Lier(certificat.get(), 8454);
  essai_admin_ecrans::FicheAdminEssai f;
  ASSERT_TRUE(f.Ouvrir(essai_admin_ecrans::RequeteAdmin({cawServeurHttp})));
  TNVSkinListe* reservations = f.frame->ListeReservations();
  EXPECT_EQ(reservations->TitreGlisser({0, reservations->FixedRows()}), u"http://+:8098/glisse/");
  EXPECT_EQ(reservations->TitreGlisser({1, reservations->FixedRows()}), u"http://+:8098/glisse/");
  TNVSkinListe* liaisons = f.frame->ListeLiaisons();
  ASSERT_EQ(f.frame->Liaisons().size(), 1u);
  const TypeLiaisonCertificat& vue = f.frame->Liaisons()[0];
  EXPECT_EQ(vue.ObjetCertificat, certificat->GetNomSujet(CERT_SIMPLE_NAME_STR));
  // Host and port, the arrow, then the certificate's subject, whereas a reservation gives its
  // prefix alone, from either column tried.
  EXPECT_EQ(liaisons->TitreGlisser({2, liaisons->FixedRows()}), vue.StrHote + u":8454 \u2194 " + vue.ObjetCertificat);
  // The fixture does not empty the bindings when it ends.
  e.ViderLiaisons();
}
