#include "userscreens/users/FicheListeUtilisateurs.h"

#include "application/information/ImplInformationApplication.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "grid/columns/PersistanceColonnes.h"
#include "platform/core/Format.h"
#include "platform/forms/Menus.h"
#include "selection/list/ListeSelec.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/vocabulary/Type_ColonneUtilisateurs.h"
#include "userscreens/users/FicheTSUtilisateurs.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

using namespace forms;

namespace {

// The commands of the context menu (the items' tags).
enum TypeCommandeListeUtilisateurs : int32_t {
  clu_Aucune = 0,
  clu_CodePostal,
  clu_ToutesFamilles,
  clu_Ville,
  clu_Region,
  clu_Pays,
  clu_Statut,
  clu_SaisirMotDePasse,
  clu_IndicatifFixe,
  clu_IndicatifPortable,
  clu_ReinitialiserMotDePasse,
  clu_ForcerChangement,
  clu_NouveauPIN,
  clu_EffacerCAS,
  clu_EffacerWsFed,
  clu_EffacerSaml,
  clu_Supprimer,
};

// A family's item: its number above this tag (commands stay below it).
constexpr intptr_t kTagFamille = 1000;

bool EstColonneMasqueeAuDepart(int32_t AColonne) {
  return (AColonne >= ColUtilisateurIndicatifTelFixe && AColonne <= ColUtilisateurTelPortable) ||
         AColonne >= ColUtilisateurAdresse1;
}

}  // namespace

TFicheListeUtilisateurs::TFicheListeUtilisateurs(TComponent* AOwner, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                 RefPtr<IGestionParamsAffListeUtilisateurs> AParametres,
                                                 uint32_t ANumeroServeurDonnees, IPersistanceColonnes* AColonnes)
    : TComposantAvecInterfaces(AOwner),
      FGestionBase(std::move(AGestionBase)),
      FParametres(std::move(AParametres)),
      FNumeroServeurDonnees(ANumeroServeurDonnees),
      FColonnes(AColonnes) {
  TryGetInformationApplication(FInformationApplication);
  SetBounds(0, 0, 760, 480);
  PanelTitre = new TNVPanelTitre(this);
  PanelTitre->SetParent(this);
  PanelTitre->SetAlign(alTop);
  PanelTitre->SetCaption(LoadResString(EcrListeUtilisateurs_RS_DuReseau));
  PanelListe = new TNVSkinPanel(this);
  PanelListe->SetParent(this);
  PanelListe->SetAlign(alClient);
  FListe = TListeSelec::CreateEcran(this, nullptr);
  FListe->SetParent(PanelListe);
  FListe->SetAlign(alClient);
  CreerListeUtilisateurs();
}

TFicheListeUtilisateurs::~TFicheListeUtilisateurs() {
  // The list goes with the frame; the content must not outlive its binding.
  if (FListe) FListe->DetacherContenu();
}

std::vector<uint32_t> TFicheListeUtilisateurs::FamillesUtilisateurs() const {
  TBaseXiUTI* base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  if (!base || !base->Familles()) return {};
  return base->Familles()->ListerFamillesDuGenre(GFBU_Utilisateur);
}

void TFicheListeUtilisateurs::CreerListeUtilisateurs() {
  auto* table = new TTableAffUtilisateur(FGestionBase, FParametres, ColUtilisateurIdentifiantConnexion);
  FContenu = std::make_unique<TContenuAffUtilisateur>(table, FGestionBase, FInformationApplication,
                                                      FNumeroServeurDonnees, [this] { ActualiserListe(); });
  table->InitialiserFamilles();
  table->Configurer(table->AffichageParCumul(), table->NumeroFamilleCumul(), table->NumeroFamilleCourante());
  FListe->DefinirLignesTitre({1.0});
  FListe->SetColonnesTri(ColUtilisateurIdentifiantConnexion, -1);
  DefinirColonnesListe();
  if (FColonnes)
    FListe->SetPersistanceColonnes(FColonnes, true, LoadResString(SListeUtiPersonnaliserColonnes), false);
  FListe->SetProcMenuContextuel([this](TPopupMenu* AMenu, TListeSelec* AListe, const std::vector<int32_t>& ALignes) {
    SurMenuPopupListe(AMenu, AListe, ALignes);
  });
  FListe->Initialiser(FContenu.get(),
                      TypeOptionsListeSelec{cSelecAvecMultiSelection, cSelecAvecLigneNouveau, cSelecEditableDoubleClic,
                                            cSelecSupprAvecInfoFantome, cSelecItererCreation, cSansAjusterLargeurAuto,
                                            cSelecAvecColonnesManuelles, cSelecParseurSurColonneDeTri});
  if (FColonnes) FListe->ChargerColonnes();
  MettreAJourTitre();
}

void TFicheListeUtilisateurs::DefinirColonnesListe() {
  std::vector<int32_t> colonnes, largeurs, masquees, editables;
  for (int32_t c = 0; c < kPremiereColonneFamille; ++c) {
    colonnes.push_back(c);
    largeurs.push_back(-LargeurParDefautColonneUtilisateurs(static_cast<TypeColonneUtilisateurs>(c)));
    if (EstColonneMasqueeAuDepart(c)) masquees.push_back(c);
    if (c != ColUtilisateurIdentLDAP) editables.push_back(c);
  }
  FFamilles = FamillesUtilisateurs();
  TTableAffUtilisateur* table = FContenu->Table();
  table->NumeroFamilleColonne().Clear();
  for (size_t k = 0; k < FFamilles.size(); ++k) {
    const int32_t colonne = kPremiereColonneFamille + static_cast<int32_t>(k);
    colonnes.push_back(colonne);
    largeurs.push_back(-200);
    masquees.push_back(colonne);
    editables.push_back(colonne);
    table->NumeroFamilleColonne().AddOrSetValue(static_cast<uint32_t>(colonne), FFamilles[k]);
  }
  FListe->DefinirColonnes(colonnes, largeurs, masquees);
  FListe->DefinirColonnesEditables(
      editables, {ColUtilisateurIdentifiantConnexion, ColUtilisateurNom, ColUtilisateurPrenom});
  FListe->SetColonnesToujoursVisibles({ColUtilisateurIdentifiantConnexion, ColUtilisateurNom, ColUtilisateurPrenom});
}

void TFicheListeUtilisateurs::MettreAJourTitre() {
  const bool cumul = FContenu && FContenu->Table()->AffichageParCumul();
  PanelTitre->SetCaption(
      LoadResString(cumul ? EcrListeUtilisateurs_RS_TitreOrdonneesPar : EcrListeUtilisateurs_RS_DuReseau));
}

void TFicheListeUtilisateurs::Actualiser() {
  if (FContenu && !FContenu->EditionEnCours()) ActualiserListe();
}

void TFicheListeUtilisateurs::ActualiserListe() {
  if (!FContenu) return;
  TTableAffUtilisateur* table = FContenu->Table();
  // The family columns follow the families of kind users; the user's layout survives.
  if (FamillesUtilisateurs() != FFamilles) {
    if (FColonnes) FListe->SauverColonnes();
    DefinirColonnesListe();
    if (FColonnes) FListe->ChargerColonnes();
  }
  table->Configurer(table->AffichageParCumul(), table->NumeroFamilleCumul(), table->NumeroFamilleCourante());
  MettreAJourTitre();
  table->MajVisibilitesEtTri();
  FListe->Actualiser(true);
}

TMenuItem* TFicheListeUtilisateurs::AjouterItem(TMenuItem* AParent, const String& ACaption, intptr_t ACommande) {
  auto* item = new TMenuItem(AParent->Owner());
  item->SetCaption(ACaption);
  item->SetTag(ACommande);
  if (ACommande != clu_Aucune) item->OnClick = TNotifyEvent(this, &TFicheListeUtilisateurs::MenuClick);
  AParent->Add(item);
  return item;
}

void TFicheListeUtilisateurs::SurMenuPopupListe(TPopupMenu* AMenu, TListeSelec*, const std::vector<int32_t>&) {
  if (!AMenu) return;
  AMenu->Items()->Clear();
  TMenuItem* modifier = AjouterItem(AMenu->Items(), LoadResString(SMenuUtiModifier), clu_Aucune);
  TMenuItem* familles = AjouterItem(modifier, LoadResString(SMenuUtiFamilles), clu_Aucune);
  AjouterItem(familles, LoadResString(SMenuUtiToutesFamilles), clu_ToutesFamilles);
  TBaseXiUTI* base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  if (base && base->Familles()) {
    for (uint32_t numero : FamillesUtilisateurs()) {
      TypeFamilleBU famille{};
      if (base->Familles()->TryGetArticle(numero, famille))
        AjouterItem(familles, famille.Nom, kTagFamille + static_cast<intptr_t>(numero));
    }
  }
  AjouterItem(modifier, LoadResString(SMenuUtiCodePostal), clu_CodePostal);
  AjouterItem(modifier, LoadResString(SMenuUtiVille), clu_Ville);
  AjouterItem(modifier, LoadResString(SMenuUtiRegion), clu_Region);
  AjouterItem(modifier, LoadResString(SMenuUtiPays), clu_Pays);
  TMenuItem* indicatif = AjouterItem(modifier, LoadResString(SMenuUtiIndicatif), clu_Aucune);
  AjouterItem(indicatif, LoadResString(SMenuUtiFixe), clu_IndicatifFixe);
  AjouterItem(indicatif, LoadResString(SMenuUtiPortable), clu_IndicatifPortable);
  AjouterItem(modifier, LoadResString(SMenuUtiStatut) + u"...", clu_Statut);
  const bool motDePasse = MotDePasseEditableDansLaSelection();
  AjouterItem(modifier, LoadResString(SMenuUtiReinitialiserMdp) + u"...", clu_ReinitialiserMotDePasse)
      ->SetEnabled(motDePasse);
  AjouterItem(modifier, LoadResString(SMenuUtiMotDePasse) + u"...", clu_SaisirMotDePasse)->SetEnabled(motDePasse);
  const bool monoposte = FInformationApplication && FInformationApplication->GetGenreApplication() == GANV_Monoposte;
  if (!monoposte) {
    AjouterItem(modifier, LoadResString(SMenuUtiForcerChangement), clu_ForcerChangement)
        ->SetEnabled(FContenu->PeutForcerChangementMotDePasse(FListe));
    AjouterItem(modifier, LoadResString(SMenuUtiNouveauPIN), clu_NouveauPIN);
  }
  AjouterItem(modifier, LoadResString(SMenuUtiEffacerCAS), clu_EffacerCAS);
  AjouterItem(modifier, LoadResString(SMenuUtiEffacerWsFed), clu_EffacerWsFed);
  AjouterItem(modifier, LoadResString(SMenuUtiEffacerSaml), clu_EffacerSaml);
  AjouterItem(AMenu->Items(), LoadResString(SMenuUtiSupprimer), clu_Supprimer);
}

void TFicheListeUtilisateurs::MenuClick(TObject* ASender) {
  auto* item = dynamic_cast<TMenuItem*>(ASender);
  if (!item || !FContenu) return;
  bool rafraichir = false;
  const intptr_t tag = item->Tag();
  if (tag > kTagFamille) {
    FContenu->ModifierFamille(FListe, static_cast<uint32_t>(tag - kTagFamille));
    ActualiserListe();
    return;
  }
  switch (tag) {
    case clu_ToutesFamilles:
      FContenu->ModifierFamille(FListe, 0);
      ActualiserListe();
      return;
    case clu_CodePostal: FContenu->ModifierCodePostal(FListe); break;
    case clu_Ville: FContenu->ModifierVille(FListe); break;
    case clu_Region: FContenu->ModifierRegion(FListe); break;
    case clu_Pays: FContenu->ModifierPays(FListe); break;
    case clu_Statut: rafraichir = FContenu->ModifierStatut(FListe); break;
    case clu_SaisirMotDePasse: rafraichir = FContenu->SaisirMotDePasse(FListe); break;
    case clu_IndicatifFixe: FContenu->ModifierIndicatifTelFixe(FListe); break;
    case clu_IndicatifPortable: FContenu->ModifierIndicatifTelPortable(FListe); break;
    case clu_ReinitialiserMotDePasse: rafraichir = FContenu->ReinitialiserMotDePasse(FListe); break;
    case clu_ForcerChangement: rafraichir = FContenu->ForcerChangementMotDePasse(FListe); break;
    case clu_NouveauPIN: rafraichir = FContenu->GenererNouveauPIN(FListe); break;
    case clu_EffacerCAS: rafraichir = FContenu->EffacerIdentifiantsCAS(FListe) || true; break;
    case clu_EffacerWsFed: rafraichir = FContenu->EffacerIdentifiantsWsFed(FListe) || true; break;
    case clu_EffacerSaml: rafraichir = FContenu->EffacerIdentifiantsSaml(FListe) || true; break;
    case clu_Supprimer: rafraichir = FContenu->Supprimer(FListe, FListe->GetLignesCocheesCourantes()); break;
    default: break;
  }
  if (rafraichir) FListe->Actualiser(true);
}

bool TFicheListeUtilisateurs::MotDePasseEditableDansLaSelection() {
  for (int32_t ligne : FListe->GetLignesSelectionnees())
    if (FListe->EstCelluleEditable(ColUtilisateurMotDePasse, ligne)) return true;
  return false;
}

void EnregistrerPageListeUtilisateurs() {
  EnregistrerFabriquePageUtilisateurs(kPageListeUtilisateurs,
                                      [](TComponent* AOwner, const TypeContextePageUtilisateurs& c) -> TControl* {
                                        return new TFicheListeUtilisateurs(
                                            AOwner, RefPtr<IGestionBaseUtilisateurs>(c.GestionBase),
                                            RefPtr<IGestionParamsAffListeUtilisateurs>(c.ParametresAffichage),
                                            c.NumeroServeurDonnees, c.Colonnes);
                                      });
}
