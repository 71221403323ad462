// How the users list looks, remembered in the console's settings file: the
// order, visibility and width of its columns, the sort column, the family
// shown and the family cumul; and the columns of the backups-and-archives
// list. The columns live in one column store per list name (the
// personalisations below); this unit copies between those stores and two
// XML sections of the settings file, "ParamsAffListeUtilisateurs" and
// "ParamsAffListeSauvergardes".
//
// Guarantees:
// - Each save recreates the two sections: saving twice leaves one of each.
// - Widths travel at the resolution of the screen that wrote them (the
//   section's "DPI") and are converted to the current screen's on reading;
//   the store then holds them at the current screen's resolution.
// - A "Visibilite", "Largeur" or "DPI" that is not a number or a Boolean
//   raises the conversion error out of Charger, which then reads again at the
//   next call; a "DPI" of 0 or less is taken as absent (no division by it).
// - A family column whose family is no longer in the base is neither read nor
//   written. While no base is loaded, the settings are not read (the family
//   columns could not be), and a save keeps the family columns the store
//   holds.
//
// The object is one of the root entity's companions (found by its class in
// the entity's object dictionary, which owns it). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"
#include "serialisation/documents/DomXml.h"
#include "userbase/personalisation/PersonnalisationUtilisateur.h"
#include "userscreens/users/I_GestionParamsAffListeUtilisateurs.h"

struct IGestionBaseUtilisateurs;
struct IPersistanceParametresApplicatif;
struct IPersistanceColonnes;
class TEntiteAdministrable;

// The list names of the two column stores.
inline constexpr const char16_t* kNomListeUtilisateurs = u"ListeUtilisateurs";
inline constexpr const char16_t* kNomListeSauvegardesEtArchives = u"{35E21361-99BD-4A3E-85A1-B99117D7A009}";

// The column stores of the console's lists, one per list name (created on
// first use).
class TPersonnalisationsUtilisateurASTS : public TPersonnalisationsUtilisateurSimple {
  NV_CLASSE(TPersonnalisationsUtilisateurASTS, TPersonnalisationsUtilisateurSimple);

 public:
  TPersonnalisationsUtilisateurASTS() : TPersonnalisationsUtilisateurSimple(false) {}
  // The store of that list.
  IPersistanceColonnes* Colonnes(const String& ANomListe);

 protected:
  void DeclarerPersonnalisations() override;
};

// The three family settings of the users list, kept by family ident.
class TParametresListeUtilisateurs
    : public TAvecInterfaces<TObjetInterfacable, IGestionParamsAffListeUtilisateurs> {
  NV_CLASSE(TParametresListeUtilisateurs, TObjetInterfacable);

 public:
  explicit TParametresListeUtilisateurs(RefPtr<IGestionBaseUtilisateurs> AGestionBase);

  uint32_t GetFamilleCumul() override { return NumeroDeFamille(FIdentFamilleCumul); }
  void SetFamilleCumul(uint32_t ANumeroFamille) override { FIdentFamilleCumul = IdentDeFamille(ANumeroFamille); }
  uint32_t GetFamilleCourante() override { return NumeroDeFamille(FIdentFamilleCourante); }
  void SetFamilleCourante(uint32_t ANumeroFamille) override {
    FIdentFamilleCourante = IdentDeFamille(ANumeroFamille);
  }
  bool GetAvecCumul() override { return FAvecCumul; }
  void SetAvecCumul(bool AAvecCumul) override { FAvecCumul = AAvecCumul; }

  // The idents as the settings file holds them.
  uint32_t IdentFamilleCumul() const { return FIdentFamilleCumul; }
  uint32_t IdentFamilleCourante() const { return FIdentFamilleCourante; }
  void SetIdentFamilleCumul(uint32_t AIdent) { FIdentFamilleCumul = AIdent; }
  void SetIdentFamilleCourante(uint32_t AIdent) { FIdentFamilleCourante = AIdent; }

 private:
  uint32_t NumeroDeFamille(uint32_t AIdent);
  uint32_t IdentDeFamille(uint32_t ANumero);

  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  uint32_t FIdentFamilleCumul = 0;
  uint32_t FIdentFamilleCourante = 0;
  bool FAvecCumul = false;
};

// One column of a list as the settings file names it.
struct TypeColonneParametres {
  String NomElement;           // the XML element
  String Cle;                  // the key in the column store
  int32_t LargeurParDefaut;    // pixels at 96 PPI
  int32_t Colonne = 0;         // users list: the column (16 for a family column)
  uint32_t IdentFamille = 0;   // users list: the family of a family column
};

class TGestionASParametresAffichage : public TObjetInterfacable {
  NV_CLASSE(TGestionASParametresAffichage, TObjetInterfacable);

 public:
  // Registers itself among the entity's companions (which own it); the
  // settings file may be nil (nothing is then read or written).
  TGestionASParametresAffichage(TEntiteAdministrable* AEntite, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                RefPtr<IPersistanceParametresApplicatif> AParametres);
  ~TGestionASParametresAffichage() override;

  // The entity's, or nil.
  static TGestionASParametresAffichage* De(TEntiteAdministrable* AEntite);
  // The entity's, made with these on first use (the users frame of the root
  // entity asks for it; the entity owns it).
  static TGestionASParametresAffichage* Obtenir(TEntiteAdministrable* AEntite,
                                                RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                RefPtr<IPersistanceParametresApplicatif> AParametres);

  // Reads the settings once; a reading that raised, or that waited for the
  // user base to be loaded, is tried again next time.
  void Charger();
  // Writes the settings and the file.
  void Sauver();
  // Frees the family settings (the root entity, before its base goes).
  void LibererParametresListe();

  TPersonnalisationsUtilisateurASTS* Personnalisations() const { return FPersonnalisations.get(); }
  TParametresListeUtilisateurs* ParametresListe() const { return FParametresListe.get(); }
  IPersistanceColonnes* ColonnesUtilisateurs();
  IPersistanceColonnes* ColonnesSauvegardes();
  bool Charge() const { return FCharge; }

  // The columns of the users list (the 25, then one per family of kind
  // users of the loaded base) and of the backups list, in the file's order.
  std::vector<TypeColonneParametres> ColonnesListeUtilisateurs();
  static std::vector<TypeColonneParametres> ColonnesListeSauvegardes();

 protected:
  // The pixels per inch of the current screen.
  virtual int32_t PPIEcran() const;

 private:
  void EcrireParametres();
  void LireParametres();
  void EcrireColonnes(TDomNoeud ANoeud, IPersistanceColonnes* AColonnes,
                      const std::vector<TypeColonneParametres>& AListe, int32_t APPI);
  // AElement: the column's element in the file's list, null when absent.
  void LireColonne(TDomNoeud AElement, IPersistanceColonnes* AColonnes, const TypeColonneParametres& AColonne,
                   int32_t ADPIFichier, int32_t APPI, bool ATri);

  RefPtr<IPersistanceParametresApplicatif> FParametres;
  TEntiteAdministrable* FEntite;  // not owned
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  std::unique_ptr<TPersonnalisationsUtilisateurASTS, void (*)(TPersonnalisationsUtilisateurASTS*)> FPersonnalisations;
  RefPtr<TParametresListeUtilisateurs> FParametresListe;
  bool FCharge = false;
};
