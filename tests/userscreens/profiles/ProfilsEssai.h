// What the usage-profiles tests share: a user base of the console with the
// controller's group service served in this process through the real proxies
// and frames (AppelDirectEssai.h), which writes a profile's rights into the
// console's copy as the controller's modification command would (or refuses,
// when told to); the functional-rights manager over that base; profiles and
// assignments made in the copy; and the rights tree in a selection list on an
// offscreen form, with pictures drawn for its three icons.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "application/information/ImplInformationApplication.h"
#include "database/InitialisationDatabase.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "selection/list/ListeSelec.h"
#include "serialisation/Serialisation.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/userbase/ControleurUTIEssai.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/management/DroitsFonctionnels.h"
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/profiles/ContenuAutorisationUtilisateur.h"

namespace essai_profils {

// The controller's group service: a change of rights reaches the console's copy.
class TServiceGroupesProfilsEssai : public nvtest::TServiceGroupeUtilisateursEssai {
 public:
  using TServiceGroupeUtilisateursEssai::TServiceGroupeUtilisateursEssai;
  void ModifierDroits(uint32_t ANumero, TypeGenreClientMetier AGenre, const TBytes& ADroits) override {
    TServiceGroupeUtilisateursEssai::ModifierDroits(ANumero, AGenre, ADroits);
    TypeGroupeUtilisateurs g = Base->Groupes()->GetArticle(ANumero);
    g.Droits[AGenre] = std::vector<uint8_t>(ADroits.begin(), ADroits.end());
    Base->Groupes()->ModifierArticle(ANumero, g);
  }
};

struct TControleurProfilsEssai {
  TControleurProfilsEssai()
      : Invocateur(New<nvtest::TInvocateurDirectEssai>(&Serveur)),
        Fournisseur(New<nvtest::TFournisseurServicesUTIEssai>()),
        Groupes(New<TServiceGroupesProfilsEssai>(&Serveur, &Etat)) {
    nvtest::ProxyDirect<IServiceGroupeUtilisateurs>(Fournisseur->Clients, Invocateur);
  }
  void Brancher(TBaseXiUTI* ABase) {
    Etat.Base = ABase;
    TSetupBaseXi::AffecterFournisseurServices(*ABase, RefPtr<IFournisseurServicesBase>(Fournisseur.get()), 0);
  }
  size_t NbEcritures() const {
    size_t n = 0;
    for (const std::string& s : Etat.Journal) n += s.rfind("ModifierDroits:", 0) == 0;
    return n;
  }

  nvtest::TControleurUTIEssaiEtat Etat;
  TListeProxiesServicesInvocables Serveur;
  RefPtr<nvtest::TInvocateurDirectEssai> Invocateur;
  RefPtr<nvtest::TFournisseurServicesUTIEssai> Fournisseur;
  RefPtr<TServiceGroupesProfilsEssai> Groupes;
};

inline TypeDroitsFonctionnels DroitsDe(std::initializer_list<int32_t> ADrapeaux) {
  TypeDroitsFonctionnels d{};
  for (int32_t f : ADrapeaux) d[static_cast<size_t>(f)] = true;
  return d;
}

// The console's base, its controller and the rights manager over it.
struct TBaseProfilsEssai {
  TBaseProfilsEssai() {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
    Gestion->CreerBase();
    Controleur.Brancher(Base());
    Droits = New<TGestionDroitsFonctionnelsAdmin>(Gestion.Gestion);
    TypeServeurDonnees s = Base()->ServeursDonnees()->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NomSysteme = u"SRV1";
    ServeurDonnees = Base()->ServeursDonnees()->CreerArticle(s);
  }
  TBaseXiUTI* Base() { return Gestion->GetBase(); }

  uint32_t Profil(const String& ANom, TypeGenreAutorisation AGenre, const TypeDroitsFonctionnels& ADroits) {
    TypeGroupeUtilisateurs g = Base()->Groupes()->ArticleVide();
    g.Nom = ANom;
    g.Autorisations = AGenre;
    g.Droits[GCM_Ostra] = EnsembleDroitsEnOctets(DroitsFonctionnelsEnEnsemble(ADroits).Octets);
    return Base()->Groupes()->CreerArticle(g);
  }
  // A user assigned to the profile on the data server.
  void Affecter(uint32_t AProfil) {
    TypeUtilisateur u = Base()->Utilisateurs()->ArticleVide();
    u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"affecte" + IntToStr(static_cast<int64_t>(AProfil)));
    u.Nom = u"Affecté";
    const uint32_t utilisateur = Base()->Utilisateurs()->CreerArticle(u);
    TypeAffectationUtilisateur a = Base()->Affectations()->ArticleVide();
    a.NumeroServeurDonnees = ServeurDonnees;
    a.NumeroUtilisateur = utilisateur;
    a.NumeroGroupeUtilisateurs = AProfil;
    Base()->Affectations()->CreerArticle(a);
  }
  TypeDroitsFonctionnels Lire(uint32_t AProfil) {
    TypeDroitsFonctionnels d{};
    Droits->GetDroitsGroupe(d, AProfil);
    return d;
  }
  bool A(uint32_t AProfil, int32_t ADrapeau) { return Lire(AProfil)[static_cast<size_t>(ADrapeau)]; }

  nvtest::TGestionBaseEssai Gestion;
  TControleurProfilsEssai Controleur;
  RefPtr<TGestionDroitsFonctionnelsAdmin> Droits;
  uint32_t ServeurDonnees = 0;
};

// A square picture of one colour, standing for one of the tree's icons.
inline std::unique_ptr<forms::TBitmap> ImageEssai(forms::TColor ACouleur, int ATaille = 16) {
  auto b = std::make_unique<forms::TBitmap>();
  b->SetPixelFormat(forms::pf24bit);
  b->SetSize(ATaille, ATaille);
  b->Canvas().Brush().Color = ACouleur;
  b->Canvas().FillRect(forms::TRect{0, 0, ATaille, ATaille});
  return b;
}

// The rights tree on a shown form.
struct TArbreDroitsEssai {
  TArbreDroitsEssai(TBaseProfilsEssai& ABase, TypePaysDistribution APays = FRANCE,
                    TypeGenreApplicationNorvane AGenreApplication = GANV_AdminServiceWeb, bool ASuper = false)
      : Base(ABase),
        Infos(ImageEssai(0xC08040)),
        Attention(ImageEssai(0x00C0FF)),
        AccesWeb(ImageEssai(0x40A040)) {
    InitialiserGrid();
    essai_police::ChargerPoliceArdelFontEssai();
    Contenu = new TContenuAutorisationUtilisateur(
        New<TInformationApplication>(u"CONSOLE", PNV_TS, AGenreApplication, TypeVersion::Create({2026, 0, 1, 0}),
                                     win64, APays, sedAucune),
        ASuper);
    Contenu->DefinirImages(Infos.get(), Attention.get(), AccesWeb.get());
    Fiche = new forms::TForm(nullptr);
    Fiche->SetBounds(100, 100, 560, 400);
    Liste = new TListeSelec(Fiche, nullptr);
    Liste->SetParent(Fiche);
    Liste->SetAlign(forms::alClient);
    Liste->DefinirLignesTitre({0});
    Liste->DefinirColonnes({0}, {-500});
    Fiche->Show();
    essai_forms::Pomper();
  }
  ~TArbreDroitsEssai() {
    if (forms::Application()->MainForm() == Fiche) forms::Application()->SetMainForm(nullptr);
    delete Fiche;
    delete Contenu;
    FinaliserGrid();
  }
  TArbreDroitsEssai(const TArbreDroitsEssai&) = delete;
  TArbreDroitsEssai& operator=(const TArbreDroitsEssai&) = delete;

  // The screen's set-up: the profiles, the kind of the first and the category position, then the fill.
  void Montrer(const std::vector<uint32_t>& AProfils, int32_t APosition, bool ASuper = false) {
    Contenu->DefinirProfils(RefPtr<IGestionBaseUtilisateurs>(Base.Gestion.Gestion.get()),
                            RefPtr<IGestionDroitsFonctionnelsAdmin>(Base.Droits.get()), AProfils, ASuper);
    // The kind of the first profile, as the screen gives it (Modifiant for a profile the base no longer has).
    TypeGenreAutorisation genre = GA_Modif;
    if (!AProfils.empty()) {
      const uint32_t premier = *std::min_element(AProfils.begin(), AProfils.end());
      if (Base.Base()->Groupes()->Existe(premier)) genre = Base.Base()->Groupes()->GetArticle(premier).Autorisations;
    }
    if (genre == GA_Admin)
      Contenu->DefinirCategorieAdministrateur(APosition);
    else if (genre == GA_Modif)
      Contenu->DefinirCategorieModifiant(APosition);
    else
      Contenu->DefinirCategorieConsultant(APosition);
    if (!Lie) {
      ASSERT_TRUE(Liste->Initialiser(Contenu, TypeOptionsListeSelec{cSelecAvecCheck}));
      Lie = true;
    } else {
      Liste->Actualiser(false);
    }
    essai_forms::Pomper();
  }
  TNorvaneListe& Grille() { return *Liste->Grille(); }
  // The list row of the right or title of that ordinal; -1 when not shown.
  int32_t Ligne(uint32_t AOrdinal, bool ATitre = false) {
    for (int32_t i = 0; i < Liste->NbLignes(); ++i) {
      TypeContenuLigne l{};
      if (!Contenu->TryGetContenuDeLigne(i, l)) continue;
      if (l.NumeroRef == AOrdinal && (l.GenreLigne == kGenreLigneTitreDroits) == ATitre) return i;
    }
    return -1;
  }
  TypeContenuLigne ContenuLigne(uint32_t AOrdinal, bool ATitre = false) {
    TypeContenuLigne l{};
    const int32_t i = Ligne(AOrdinal, ATitre);
    if (i >= 0) Contenu->TryGetContenuDeLigne(i, l);
    return l;
  }
  // The state the row's box shows (a title's summary of its rights counts as the state).
  TypeEtatCoche Etat(uint32_t AOrdinal, bool ATitre = false) {
    const TypeEtatCoche e = Liste->GetEtatCocheCourant(Ligne(AOrdinal, ATitre));
    return e == cEtatPseudoCoche ? cEtatCoche : e == cEtatPseudoMixte ? cEtatMixte : e;
  }
  forms::TRect Cellule(int32_t ALigne, int32_t AColonne) {
    return Grille().CellRect(Liste->ColonneContenuVersColonneListe(AColonne),
                             Liste->LigneContenuVersLigneListe(ALigne), true);
  }
  // A click on the row's check box.
  void Cocher(uint32_t AOrdinal, bool ATitre = false) {
    const int32_t ligne = Ligne(AOrdinal, ATitre);
    ASSERT_GE(ligne, 0) << AOrdinal;
    const forms::TRect r = Cellule(ligne, -1);
    essai_forms::Cliquer(&Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // The captions of the rows, in order.
  std::vector<std::u16string> Libelles() {
    std::vector<std::u16string> r;
    for (int32_t i = 0; i < Liste->NbLignes(); ++i) r.emplace_back(Contenu->GetTexteCellule(Liste, 0, i));
    return r;
  }

  TBaseProfilsEssai& Base;
  std::unique_ptr<forms::TBitmap> Infos, Attention, AccesWeb;
  TContenuAutorisationUtilisateur* Contenu = nullptr;
  forms::TForm* Fiche = nullptr;
  TListeSelec* Liste = nullptr;
  bool Lie = false;
};

}  // namespace essai_profils
