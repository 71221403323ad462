// Three small pieces the user-base screens share: the single column of the
// category list of the usage-profiles screen, the pop-up choice of a profile
// kind ("Transformer en ...") and the pop-up choice of a user's status.
#pragma once

#include <cstdint>
#include <span>

#include "grid/panel/NVSkinListeColonnesClientGraphique.h"
#include "platform/core/ResString.h"
#include "selection/popup/SaisieStd.h"
#include "userbase/types/Type_FonctionUtilisateur.h"
#include "userbase/types/Type_GenreAutorisation.h"
#include "userscreens/profiles/CatalogueDroitsProfils.h"

class TNVSkinListe;

NV_RESOURCESTRING(SCategorieTitre, u"Catégorie");
NV_RESOURCESTRING(STransformerEn, u"Transformer en ...");
NV_RESOURCESTRING(SGenreAdministration, u"Administration");
NV_RESOURCESTRING(SGenreModification, u"Modification");
NV_RESOURCESTRING(SGenreConsultation, u"Consultation");
NV_RESOURCESTRING(SStatutUtilisateurTitre, u"Statut de l'utilisateur");
NV_RESOURCESTRING(SStatutSuperAdministrateur, u"Superadministrateur");
NV_RESOURCESTRING(SStatutAdministrateurBase, u"Administrateur de base");
NV_RESOURCESTRING(SStatutUtilisateur, u"Utilisateur");
NV_RESOURCESTRING(SStatutSuperAdministrateurHint,
                  u"Utilisateur qui a des droits sur le contrôleur notamment celui d'administrer les utilisateurs et "
                  u"toutes les bases de données dont il est administrateur.");
NV_RESOURCESTRING(SStatutAdministrateurBaseHint,
                  u"Utilisateur qui a des droits d'administration sur les bases de données pour lesquelles il "
                  u"appartient au groupe « Administration »");
NV_RESOURCESTRING(SStatutUtilisateurHint,
                  u"Utilisateur qui a des droits en consultation et/ou en modification en fonction des droits de son "
                  u"groupe");

// The columns of the user-base screens' lists.
class TInfoColonneTSCommun : public TNVInfoColonneClientGraphique {
  NV_OBJET(TInfoColonneTSCommun, TNVInfoColonneClientGraphique);
};

// The one column of the category list: a row per category of the shared
// display kind, which every instance shows (the screen sets it before it
// sizes its list).
class TInfoColonneTSCategorieUtilisateur : public TInfoColonneTSCommun {
  NV_OBJET(TInfoColonneTSCategorieUtilisateur, TInfoColonneTSCommun);

 public:
  // Named "0", not editable; the shared kind becomes TUC_Modif.
  TInfoColonneTSCategorieUtilisateur(TNVSkinListe* AListe, int32_t ALargeur);

  static void SetCategorie(TypeUtilisateurCategorie ACategorie);
  static TypeUtilisateurCategorie GetCategorie();
  // 15 for Administrateur and Modifiant, 10 for Consultant, 0 otherwise.
  static int32_t GetNbElement();
  // The caption of a category row of the shared kind; empty outside the table.
  static String LibelleCategorie(int32_t ARang);

  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;
  void DessinerCellule(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;
};

// The pop-up choice of a profile kind. The variable holds GA_Modif unless a
// kind is chosen; answers whether one was.
bool ChoisirGenreAutorisation(TypeGenreAutorisation& AGenre);

// The pop-up choice of a user's status, opened on the current one; the
// variable changes only when a status is chosen.
bool ChoisirStatutUtilisateur(TypeFonctionUtilisateur& AFonction);

// The content of the status choice: the captions with their hints, and the
// glyph of each status.
class TContenuSelecEnumStatutUtilisateur : public TContenuSelecEnum {
  NV_CLASSE(TContenuSelecEnumStatutUtilisateur, TContenuSelecEnum);

 public:
  TContenuSelecEnumStatutUtilisateur(std::span<const String> ALibelles, std::span<const String> AHints);

  TypeInfoChar GetCaractereCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                   const TypeOptionsAffichageCellule& AOptions) override;
  // The widest caption as the list measures it, plus 30 pixels at 96 PPI.
  int32_t LargeurNecessaire(TListeSelec* AListe);
};

// The statuses in the order of the choice, and the glyph of each.
inline constexpr TypeFonctionUtilisateur kStatutsUtilisateur[] = {FU_SuperAdministrateur, FU_AdminBasePotentiel,
                                                                  FU_UtilisateurBase};
inline constexpr TypeCodeChar kGlyphesStatutsUtilisateur[] = {0xE96A, 0xE96B, 0xF2C0};
// The row of the choice that opens selected for a status.
int32_t RangStatutUtilisateur(TypeFonctionUtilisateur AFonction);
