// The first page of the users tab: the users of the controller's user base
// in a selection list over the users display table and content, its title
// band, its column layout (the 25 user columns, then one hidden column per
// family of kind users, rebuilt when the families change, the user's
// layout saved and applied around it) and the context menu of the
// selection with its bulk edits.
//
// Left out here: the family-cumul mode's combo and button, the import
// buttons and the recovery from a previous version (nothing provides them).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "controls/panels/NVFrame.h"
#include "platform/core/ResString.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userscreens/users/I_GestionParamsAffListeUtilisateurs.h"

struct IPersistanceColonnes;
class TListeSelec;
class TNVPanelTitre;
class TNVSkinPanel;
class TContenuAffUtilisateur;
class TMenuItem;
namespace forms {
class TPopupMenu;
}  // namespace forms

NV_RESOURCESTRING(EcrListeUtilisateurs_RS_DuReseau, u"Utilisateurs TESSARO");
NV_RESOURCESTRING(EcrListeUtilisateurs_RS_TitreOrdonneesPar, u"Utilisateurs TESSARO ordonnés par");
NV_RESOURCESTRING(SListeUtiPersonnaliserColonnes, u"Personnaliser les colonnes de la liste");
NV_RESOURCESTRING(SMenuUtiModifier, u"Modifier");
NV_RESOURCESTRING(SMenuUtiFamilles, u"Familles");
NV_RESOURCESTRING(SMenuUtiToutesFamilles, u"Toutes les familles...");
NV_RESOURCESTRING(SMenuUtiCodePostal, u"Code postal");
NV_RESOURCESTRING(SMenuUtiVille, u"Ville");
NV_RESOURCESTRING(SMenuUtiRegion, u"Etat/Province/Région");
NV_RESOURCESTRING(SMenuUtiPays, u"Pays");
NV_RESOURCESTRING(SMenuUtiStatut, u"Statut de l'utilisateur");
NV_RESOURCESTRING(SMenuUtiMotDePasse, u"Mot de passe");
NV_RESOURCESTRING(SMenuUtiIndicatif, u"Indicatif téléphonique");
NV_RESOURCESTRING(SMenuUtiFixe, u"Fixe...");
NV_RESOURCESTRING(SMenuUtiPortable, u"Portable...");
NV_RESOURCESTRING(SMenuUtiReinitialiserMdp, u"Réinitialiser le mot de passe");
NV_RESOURCESTRING(SMenuUtiForcerChangement, u"Forcer le changement de mot de passe");
NV_RESOURCESTRING(SMenuUtiNouveauPIN, u"Générer un nouveau code PIN");
NV_RESOURCESTRING(SMenuUtiEffacerCAS, u"Effacer les identifiants CAS");
NV_RESOURCESTRING(SMenuUtiEffacerWsFed, u"Effacer les identifiants Ws-Federation");
NV_RESOURCESTRING(SMenuUtiEffacerSaml, u"Effacer les identifiants SAML");
NV_RESOURCESTRING(SMenuUtiSupprimer, u"Supprimer la sélection");

// The column of the k-th family of kind users.
inline constexpr int32_t kPremiereColonneFamille = 25;

class TFicheListeUtilisateurs : public forms::TComposantAvecInterfaces<TNVSkinFrame, IActualisable> {
  NV_OBJET(TFicheListeUtilisateurs, TNVSkinFrame);

 public:
  // The display settings and the column store may be absent.
  TFicheListeUtilisateurs(TComponent* AOwner, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                          RefPtr<IGestionParamsAffListeUtilisateurs> AParametres, uint32_t ANumeroServeurDonnees,
                          IPersistanceColonnes* AColonnes);
  ~TFicheListeUtilisateurs() override;

  // Refills the list unless a cell is being edited.
  void Actualiser() override;
  void ActualiserListe();
  void MettreAJourTitre();

  TNVPanelTitre* PanelTitre = nullptr;
  TNVSkinPanel* PanelListe = nullptr;
  TListeSelec* Liste() const { return FListe; }
  TContenuAffUtilisateur* Contenu() const { return FContenu.get(); }
  // The families shown as columns, in the families' sort order.
  const std::vector<uint32_t>& Familles() const { return FFamilles; }

  // The context menu of the selection.
  void SurMenuPopupListe(forms::TPopupMenu* AMenu, TListeSelec* AListe, const std::vector<int32_t>& ALignes);
  void MenuClick(TObject* ASender);

 private:
  void CreerListeUtilisateurs();
  void DefinirColonnesListe();
  std::vector<uint32_t> FamillesUtilisateurs() const;
  TMenuItem* AjouterItem(TMenuItem* AParent, const String& ACaption, intptr_t ACommande);
  // Whether a selected row's password cell may be edited (the password items' enabling).
  bool MotDePasseEditableDansLaSelection();

  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  RefPtr<IGestionParamsAffListeUtilisateurs> FParametres;
  RefPtr<IInformationApplication> FInformationApplication;
  uint32_t FNumeroServeurDonnees;
  IPersistanceColonnes* FColonnes;
  TListeSelec* FListe = nullptr;
  std::unique_ptr<TContenuAffUtilisateur> FContenu;
  std::vector<uint32_t> FFamilles;
};

// Registers the users list as the tab's first page (InitialiserUserscreens).
void EnregistrerPageListeUtilisateurs();
