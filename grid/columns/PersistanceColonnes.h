// The per-user store of a list's column settings, as the list panel reads and
// writes it. The store keeps a tree of named values: one group per column,
// named "Colonne_" followed by the column's name, holding "Rang", "Visible",
// "Disponible", "Editable", "TailleEnPX", "TailleEnMM", "Tri" and "SensTri";
// at the top, "DPIMemorise" (the pixels per inch the widths were saved at),
// "Cumul", "NombreNiveaux" and "NiveauCourant".
//
// Only the interface lives here, below the list companions that implement it;
// the panel asks for it by the list's name.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IPersistanceColonnes : IInterface {
  NV_IID("{A1593FB6-86B0-40C6-9D3B-8178F7CCF9CA}", IInterface);

  // True when the store holds no value at all.
  virtual bool EstVide() = 0;
  virtual void SetDPIMemorise(int32_t ADPI) = 0;
  // True when the group of that column exists.
  virtual bool ColonneExiste(const String& ANom) = 0;
  // ALargeur is 0 first; True only when the column's "TailleEnPX" and "DPIMemorise" exist and
  // both "DPIMemorise" and ADPI are above 0: ALargeur is then the width converted to ADPI.
  virtual bool GetTailleEnPX(const String& ANom, int32_t& ALargeur, int32_t ADPI) = 0;
  // 0 first; the column's "TailleEnMM" when it exists.
  virtual bool GetTailleEnMM(const String& ANom, int32_t& ALargeurMM) = 0;
  // The out values below stay untouched when the value does not exist.
  virtual bool GetDisponible(const String& ANom, bool& ADisponible) = 0;
  virtual bool GetEditable(const String& ANom, bool& AEditable) = 0;
  virtual bool GetRang(const String& ANom, int32_t& ARang) = 0;
  virtual bool GetVisible(const String& ANom, bool& AVisible) = 0;
  // Trunc(AValeur * ADPI / ADPIMemorise).
  virtual int32_t ConvertirTaille(double AValeur, int32_t ADPI, int32_t ADPIMemorise) = 0;
  // AAvecSens is False first; True when the column's "Tri" exists (a missing "Tri" reads as -1:
  // none); then ANumeroTri = "Tri", AAvecSens = ("SensTri", default 0) <> 0 and, when so,
  // ASens = "SensTri".
  virtual bool GetTri(const String& ANom, int32_t& ANumeroTri, bool& AAvecSens, int8_t& ASens) = 0;
  virtual bool GetCumul(int32_t& ACumul) = 0;
  // True when "NombreNiveaux" or "NiveauCourant" exists; both read with default 0.
  virtual bool GetNiveaux(int32_t& ANombreNiveaux, int32_t& ANiveauCourant) = 0;
  virtual void SetRang(const String& ANom, int32_t ARang) = 0;
  virtual void SetTailleEnPX(const String& ANom, int32_t ALargeur) = 0;
  virtual void SetTailleEnMM(const String& ANom, int32_t ALargeurMM) = 0;
  virtual void SetVisible(const String& ANom, bool AVisible) = 0;
  virtual void SetDisponible(const String& ANom, bool ADisponible) = 0;
  virtual void SetEditable(const String& ANom, bool AEditable) = 0;
  virtual void SetCumul(int32_t ACumul) = 0;
  // "NombreNiveaux" then "NiveauCourant".
  virtual void SetNiveaux(int32_t ANombreNiveaux, int32_t ANiveauCourant) = 0;
  // With AAvecTri: the column's "Tri" = ANumeroTri and, with AAvecSens, its "SensTri" = ASens
  // (an existing "SensTri" stays otherwise); then the first other column whose "Tri" equals
  // ANumeroTri loses its "Tri" and "SensTri". Without AAvecTri: removes the column's "Tri" and
  // "SensTri".
  virtual void SetTri(const String& ANom, bool AAvecTri, int32_t ANumeroTri, bool AAvecSens, int8_t ASens) = 0;
  // The names of every column group (without "Colonne_"), by "Rang" (missing or below 1 counts
  // as 1) and, for equal ranks, by name.
  virtual std::vector<String> ListeColonnesParRang() = 0;
  // The first column whose "Tri" equals ANumeroTri (missing "Tri" counts as 0); empty when none.
  virtual String GetColonneDeTri(int32_t ANumeroTri) = 0;
  // ASens is 1 first; for the first column whose "Tri" equals ANumeroTri: its "SensTri"
  // (default 1), True.
  virtual bool GetSensDeTri(int32_t ANumeroTri, int8_t& ASens) = 0;
  // Like GetVisible, but AVisible is False when absent.
  virtual bool GetVisibleMemorise(const String& ANom, bool& AVisible) = 0;
  virtual void SupprimerColonnes(const std::vector<String>& ANoms) = 0;
  // Removes the column's "TailleEnPX" and "TailleEnMM".
  virtual void SupprimerTailles(const String& ANom) = 0;
  // The columns whose "Visible" is True.
  virtual std::vector<String> ListeColonnesVisibles() = 0;
};
