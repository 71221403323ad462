#include "userscreens/profiles/ContenuAutorisationUtilisateur.h"

#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/WinApi.h"
#include "selection/list/ListeSelec.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/UtilitaireGestionnaireInterlocuteursTS.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"

namespace {

const TypeCliquabiliteLigne kCliquabiliteTitre{cNonSelectionnable, cCategorie, cDeployee, cCumulableSiCheck};
const TypeCliquabiliteLigne kVerrouille{cSelectionImposee};
const TypeCliquabiliteLigne kSansCoche{cNonSelectionnable};

// The flags of the Consultant's teacher consultation and of the teacher rows
// of "Décomptes et coûts horaires" that depend on it.
constexpr int32_t kDrapeauConsultationEnseignants = 4;
constexpr int32_t kDrapeauxHoraireEnseignants[] = {8, 65, 93};
constexpr forms::TColor kCouleurDroitSansCoche = 0x808080;

bool Parmi(uint32_t AOrdinal, std::initializer_list<uint32_t> AOrdinaux) {
  return std::find(AOrdinaux.begin(), AOrdinaux.end(), AOrdinal) != AOrdinaux.end();
}

}  // namespace

TContenuAutorisationUtilisateur::TContenuAutorisationUtilisateur(RefPtr<IInformationApplication> AInformation,
                                                                 bool AEstSuperAdministrateur)
    : FInformation(std::move(AInformation)), FEstSuperAdministrateur(AEstSuperAdministrateur) {}

// ---- Set-up

void TContenuAutorisationUtilisateur::DefinirImages(forms::TGraphic* AInfos, forms::TGraphic* AAttention,
                                                    forms::TGraphic* AAccesWeb) {
  FImageInfos = AInfos;
  FImageAttention = AAttention;
  FImageAccesWeb = AAccesWeb;
}

void TContenuAutorisationUtilisateur::DefinirProfils(RefPtr<IGestionBaseUtilisateurs> ABase,
                                                     RefPtr<IGestionDroitsFonctionnelsAdmin> ADroits,
                                                     const std::vector<uint32_t>& AProfils,
                                                     bool AEstSuperAdministrateur) {
  FBase = std::move(ABase);
  FDroits = std::move(ADroits);
  FProfils = AProfils;
  std::sort(FProfils.begin(), FProfils.end());
  FProfils.erase(std::unique(FProfils.begin(), FProfils.end()), FProfils.end());
  FEstSuperAdministrateur = AEstSuperAdministrateur;
}

void TContenuAutorisationUtilisateur::DefinirCategorieAdministrateur(int32_t APosition) {
  FGenre = TUC_Admin;
  FPositionAdministrateurModifiant = APosition;
}

void TContenuAutorisationUtilisateur::DefinirCategorieModifiant(int32_t APosition) {
  FGenre = TUC_Modif;
  FPositionAdministrateurModifiant = APosition;
}

void TContenuAutorisationUtilisateur::DefinirCategorieConsultant(int32_t APosition) {
  FGenre = TUC_Consult;
  FPositionConsultant = APosition;
}

int32_t TContenuAutorisationUtilisateur::PositionCategorie() const {
  return FGenre == TUC_Consult ? FPositionConsultant : FPositionAdministrateurModifiant;
}

// ---- States and locks

std::vector<uint32_t> TContenuAutorisationUtilisateur::ProfilsExistants() {
  std::vector<uint32_t> profils;
  TBaseXiUTI* base = FBase ? FBase->GetBase() : nullptr;
  if (!base || !base->Groupes() || !FDroits) return profils;
  for (uint32_t p : FProfils)
    if (base->Groupes()->Existe(p)) profils.push_back(p);
  return profils;
}

TypeEtatCoche TContenuAutorisationUtilisateur::GetEtatCocheDrapeau(int32_t ADrapeau) {
  if (ADrapeau < 0 || ADrapeau >= kNombreDroitsFonctionnels) return cEtatDecoche;
  TypeEtatCoche etat = cEtatDecoche;
  bool premier = true;
  std::vector<TypeDroitsFonctionnels> lus;
  if (!FInstantane) {
    for (uint32_t p : ProfilsExistants()) {
      TypeDroitsFonctionnels droits{};
      FDroits->GetDroitsGroupe(droits, p);
      lus.push_back(droits);
    }
  }
  for (const TypeDroitsFonctionnels& droits : FInstantane ? *FInstantane : lus) {
    const bool accorde = droits[static_cast<size_t>(ADrapeau)];
    if (premier) {
      etat = accorde ? cEtatCoche : cEtatDecoche;
      premier = false;
    } else if ((accorde && etat == cEtatDecoche) || (!accorde && etat == cEtatCoche)) {
      etat = cEtatMixte;
    }
  }
  return etat;
}

TypeEtatCoche TContenuAutorisationUtilisateur::GetEtatCocheDroit(uint32_t AOrdinal) {
  return GetEtatCocheDrapeau(DrapeauDroit(FGenre, PositionCategorie(), static_cast<int32_t>(AOrdinal)));
}

TypeCliquabiliteLigne TContenuAutorisationUtilisateur::GetCliquabiliteDroit(uint32_t AOrdinal) {
  TypeCliquabiliteLigne cliquabilite{};
  // The first selected profile decides: its kind, then its assignments.
  TBaseXiUTI* base = FBase ? FBase->GetBase() : nullptr;
  if (!FProfils.empty() && base && base->Groupes() && base->Groupes()->Existe(FProfils.front())) {
    const uint32_t premier = FProfils.front();
    if (base->Groupes()->GetArticle(premier).Autorisations == GA_Admin) {
      const bool motsDePasse = FEstSuperAdministrateur && FGenre == TUC_Admin &&
                               PositionCategorie() == kPositionCategorieAdministration && AOrdinal == TUAAAdm_Mdp;
      if (!motsDePasse) cliquabilite = kVerrouille;
    } else {
      const bool sansAffectation = !base->Affectations() || base->Affectations()->GroupeInutilise(premier);
      if (!FEstSuperAdministrateur && !sansAffectation) cliquabilite = kVerrouille;
    }
  }
  if (EstLigneHoraireEnseignantConsultant(AOrdinal) &&
      GetEtatCocheDrapeau(kDrapeauConsultationEnseignants) != cEtatCoche)
    cliquabilite = kVerrouille;
  if (EstLigneConsultationAutreBase(AOrdinal) && EstGenreApplicationMonoposte()) cliquabilite = kSansCoche;
  return cliquabilite;
}

bool TContenuAutorisationUtilisateur::EstDroitVisible(uint32_t AOrdinal) {
  const TypePaysDistribution pays = FInformation ? FInformation->GetPaysDistribution() : FRANCE;
  return ::EstDroitVisible(FGenre, PositionCategorie(), static_cast<int32_t>(AOrdinal), pays);
}

bool TContenuAutorisationUtilisateur::EstGenreApplicationMonoposte() const {
  return FInformation && FInformation->GetGenreApplication() == GANV_Monoposte;
}

// ---- The rows the rules name

namespace {

bool CategorieCourante(TypeUtilisateurCategorie AGenre, int32_t APosition, TypeCategorie ACategorie) {
  const TypeEnumerationDroits* e = EnumerationDroits(AGenre, APosition);
  return e && e->Categorie == ACategorie;
}

}  // namespace

bool TContenuAutorisationUtilisateur::EstDroitEspaceSecretariat(uint32_t AOrdinal) const {
  const int32_t position = PositionCategorie();
  const auto categorie = [&](TypeCategorie c) { return CategorieCourante(FGenre, position, c); };
  if (GenreLigneDroit(FGenre, position, static_cast<int32_t>(AOrdinal)) == TypeGenreLigneDroit::Titre) return false;
  if (categorie(GroupeTravail)) return AOrdinal != TUAGT_Acces_CourrierSMS;
  if (FGenre == TUC_Consult) {
    if (categorie(Horaire)) return AOrdinal == TUACHor_Pond_Cours;
    if (categorie(Notation)) return Parmi(AOrdinal, {TUACNot_RBulletin_Consulter, TUACNot_VoirResultat});
    if (categorie(Communication)) return AOrdinal == TUACCom_InfosSondages;
    return false;
  }
  if (categorie(Enseignants))
    return AOrdinal == (FGenre == TUC_Admin ? static_cast<uint32_t>(TUAAEns_Ens_Modif)
                                            : static_cast<uint32_t>(TUAMEns_Ens_Modif));
  if (categorie(Promotions)) return AOrdinal == TUAMPrm_Prm_Modif;
  if (categorie(Salles)) return AOrdinal == TUAMSal_Sal_Modif;
  if (categorie(Cours))
    return Parmi(AOrdinal, {TUAMCou_Cours_Creer, TUAMCou_Cours_Modif, TUAMCou_Cours_Modif_S_Verro, TUAMCou_Cours_Annul,
                            TUAMCou_Cours_Suppr, TUAMCou_Salle_Gerer, TUAMCou_Salle_Deman, TUAMCou_Salle_Deman_S_Occup,
                            TUAMCou_ServicesEns_Gerer});
  if (categorie(AutresDonnees)) return AOrdinal == TUAMDon_EvalEtu_ConsulterResultats;
  if (categorie(Horaire)) return AOrdinal == TUAMHor_Pond_Cours;
  if (categorie(Notation))
    return Parmi(AOrdinal, {TUAMNot_ModuleNot_Gerer, TUAMNot_SousServ_Gerer, TUAMNot_ParamMoy_Modif,
                            TUAMNot_Devoir_Gerer, TUAMNot_Note_Gerer, TUAMNot_RBulletin_Consulter,
                            TUAMNot_SaisirAppreciation, TUAMNot_VoirResultat});
  if (categorie(Absence)) return Parmi(AOrdinal, {TUAMAbs_Absen_Modif, TUAMAbs_Retard_Modif, TUAMAbs_Dispense_Modif});
  if (categorie(Communication)) return Parmi(AOrdinal, {TUAMCom_InfosSondages, TUAMCom_InfosSondages_S_Modif});
  return false;
}

bool TContenuAutorisationUtilisateur::EstLigneCreerCours(uint32_t AOrdinal) const {
  return FGenre != TUC_Consult && CategorieCourante(FGenre, PositionCategorie(), Cours) &&
         AOrdinal == TUAMCou_Cours_Creer;
}

bool TContenuAutorisationUtilisateur::EstLigneSallesDansCours(uint32_t AOrdinal) const {
  return FGenre != TUC_Consult && CategorieCourante(FGenre, PositionCategorie(), Cours) && AOrdinal == TUAMCou__Salle;
}

bool TContenuAutorisationUtilisateur::EstLigneConsultationAutreBase(uint32_t AOrdinal) const {
  if (!CategorieCourante(FGenre, PositionCategorie(), Admin)) return false;
  return (FGenre == TUC_Admin && AOrdinal == TUAAAdm_ConsultAutreBase) ||
         (FGenre == TUC_Modif && AOrdinal == TUAMAdm_ConsultAutreBase);
}

bool TContenuAutorisationUtilisateur::EstLigneHoraireEnseignantConsultant(uint32_t AOrdinal) const {
  return FGenre == TUC_Consult && CategorieCourante(FGenre, PositionCategorie(), Horaire) &&
         Parmi(AOrdinal, {TUACHor_DH_Ens, TUACHor_CH_Ens, TUACHor_RC_Ens});
}

// ---- Building the rows

void TContenuAutorisationUtilisateur::ConstruireLignes() {
  TTableAffBalaise* table = GetTableAffBalaise();
  const int32_t position = PositionCategorie();
  const int32_t nombre = NbValeursDroits(FGenre, position);
  uint32_t dernierDroit = 0;
  for (int32_t i = 0; i < nombre; ++i) {
    const auto n = static_cast<uint32_t>(i);
    if (!EstDroitVisible(n)) continue;
    switch (GenreLigneDroit(FGenre, position, i)) {
      case TypeGenreLigneDroit::Titre:
        table->AjouterLigne(kGenreLigneTitreDroits, n, 0, 0, kCliquabiliteTitre, cEtatDecoche, cSelectionInitiale);
        break;
      case TypeGenreLigneDroit::SousDroit:
        table->AjouterLigne(kGenreLigneSousDroit, n, dernierDroit, 2, GetCliquabiliteDroit(n), GetEtatCocheDroit(n),
                            cSelectionInitiale);
        break;
      case TypeGenreLigneDroit::Droit:
        table->AjouterLigne(kGenreLigneDroit, n, 0, 1, GetCliquabiliteDroit(n), GetEtatCocheDroit(n),
                            cSelectionInitiale);
        dernierDroit = n;
        break;
    }
  }
}

String TContenuAutorisationUtilisateur::GetTexteChampLigne(uint32_t, const TypeContenuLigne& ALigne, int32_t) {
  return LibelleDroit(FGenre, PositionCategorie(), static_cast<int32_t>(ALigne.NumeroRef));
}

String TContenuAutorisationUtilisateur::GetTitreColonne(TListeSelec*, int32_t, TypeLigneTitre) {
  return TitreColonneCategorie(FGenre, PositionCategorie());
}

// ---- The user's changes

bool TContenuAutorisationUtilisateur::AjusterCoches(TListeSelec* AListe, bool AAjout, bool AParCoches,
                                                    std::vector<int32_t>& ACocheesUtilisateur,
                                                    std::vector<int32_t>& ADecocheesUtilisateur) {
  const bool change =
      TContenuSelecBalaise::AjusterCoches(AListe, AAjout, AParCoches, ACocheesUtilisateur, ADecocheesUtilisateur);
  // The refill below adjusts the list's checks again: nothing is pending then.
  if (FApplicationEnCours) return change;
  // The pending articles hold what the user changed, a title's rights included.
  std::vector<uint32_t> cochees = OrdonnerParTri(FNumerosCoches);
  std::vector<uint32_t> decochees = OrdonnerParTri(FNumerosDecoches);
  if (cochees.empty() && decochees.empty()) return change;
  SurChangementCoches(AListe, cochees, decochees);
  ACocheesUtilisateur.clear();
  ADecocheesUtilisateur.clear();
  return true;
}

bool TContenuAutorisationUtilisateur::SurChangementCoches(TListeSelec* AListe, std::vector<uint32_t>& ACochees,
                                                          std::vector<uint32_t>& ADecochees) {
  if (ACochees.empty() && ADecochees.empty()) return false;
  FApplicationEnCours = true;
  // The first write the controller did not take stops the others: a
  // controller gone would make each one wait for nothing.
  bool ecrit = true;
  try {
    for (uint32_t n : ACochees)
      if (ecrit) ecrit = AppliquerLigne(n, true);
    for (uint32_t n : ADecochees)
      if (ecrit) ecrit = AppliquerLigne(n, false);
  } catch (...) {
    FApplicationEnCours = false;
    throw;
  }
  ACochees.clear();
  ADecochees.clear();
  InitialiserCoches();
  if (AListe) AListe->Actualiser(false);
  FApplicationEnCours = false;
  // The refilled tree shows what the base holds; the person is told that
  // the click was not kept.
  if (!ecrit) SignalerEcritureRefusee();
  return false;
}

void TContenuAutorisationUtilisateur::SignalerEcritureRefusee() {
  const String titre = LoadResString(SModificationImpossibleControleur);
  // The controller lost meanwhile: what every user-base edit says without it.
  if (FInformation && FInformation->GetGenreApplication() == GANV_Client && !ControleurConnecte()) {
    AfficherControleurDesactive();
    return;
  }
  const String raison = FDroits ? FDroits->RaisonDernierEchec() : String();
  AfficherInformation(raison.empty() ? titre : raison, titre);
}

bool TContenuAutorisationUtilisateur::AppliquerLigne(uint32_t ANumero, bool AValeur) {
  TypeContenuLigne ligne{};
  if (!Lire(ANumero, ligne) || ligne.GenreLigne == kGenreLigneTitreDroits) return true;
  // A locked row is never written, whatever reached it.
  if (!EstCocheModifiableContenu(ligne)) return true;
  TTableAffBalaise* table = GetTableAffBalaise();
  // Every profile is changed against the states the user saw: the copy may
  // take a profile's new rights before the next one is written.
  const std::vector<uint32_t> profils = ProfilsExistants();
  std::vector<TypeDroitsFonctionnels> avant(profils.size());
  for (size_t i = 0; i < profils.size(); ++i) FDroits->GetDroitsGroupe(avant[i], profils[i]);
  struct TGardeInstantane {
    const std::vector<TypeDroitsFonctionnels>*& Instantane;
    ~TGardeInstantane() { Instantane = nullptr; }
  } garde{FInstantane};
  FInstantane = &avant;
  for (size_t i = 0; i < profils.size(); ++i) {
    const uint32_t p = profils[i];
    TypeDroitsFonctionnels droits = avant[i];
    AppliquerDroit(droits, ligne.NumeroRef, AValeur);
    if (ligne.Indentation == 1 && !AValeur) {
      // A right goes with its sub-rights.
      for (uint32_t f : table->GetListeFils(ANumero, true)) {
        TypeContenuLigne fils{};
        if (!Lire(f, fils)) continue;
        const TypeEtatCoche etat = GetEtatCocheDroit(fils.NumeroRef);
        if (etat == cEtatCoche || etat == cEtatMixte) AppliquerDroit(droits, fils.NumeroRef, false);
      }
    }
    if (ligne.Indentation == 2 && AValeur) {
      // A sub-right needs its right: granted when no selected profile holds it.
      TypeContenuLigne parent{};
      if (Lire(table->GetNumeroParent(ANumero), parent) && GetEtatCocheDroit(parent.NumeroRef) == cEtatDecoche)
        AppliquerDroit(droits, parent.NumeroRef, true);
    }
    if (!FDroits->AffecterDroitsGroupe(p, droits)) return false;
  }
  return true;
}

void TContenuAutorisationUtilisateur::AppliquerDroit(TypeDroitsFonctionnels& ADroits, uint32_t AOrdinal,
                                                     bool AValeur) {
  const int32_t position = PositionCategorie();
  const int32_t drapeau = DrapeauDroit(FGenre, position, static_cast<int32_t>(AOrdinal));
  if (drapeau < 0 || drapeau >= kNombreDroitsFonctionnels) return;
  const TypeEtatCoche etat = GetEtatCocheDrapeau(drapeau);
  if ((AValeur && etat == cEtatCoche) || (!AValeur && etat == cEtatDecoche)) return;
  const auto categorie = [&](TypeCategorie c) { return CategorieCourante(FGenre, position, c); };
  const auto ecrire = [&ADroits, AValeur](int32_t d) { ADroits[static_cast<size_t>(d)] = AValeur; };
  if (categorie(GroupeTravail) && !AValeur) {
    // A profile always keeps at least one workgroup access.
    bool autre = false;
    for (uint32_t o = TUAGT_Acces_Planning; o <= TUAGT_Acces_CourrierSMS && !autre; ++o)
      autre = o != AOrdinal && GetEtatCocheDroit(o) == cEtatCoche;
    if (!autre) return;
  }
  if (FGenre != TUC_Consult) {
    if (categorie(Horaire) && AOrdinal == TUAMHor_CH_Ens) {
      ecrire(65);
      ecrire(66);
      return;
    }
    if (categorie(Horaire) && AOrdinal == TUAMHor_CH_Sal) {
      ecrire(83);
      ecrire(84);
      return;
    }
    // Entering the organisms and financings needs to see them.
    if (categorie(Etudiants) && drapeau == 104 && AValeur) ADroits[103] = true;
  } else {
    if (categorie(Enseignants) && AOrdinal == TUACRes_Ens_Consult && !AValeur)
      for (int32_t d : kDrapeauxHoraireEnseignants) ADroits[static_cast<size_t>(d)] = false;
    if (EstLigneHoraireEnseignantConsultant(AOrdinal) && !ADroits[kDrapeauConsultationEnseignants]) return;
  }
  ecrire(drapeau);
}

// ---- Display

bool TContenuAutorisationUtilisateur::GetOptionsAffichageCelluleContenu(TListeSelec*, uint32_t,
                                                                        const TypeContenuLigne& AContenu, int32_t,
                                                                        int32_t, TypeOptionsAffichageCellule& AOptions) {
  if (AContenu.GenreLigne == kGenreLigneTitreDroits)
    AOptions.InitCumul(1, false);
  else
    AOptions.Indentation = AContenu.GenreLigne == kGenreLigneSousDroit ? 2 : 1;
  // The list indents no row of a tree drawn by rows: a sub-right is set off
  // from its right by a margin of its own.
  if (AContenu.GenreLigne == kGenreLigneSousDroit && AOptions.FListe) AOptions.MargeGauche = AOptions.FListe->Echelle(16);
  // Rows with and without an icon keep their captions on one line.
  AOptions.VAlign = forms::taVerticalCenter;
  if (GetCliquabiliteDroit(AContenu.NumeroRef).Contains(cNonSelectionnable))
    AOptions.FontColor = kCouleurDroitSansCoche;
  return true;
}

forms::TGraphic* TContenuAutorisationUtilisateur::GetImageCelluleContenu(TListeSelec*, uint32_t,
                                                                         const TypeContenuLigne& AContenu, int32_t,
                                                                         int32_t,
                                                                         TypeOptionsAffichageImageCellule& AOptions) {
  forms::TGraphic* image = nullptr;
  if (AContenu.GenreLigne != kGenreLigneTitreDroits && EstDroitEspaceSecretariat(AContenu.NumeroRef))
    image = FImageAccesWeb;
  if (AContenu.GenreLigne == kGenreLigneTitreDroits && EstLigneSallesDansCours(AContenu.NumeroRef))
    image = FImageInfos;
  if (image) AOptions.HAlign = forms::taRightJustify;
  return image;
}

int32_t TContenuAutorisationUtilisateur::LargeurTexteEtSouligne(TListeSelec*, forms::TCanvas* ACanvas,
                                                                const TypeContenuLigne& AContenu) const {
  if (!ACanvas) return 0;
  return ACanvas->TextWidth(LibelleDroit(FGenre, PositionCategorie(), static_cast<int32_t>(AContenu.NumeroRef)) +
                            u"_");
}

void TContenuAutorisationUtilisateur::DessinerCelluleContenu(TListeSelec* AListe, uint32_t,
                                                             const TypeContenuLigne& AContenu, int32_t, int32_t,
                                                             const TypeOptionsAffichageCellule&,
                                                             forms::TCanvas* ACanvas, const forms::TRect& ARect) {
  if (!FImageAttention || !ACanvas || AContenu.GenreLigne != kGenreLigneDroit ||
      !EstLigneCreerCours(AContenu.NumeroRef))
    return;
  const int32_t x = ARect.Left + LargeurTexteEtSouligne(AListe, ACanvas, AContenu);
  const int32_t y = ARect.Top + (ARect.Bottom - ARect.Top - FImageAttention->Height()) / 2;
  ACanvas->Draw(x, y, FImageAttention);
}

forms::TRect TContenuAutorisationUtilisateur::RectEcranCellule(TListeSelec* AListe, int32_t AColonne,
                                                               int32_t ARang) const {
  return AListe->Grille()->CellRectEcran(AListe->ColonneContenuVersColonneListe(AColonne),
                                         AListe->LigneContenuVersLigneListe(ARang), false);
}

String TContenuAutorisationUtilisateur::ForcerHintContenu(TListeSelec* AListe, uint32_t,
                                                          const TypeContenuLigne& AContenu, int32_t AColonne,
                                                          int32_t ARang, bool& AForcer) {
  AForcer = false;
  if (!AListe || !AListe->Grille()) return {};
  const uint32_t ordinal = AContenu.NumeroRef;
  const bool titre = AContenu.GenreLigne == kGenreLigneTitreDroits;
  const forms::TRect cellule = RectEcranCellule(AListe, AColonne, ARang);
  const forms::TPoint souris = forms::GetCursorPos();
  const bool dansLaHauteur = souris.Y >= cellule.Top && souris.Y < cellule.Bottom;
  String hint;
  if (!titre && EstLigneHoraireEnseignantConsultant(ordinal) &&
      GetEtatCocheDrapeau(kDrapeauConsultationEnseignants) != cEtatCoche)
    hint = LoadResString(SHintDroitSansConsultationEnseignants);
  if (!titre && EstDroitEspaceSecretariat(ordinal) && FImageAccesWeb && dansLaHauteur &&
      souris.X >= cellule.Right - FImageAccesWeb->Width() && souris.X < cellule.Right)
    hint = LoadResString(SHintDroitEspaceSecretariat);
  if (!titre && EstLigneCreerCours(ordinal) && FImageAttention && dansLaHauteur) {
    // Where the icon is drawn: the list starts a right's text at the cell's left.
    const int32_t gauche = cellule.Left + LargeurTexteEtSouligne(AListe, AListe->Grille()->GetCanvasCourant(), AContenu);
    if (souris.X >= gauche && souris.X < gauche + FImageAttention->Width()) hint = LoadResString(SHintDroitCreerCours);
  }
  if (titre && EstLigneSallesDansCours(ordinal) && FImageInfos && dansLaHauteur &&
      souris.X >= cellule.Right - FImageInfos->Width() * 3 / 2 && souris.X < cellule.Right)
    hint = LoadResString(SHintDroitSallesDansCours);
  if (!titre && EstLigneConsultationAutreBase(ordinal) && EstGenreApplicationMonoposte())
    hint = LoadResString(SHintDroitMonoposte);
  AForcer = !hint.empty();
  return hint;
}
