// The column chooser on real offscreen windows: filled as a list fills it,
// driven with the keyboard and the mouse (the combo of levels, the transfer
// buttons, the arrows), read back as the list reads it, opened by a real
// list panel's key button through the registered factory, and photographed
// at both densities.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/lists/NVGroupBox.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "listparts/InitialisationListparts.h"
#include "listparts/columns/FicheCPChoixColonne.h"
#include "listparts/columns/InfoColChoixColonne.h"
#include "listparts/transfer/NVSkinTransfert.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/drawing/images/CacheImagesEssai.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

// The messages the chooser shows, noted instead of shown.
class TMessagesChoixEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
  NV_CLASSE(TMessagesChoixEssai, TObjetInterfacable);

 public:
  TMessagesChoixEssai() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String& t, uint8_t, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    messages.emplace_back(m, t);
    return kReponseOui;
  }
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t, uint16_t, bool, uint8_t,
                           uint8_t) override {
    messages.emplace_back(m, t);
    return kReponseOui;
  }
  int32_t GetNumero() override { return 12; }
  std::vector<std::pair<String, String>> messages;
};

struct MessagesChoixRecenses {
  RefPtr<TMessagesChoixEssai> messages = New<TMessagesChoixEssai>();
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(messages.get());
  MessagesChoixRecenses() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(pile.get()));
  }
  ~MessagesChoixRecenses() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
};

TypeDescriptifColonne Colonne(const char16_t* nom, const char16_t* libelle, bool visible, bool cumulable,
                              bool fixe = false) {
  TypeDescriptifColonne d =
      TypeDescriptifColonne::Create(nom, nom, libelle, u"", visible, false, fixe, 0, 0);
  d.Cumulable = cumulable;
  return d;
}

std::string Noms(const std::vector<String>& noms) {
  std::string r;
  for (const String& n : noms) r += (r.empty() ? "" : " ") + std::string(n.begin(), n.end());
  return r;
}

std::string Choisies(const TListeColonnesChoisies& c) {
  std::string r;
  for (const auto& [nom, affichee] : c)
    r += (r.empty() ? "" : " ") + std::string(nom.begin(), nom.end()) + (affichee ? "+" : "-");
  return r;
}

// A main form, and the chooser owned by it, filled and shown (not modally).
struct ChoixEssai {
  forms::TForm* principale = nullptr;
  TFicheCPChoixColonne* fiche = nullptr;
  ChoixEssai() {
    essai_police::ChargerPoliceArdelFontEssai();
    InitialiserGrid();
    principale = new forms::TForm(nullptr);
    principale->SetBounds(50, 50, 700, 600);
    fiche = new TFicheCPChoixColonne(principale);
  }
  ~ChoixEssai() {
    delete principale;
    FinaliserGrid();
  }
  ChoixEssai(const ChoixEssai&) = delete;
  ChoixEssai& operator=(const ChoixEssai&) = delete;

  void Remplir(const std::vector<TypeDescriptifColonne>& colonnes, int32_t nbCumulables, bool zero, int32_t cumuls,
               int32_t cumulsMax, bool courts = false) {
    fiche->Initialiser(colonnes, nbCumulables, u"Personnalisation de la liste", zero, cumuls, cumulsMax, courts);
    fiche->Show();
    Pomper();
    fiche->Disposer();
    Pomper();
  }
  TNVSkinTransfert& T() const { return *fiche->Transfert(); }
  static void Clic(forms::TControl* c) {
    essai_forms::Cliquer(c, c->Width() / 2, c->Height() / 2);
    Pomper();
  }
  // A click on a data row (from 1) of one side's list.
  void ClicLigne(TypeListeSelection cote, int ligne) {
    TNVSkinListe* l = cote == Origine ? T().ListeOrigine() : T().ListeDestination();
    TNorvaneListe* g = l->Liste();
    const forms::TRect r = g->CellRect(0, g->FixedRows() + ligne - 1, true);
    essai_forms::Cliquer(g, r.Left + 10, (r.Top + r.Bottom) / 2);
    Pomper();
  }
  std::string Combo() const {
    TNVComboBox* c = fiche->ComboNombreCumuls();
    std::string r;
    for (int i = 0; i < c->Items().Count(); ++i) {
      const String s = c->Items()[i];
      r += (r.empty() ? "" : ",") + std::string(s.begin(), s.end());
    }
    return r + " @" + std::to_string(c->ItemIndex());
  }
};

// Four columns: A and B cumulable, C not, D cumulable; D hidden.
std::vector<TypeDescriptifColonne> QuatreColonnes() {
  return {Colonne(u"A", u"Agence", true, true), Colonne(u"B", u"Bureau", true, true),
          Colonne(u"C", u"Commentaire", true, false), Colonne(u"D", u"Dossier", false, true)};
}

}  // namespace

TEST(FicheCPChoixColonne, SansCumulMaxLaDefinitionDisparaitEtAucunNiveau) {
  ChoixEssai e;
  e.Remplir(QuatreColonnes(), 3, false, 2, 0);
  EXPECT_FALSE(e.fiche->GroupeDefinitionCumul()->Visible());
  EXPECT_EQ(e.fiche->GetNombreCumuls(), 0);
  EXPECT_TRUE(e.fiche->GetColonnesCumulees().empty());
  EXPECT_EQ(e.fiche->GetNombreCumulsMax(), 0);
  EXPECT_EQ(e.fiche->Caption(), u"Personnalisation de la liste");
}

TEST(FicheCPChoixColonne, LeComboOffreLesNiveauxPermis) {
  struct Cas {
    bool zero;
    int32_t cumuls, max, cumulables;
    const char* combo;
    int32_t niveaux;
  };
  const Cas cas[] = {
      // 0 levels refused and asked: the first shown column is cumulable, so 1 level, item "1".
      {false, 0, 3, 3, "1,2,3 @0", 1},
      {true, 0, 3, 3, "0,1,2,3 @0", 0},
      {true, 2, 8, 0, "0,1,2,3,4,5,6,7,8 @2", 2},
      // Never beyond 8, nor the owner's maximum, nor the cumulable count.
      {false, 1, 20, 12, "1,2,3,4,5,6,7,8 @0", 1},
      {false, 1, 2, 5, "1,2 @0", 1},
  };
  for (const Cas& c : cas) {
    ChoixEssai e;
    e.Remplir(QuatreColonnes(), c.cumulables, c.zero, c.cumuls, c.max);
    EXPECT_TRUE(e.fiche->GroupeDefinitionCumul()->Visible());
    EXPECT_EQ(e.Combo(), c.combo) << c.combo;
    EXPECT_EQ(e.fiche->GetNombreCumuls(), c.niveaux) << c.combo;
  }
}

TEST(FicheCPChoixColonne, TroisNiveauxSurUneTroisiemeColonneSansSigmaSontRefuses) {
  MessagesChoixRecenses recenses;
  ChoixEssai e;
  e.Remplir(QuatreColonnes(), 3, false, 1, 8);
  ASSERT_EQ(e.Combo(), "1,2,3 @0");
  e.fiche->ComboNombreCumuls()->PrendreFocus();
  // Two levels: A and B are cumulable, accepted, in display order.
  essai_forms::Touche(Qt::Key_Down);
  Pomper();
  EXPECT_EQ(e.fiche->GetNombreCumuls(), 2);
  EXPECT_EQ(Noms(e.fiche->GetColonnesCumulees()), "A B");
  EXPECT_TRUE(recenses.messages->messages.empty());
  // Three: C is not cumulable: the combo goes back, the message tells why.
  essai_forms::Touche(Qt::Key_Down);
  Pomper();
  EXPECT_EQ(e.fiche->GetNombreCumuls(), 2);
  EXPECT_EQ(e.fiche->ComboNombreCumuls()->ItemIndex(), 1);
  ASSERT_EQ(recenses.messages->messages.size(), 1u);
  EXPECT_EQ(recenses.messages->messages[0].first, u"Seules les colonnes marquées de (Σ) peuvent être cumulables");
  EXPECT_EQ(recenses.messages->messages[0].second, u"Modification impossible");
}

TEST(FicheCPChoixColonne, GetColonnesListeLesCacheesDansLOrdreEtCompteLesAffichees) {
  ChoixEssai e;
  e.Remplir(QuatreColonnes(), 3, true, 0, 8);
  TListeColonnesChoisies c;
  EXPECT_EQ(e.fiche->GetColonnes(c), 3);
  EXPECT_EQ(Choisies(c), "A+ B+ C+ D-");
  // The hidden list shows its columns by long title; the shown one in display order.
  EXPECT_EQ(e.fiche->GetNomColonne(Destination, 3), u"C");
  EXPECT_EQ(e.fiche->GetNomColonne(Origine, 1), u"D");
  EXPECT_EQ(e.fiche->GetNomColonne(Origine, 2), u"");
  // B hidden with the mouse: it stays at its place in the order, marked hidden.
  e.ClicLigne(Destination, 2);
  ChoixEssai::Clic(e.T().BoutonSelectionVersOrigine());
  EXPECT_EQ(e.fiche->GetColonnes(c), 2);
  EXPECT_EQ(Choisies(c), "A+ B- C+ D-");
  EXPECT_EQ(Noms(e.fiche->GetColonnesAffichees()), "A C");
  // D shown again comes back at its place in the display order, after C.
  e.ClicLigne(Origine, 2);
  ASSERT_EQ(e.fiche->GetNomColonne(Origine, 2), u"D");
  ChoixEssai::Clic(e.T().BoutonSelectionVersDestination());
  EXPECT_EQ(Noms(e.fiche->GetColonnesAffichees()), "A C D");
  EXPECT_EQ(e.fiche->GetColonnes(c), 3);
  EXPECT_EQ(Choisies(c), "A+ B- C+ D+");
  // The descriptors follow: ranks in display order, visibility as chosen.
  const std::vector<TypeDescriptifColonne> d = e.fiche->GetDescriptifs();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[1].Nom, u"B");
  EXPECT_EQ(d[1].Rang, 2);
  EXPECT_FALSE(d[1].Visible);
  EXPECT_TRUE(d[3].Visible);
}

TEST(FicheCPChoixColonne, ToutesFixesAideSansOrdreEtAucunDeplacement) {
  {
    ChoixEssai e;
    e.Remplir({Colonne(u"A", u"Agence", true, false, true), Colonne(u"B", u"Bureau", true, false, true)}, 0, true, 0,
              0);
    EXPECT_TRUE(e.fiche->GetToutesFixes());
    EXPECT_EQ(e.fiche->PageAide(), u"MFichePersoListeSaufOrdre");
    e.ClicLigne(Destination, 2);
    e.T().DeplacerSelection(nullptr, -1);
    Pomper();
    EXPECT_EQ(Noms(e.fiche->GetColonnesAffichees()), "A B");
  }
  {
    ChoixEssai e;
    e.Remplir({Colonne(u"A", u"Agence", true, false, true), Colonne(u"B", u"Bureau", true, false)}, 0, true, 0, 0);
    EXPECT_FALSE(e.fiche->GetToutesFixes());
    EXPECT_EQ(e.fiche->PageAide(), u"MFichePersonnaliserLaListe");
  }
}

TEST(FicheCPChoixColonne, LesLignesDisentLeNiveauDeCumul) {
  ChoixEssai e;
  e.Remplir(QuatreColonnes(), 3, false, 2, 8, true);
  TNorvaneListe* g = e.T().ListeDestination()->Liste();
  auto* colonne = dynamic_cast<TInfoColonneChoixColonne*>(g->ColonneParNumero(g->NumeroParNom(u"2")));
  ASSERT_NE(colonne, nullptr);
  EXPECT_EQ(colonne->Zone(), Destination);
  EXPECT_EQ(colonne->NiveauCumul(2, u"B"), 2);
  EXPECT_EQ(colonne->NiveauCumul(3, u"C"), 0);
  // A badge is a sixth of its strip, and kept once loaded.
  forms::TGraphic* badge = colonne->ImageNiveau(2);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(colonne->ImageNiveau(2), badge);
  EXPECT_EQ(colonne->ImageNiveau(11), nullptr);
}

TEST(FicheCPChoixColonne, LeBadgeDeNiveauSePeintMemeDUneCouleurEtLaisseVoirLeFondAutourDUnVrai) {
  // The destination's long title of the second grouping level, painted for real: its badge square at
  // the right of the cell. Without the program's pictures the badge is the loader's red substitute,
  // all of one colour; with them, a blue disc whose transparent corners show the cell behind.
  for (const bool vraies : {false, true}) {
    SCOPED_TRACE(vraies ? "images du programme" : "image absente");
    std::optional<essai_listparts::RessourcesProgrammeEssai> ressources;
    if (vraies) ressources.emplace();
    const essai_images::CacheImagesPublie cache;
    ChoixEssai e;
    e.Remplir(QuatreColonnes(), 3, false, 2, 8, true);
    TNorvaneListe* g = e.T().ListeDestination()->Liste();
    auto* colonne = dynamic_cast<TInfoColonneChoixColonne*>(g->ColonneParNumero(g->NumeroParNom(u"2")));
    ASSERT_NE(colonne, nullptr);
    ASSERT_EQ(colonne->NiveauCumul(2, u"B"), 2);
    // The column's place among the displayed ones.
    int32_t rang = 0;
    while (rang < g->ColonnesAffichees().Count() && g->ColonnesAffichees()[rang] != colonne) ++rang;
    const forms::TRect cellule = g->CellRect(rang, g->FixedRows() + 1, false);
    const forms::TRect badge{cellule.Right - cellule.Height(), cellule.Top, cellule.Right, cellule.Bottom};
    const QImage image = forms::qt::Capture(g);
    int rouges = 0, bleus = 0;
    for (int y = badge.Top; y < badge.Bottom; ++y)
      for (int x = badge.Left; x < badge.Right; ++x) {
        const QColor c(image.pixel(x, y));
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++rouges;
        if (c.blue() > c.red() + 60) ++bleus;
      }
    if (!vraies) {
      // Cut to a sixth of the 20 x 20 substitute: a red strip (fitted to the row's pictures) over most
      // of the row's height.
      EXPECT_GE(rouges, badge.Height()) << "le badge rouge a disparu";
    } else {
      EXPECT_GT(bleus, badge.Width() * badge.Height() / 4);
      // The badge's corner is the cell's own colour, as just left of the badge.
      EXPECT_EQ(image.pixel(badge.Left + 1, badge.Top + 2), image.pixel(badge.Left - 3, badge.Top + 2));
    }
  }
}

namespace {

// Runs an action inside the modal loop, from a posted message.
struct ActionModale {
  HWND fenetre = 0;
  std::function<void()> action;
  std::function<bool()> attendu;
  int essais = 0;
  explicit ActionModale(std::function<bool()> condition) : attendu(std::move(condition)) {
    fenetre = forms::AllocateHWnd([this](forms::TMessage& m) {
      if (m.Msg != WM_USER + 64 || !action) return;
      // Until the chooser shows, asked again.
      if (!attendu() && ++essais < 200) {
        forms::PostMessage(fenetre, WM_USER + 64, 0, 0);
        return;
      }
      auto a = std::move(action);
      action = nullptr;
      a();
    });
  }
  ~ActionModale() { forms::DeallocateHWnd(fenetre); }
  ActionModale(const ActionModale&) = delete;
  ActionModale& operator=(const ActionModale&) = delete;
  void Poster(std::function<void()> a) {
    action = std::move(a);
    forms::PostMessage(fenetre, WM_USER + 64, 0, 0);
  }
};

TFicheCPChoixColonne* ChoixAffiche();

TFicheCPChoixColonne* ChoixAffiche() {
  for (int i = 0; i < forms::Screen()->FormCount(); ++i)
    if (auto* f = dynamic_cast<TFicheCPChoixColonne*>(forms::Screen()->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

}  // namespace

TEST(FicheCPChoixColonne, LeBoutonCleDUneListeOuvreLeChoixEtAppliqueLOrdre) {
  essai_police::ChargerPoliceArdelFontEssai();
  InitialiserGrid();
  InitialiserListparts();
  ASSERT_TRUE(GInstanciateurFicheChoixColonne);
  {
    auto* fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 500, 400);
    auto* liste = new TNVSkinListe(fiche);
    liste->SetParent(fiche);
    liste->SetBounds(0, 0, 400, 300);
    for (const char16_t* nom : {u"A", u"B", u"C"})
      liste->Liste()->AjouterColonne(TInfoColonne::CreateTitreLargeur(nom, nom, std::u16string(u"Titre ") + nom, 60,
                                                                      u"", false));
    liste->SetAvecBouton(bCle, true);
    forms::Application()->SetMainForm(fiche);
    fiche->Show();
    Pomper();
    ActionModale modale([] { return ChoixAffiche() != nullptr; });
    bool vu = false;
    modale.Poster([&] {
      TFicheCPChoixColonne* choix = ChoixAffiche();
      ASSERT_NE(choix, nullptr);
      vu = true;
      EXPECT_EQ(Noms(choix->GetColonnesAffichees()), "A B C");
      // A down one row with the arrow, then validated.
      TNorvaneListe* g = choix->Transfert()->ListeDestination()->Liste();
      const forms::TRect r = g->CellRect(0, g->FixedRows(), true);
      essai_forms::Cliquer(g, r.Left + 10, (r.Top + r.Bottom) / 2);
      choix->Transfert()->DeplacerSelection(nullptr, 1);
      EXPECT_EQ(Noms(choix->GetColonnesAffichees()), "B A C");
      essai_forms::Cliquer(choix->BoutonValider(), 5, 5);
    });
    TNVSkinListeBoutonImage* cle = liste->GetBoutonInterne(bCle);
    ASSERT_NE(cle, nullptr);
    essai_forms::Cliquer(cle, cle->Width() / 2, cle->Height() / 2);
    Pomper();
    EXPECT_TRUE(vu);
    const TTableInfoColonne& affichees = liste->Liste()->ColonnesAffichees();
    ASSERT_EQ(affichees.Count(), 3);
    EXPECT_EQ(affichees[0]->Nom, u"B");
    EXPECT_EQ(affichees[1]->Nom, u"A");
    EXPECT_EQ(ChoixAffiche(), nullptr);
    forms::Application()->SetMainForm(nullptr);
    delete fiche;
  }
  FinaliserListparts();
  EXPECT_FALSE(GInstanciateurFicheChoixColonne);
  FinaliserGrid();
}

TEST(FicheCPChoixColonne, CapturesAuxDeuxDensites) {
  // What the console registers for its screens: its resources and the image cache over them.
  essai_listparts::RessourcesProgrammeEssai ressources;
  const RefPtr<IGestionCacheImages> cache = RecenserGestionCacheImages();
  ChoixEssai e;
  std::vector<TypeDescriptifColonne> colonnes = QuatreColonnes();
  colonnes[2].ToujoursVisible = true;
  colonnes.push_back(Colonne(u"E", u"Échéance", false, false));
  colonnes.back().Cachee = true;
  e.Remplir(colonnes, 3, false, 2, 8, true);
  e.fiche->SetActionLargeursParDefaut({});
  // The client width as designed, whatever width the window system gave the sizeable frame.
  e.fiche->SetClientWidth(467);
  Pomper();
  // The form's three bands, each on its own (the sizeable frame's width is the window system's).
  auto photos = [&e](const std::string& densite) {
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.fiche->GroupeDefinitionCumul()),
                                                  "listparts/choix-colonnes-cumuls-" + densite));
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.fiche->Transfert()),
                                                  "listparts/choix-colonnes-listes-" + densite));
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.fiche->PiedDePage()),
                                                  "listparts/choix-colonnes-pied-" + densite));
  };
  photos("96");
  forms::Application()->SetMainForm(e.principale);
  e.fiche->ScaleForPPI(144);
  // The deferred resize runs, then everything paints again at the new density.
  essai_forms::Avancer(200);
  e.fiche->Disposer();
  e.fiche->Invalidate();
  Pomper();
  essai_forms::Avancer(200);
  photos("144");
  forms::Application()->SetMainForm(nullptr);
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
}

namespace {

// A panel attached to the chooser that follows the choice.
class TPanneauSuiviEssai : public TAvecInterfaces<TObjetInterfacable, IDecorateurChoixColonne> {
  NV_CLASSE(TPanneauSuiviEssai, TObjetInterfacable);

 public:
  explicit TPanneauSuiviEssai(bool ANotification) : TAvecInterfaces(true), notification(ANotification) {
    panneau = new forms::TPanel(nullptr);
    panneau->SetAlign(forms::alBottom);
    panneau->SetHeight(30);
  }
  ~TPanneauSuiviEssai() override { delete panneau; }
  forms::TControl* GetControle() override { return panneau; }
  bool AvecNotification() override { return notification; }
  void NotifierChoix(const std::vector<String>& ANoms, int32_t ANombreCumuls) override {
    choix.push_back(Noms(ANoms) + " /" + std::to_string(ANombreCumuls));
  }
  forms::TPanel* panneau = nullptr;
  bool notification;
  std::vector<std::string> choix;
};

}  // namespace

TEST(FicheCPChoixColonne, UneColonneDeCumulNeSortQueSiLaSuivanteReprendLeNiveau) {
  struct Cas {
    const char* nom;
    bool cSigma;     // C is cumulable
    int ligne;       // the shown row hidden with "<<"
    const char* affichees;
  };
  const Cas cas[] = {
      // A groups with B; after B comes C without sigma: nothing refills the levels, A stays.
      {"A groupe, C sans sigma", false, 1, "A B C"},
      // C has a sigma and is not grouping: it takes A's level, A goes.
      {"A groupe, C avec sigma", true, 1, "B C"},
      // A column outside the levels always goes.
      {"C hors des niveaux", false, 3, "A B"},
  };
  for (const Cas& c : cas) {
    ChoixEssai e;
    std::vector<TypeDescriptifColonne> colonnes = QuatreColonnes();
    colonnes[2].Cumulable = c.cSigma;
    e.Remplir(colonnes, 3, false, 2, 8);
    ASSERT_EQ(Noms(e.fiche->GetColonnesCumulees()), "A B") << c.nom;
    e.ClicLigne(Destination, c.ligne);
    ChoixEssai::Clic(e.T().BoutonSelectionVersOrigine());
    EXPECT_EQ(Noms(e.fiche->GetColonnesAffichees()), c.affichees) << c.nom;
  }
  // An always-visible column never goes to the hidden list.
  ChoixEssai e;
  std::vector<TypeDescriptifColonne> colonnes = QuatreColonnes();
  colonnes[2].ToujoursVisible = true;
  e.Remplir(colonnes, 3, true, 0, 8);
  e.ClicLigne(Destination, 3);
  ChoixEssai::Clic(e.T().BoutonSelectionVersOrigine());
  EXPECT_EQ(Noms(e.fiche->GetColonnesAffichees()), "A B C");
}

TEST(FicheCPChoixColonne, LaRegleDesDeplacements) {
  struct Cas {
    const char* nom;
    bool zero, fixeB, flags;
    int ligne, de, vers;
    bool accepte;
  };
  const Cas cas[] = {
      // C without sigma over B, a grouping column, when 0 levels are refused: no.
      {"C sur B, zero refuse", false, false, false, 3, 3, 2, false},
      {"C sur B, zero permis", true, false, false, 3, 3, 2, true},
      // A grouping column beyond the levels: only when a cumulable column comes after them.
      {"A au rang 3, C sans sigma ensuite", false, false, false, 1, 1, 3, false},
      {"B et A echanges", false, false, false, 1, 1, 2, true},
      // A fixed column neither moves nor is passed over.
      {"A sur B fixe", true, true, false, 1, 1, 2, false},
      {"B fixe deplacee", true, true, false, 2, 2, 1, false},
      // Past either end: no.
      {"A avant le debut", true, false, false, 1, 1, 0, false},
      // In the mode by flags any move is accepted.
      {"drapeaux: A au rang 3", false, true, true, 1, 1, 3, true},
  };
  for (const Cas& c : cas) {
    ChoixEssai e;
    std::vector<TypeDescriptifColonne> colonnes = QuatreColonnes();
    colonnes[1].Fixe = c.fixeB;
    e.fiche->SetModeCumulees(c.flags);
    e.Remplir(colonnes, 3, c.zero, 2, 8);
    e.ClicLigne(Destination, c.ligne);
    EXPECT_EQ(e.fiche->AccepterDeplacement(c.de, c.vers), c.accepte) << c.nom;
  }
}

TEST(FicheCPChoixColonne, EnModeParDrapeauxLesColonnesDeCumulSontLesMarquees) {
  ChoixEssai e;
  std::vector<TypeDescriptifColonne> colonnes = QuatreColonnes();
  // D shown and flagged: it groups first although B comes before it; then the next shown cumulable.
  colonnes[3].Visible = true;
  colonnes[3].Cumulee = true;
  e.fiche->SetModeCumulees(true);
  e.Remplir(colonnes, 3, true, 2, 8);
  EXPECT_TRUE(e.fiche->GetModeCumulees());
  EXPECT_EQ(Noms(e.fiche->GetColonnesCumulees()), "D A");
  // Three levels need three shown cumulable columns anywhere in the order: A, B and D.
  EXPECT_TRUE(e.fiche->PeutCumuler(3));
  EXPECT_FALSE(e.fiche->PeutCumuler(4));
}

TEST(FicheCPChoixColonne, LesSouscolonnesSeChoisissentSousLeurSurcolonne) {
  ChoixEssai e;
  TypeDescriptifColonne a = Colonne(u"A", u"Agence", true, false);
  TypeDescriptifColonne hT = Colonne(u"HT", u"Hors taxes", true, true);
  hT.IndexSurcolonne = 1;
  TypeDescriptifColonne ttc = Colonne(u"TTC", u"Toutes taxes", true, false);
  ttc.IndexSurcolonne = 1;
  TypeDescriptifColonne c = Colonne(u"C", u"Commentaire", true, false);
  e.fiche->SetAvecSurcolonnes(true);
  e.Remplir({a, hT, ttc, c}, 0, true, 0, 0);
  // One row for the super-column, in place of its first sub-column.
  EXPECT_EQ(Noms(e.fiche->GetColonnesAffichees()), "A Surcol_1 C");
  const TDescriptifsParNom& d = e.fiche->GetDescriptifsParNom();
  ASSERT_TRUE(d.contains(u"Surcol_1"));
  EXPECT_EQ(d.at(u"Surcol_1").Souscolonnes.size(), 2u);
  // Read back, the super-column gives its sub-columns, ranked one after the other.
  std::vector<TypeDescriptifColonne> r = e.fiche->GetDescriptifs();
  std::vector<String> noms;
  for (const auto& x : r) noms.push_back(x.Nom + u":" + Format(u"%d", {x.Rang}) + (x.Visible ? u"+" : u"-"));
  EXPECT_EQ(Noms(noms), "A:1+ HT:2+ TTC:3+ C:4+");
  // Hidden, both sub-columns are hidden.
  e.ClicLigne(Destination, 2);
  ChoixEssai::Clic(e.T().BoutonSelectionVersOrigine());
  r = e.fiche->GetDescriptifs();
  noms.clear();
  for (const auto& x : r) noms.push_back(x.Nom + (x.Visible ? u"+" : u"-"));
  EXPECT_EQ(Noms(noms), "A+ HT- TTC- C+");
}

TEST(FicheCPChoixColonne, LePanneauAttacheSuitLeChoixEtSeDetache) {
  ChoixEssai e;
  RefPtr<TPanneauSuiviEssai> panneau = New<TPanneauSuiviEssai>(true);
  e.fiche->SetDecorateur(panneau.get());
  EXPECT_EQ(panneau->panneau->Parent(), e.fiche);
  e.Remplir(QuatreColonnes(), 3, true, 0, 8);
  ASSERT_FALSE(panneau->choix.empty());
  EXPECT_EQ(panneau->choix.back(), "A B C /0");
  // The panel stands between the lists and the footer.
  EXPECT_LE(panneau->panneau->Top() + panneau->panneau->Height(), e.fiche->PiedDePage()->Top());
  e.ClicLigne(Destination, 2);
  ChoixEssai::Clic(e.T().BoutonSelectionVersOrigine());
  EXPECT_EQ(panneau->choix.back(), "A C /0");
  const size_t avant = panneau->choix.size();
  e.fiche->RetirerDecorateur();
  EXPECT_EQ(panneau->panneau->Parent(), nullptr);
  e.ClicLigne(Destination, 2);
  ChoixEssai::Clic(e.T().BoutonSelectionVersOrigine());
  EXPECT_EQ(panneau->choix.size(), avant);
  // A panel that does not follow the choice is only shown.
  ChoixEssai f;
  RefPtr<TPanneauSuiviEssai> muet = New<TPanneauSuiviEssai>(false);
  f.fiche->SetDecorateur(muet.get());
  f.Remplir(QuatreColonnes(), 3, true, 0, 8);
  EXPECT_TRUE(muet->choix.empty());
  f.fiche->RetirerDecorateur();
}

TEST(FicheCPChoixColonne, LeTitreDuGlisserEncodeLeLibelleDansSonHtml) {
  ChoixEssai e;
  std::vector<TypeDescriptifColonne> colonnes = QuatreColonnes();
  // A glyph makes the title HTML: the label, data, is encoded in it.
  colonnes[0].LibelleLong = u"Prix < 10 & \"taxes\"";
  colonnes[0].InfoArdelFont = TypeInfoChar::CreateBasic(0xF059, 0, efsNormal, rGrand);
  // Without picture the title is the plain label, as it is.
  colonnes[1].LibelleLong = u"Bureau <b>";
  e.Remplir(colonnes, 3, false, 0, 8);
  TNVSkinListe* d = e.T().ListeDestination();
  const String html = d->OnDragTitle(d, 0, d->Liste()->FixedRows());
  EXPECT_NE(html.find(u"Prix &lt; 10 &amp; &quot;taxes&quot;"), String::npos) << std::string(html.begin(), html.end());
  EXPECT_EQ(html.find(u"Prix <"), String::npos);
  EXPECT_EQ(d->OnDragTitle(d, 0, d->Liste()->FixedRows() + 1), u"Bureau <b>");
}

TEST(FicheCPChoixColonne, LeSigmaDeLExplicationEtLesBadgesSuiventLaDensiteDuChoix) {
  essai_listparts::RessourcesProgrammeEssai ressources;
  const RefPtr<IGestionCacheImages> cache = RecenserGestionCacheImages();
  ChoixEssai e;
  e.Remplir(QuatreColonnes(), 3, false, 2, 8);
  forms::Application()->SetMainForm(e.principale);
  // The rectangle the explanation's picture was drawn in.
  auto sigma = [&e]() -> forms::TRect {
    forms::qt::Capture(e.fiche->ExplicationCumuls());
    for (THtmlContent* n : e.fiche->ExplicationCumuls()->Document().FlatChildNodes)
      if (auto* i = dynamic_cast<THtmlInLine*>(n); i && (i->FImage || i->FPng) && !i->FRects.empty())
        return i->FRects[0];
    return {};
  };
  // A badge of the destination's long titles.
  auto badge = [&e]() -> forms::TGraphic* {
    const TTableInfoColonne& cols = e.T().ListeDestination()->Liste()->ColonnesAffichees();
    for (int32_t i = 0; i < cols.Count(); ++i)
      if (auto* c = dynamic_cast<TInfoColonneChoixColonne*>(cols[i])) return c->ImageNiveau(1);
    return nullptr;
  };
  auto densite = [&e](forms::TWinControl* f, int ppi) {
    f->ScaleForPPI(ppi);
    essai_forms::Avancer(200);
    e.fiche->Disposer();
    e.fiche->Invalidate();
    Pomper();
  };
  struct Cas {
    forms::TWinControl* fiche;
    int ppi;
    int cote;  // of the sum sign and of a badge, in pixels
  };
  // Both at 96; the chooser alone at 144 (the main window stays at 96); both at 144.
  for (const Cas& c : {Cas{nullptr, 96, 16}, Cas{e.fiche, 144, 24}, Cas{e.principale, 144, 24}}) {
    SCOPED_TRACE(c.ppi);
    if (c.fiche) densite(c.fiche, c.ppi);
    const forms::TRect r = sigma();
    EXPECT_EQ(r.Width(), c.cote);
    EXPECT_EQ(r.Height(), c.cote);
    forms::TGraphic* b = badge();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), c.cote);
    EXPECT_EQ(b->Height(), c.cote);
  }
  forms::Application()->SetMainForm(nullptr);
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
}
