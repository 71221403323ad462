// The column-settings suites' store: the named values of a list's column
// settings in maps (one per column group, one for the list), with the
// answers the panel expects of the real store, and a journal of the writes.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "grid/columns/PersistanceColonnes.h"

namespace essai_grille {

class TPersistanceColonnesEssai : public TAvecInterfaces<TObjetInterfacable, IPersistanceColonnes> {
 public:
  TPersistanceColonnesEssai() : TAvecInterfaces(true) {}

  // Group name (without "Colonne_") -> value name -> value; the list's own values.
  std::map<String, std::map<std::string, int32_t>> colonnes;
  std::map<std::string, int32_t> liste;
  std::vector<std::string> ecritures;

  std::optional<int32_t> Valeur(const String& ANom, const std::string& AValeur) const {
    auto g = colonnes.find(ANom);
    if (g == colonnes.end()) return std::nullopt;
    auto v = g->second.find(AValeur);
    if (v == g->second.end()) return std::nullopt;
    return v->second;
  }
  void Poser(const String& ANom, const std::string& AValeur, int32_t AX) {
    colonnes[ANom][AValeur] = AX;
    ecritures.push_back(std::string(ANom.begin(), ANom.end()) + "." + AValeur);
  }
  void PoserListe(const std::string& AValeur, int32_t AX) {
    liste[AValeur] = AX;
    ecritures.push_back(AValeur);
  }

  bool EstVide() override { return colonnes.empty() && liste.empty(); }
  void SetDPIMemorise(int32_t ADPI) override { PoserListe("DPIMemorise", ADPI); }
  bool ColonneExiste(const String& ANom) override { return colonnes.count(ANom) != 0; }
  bool GetTailleEnPX(const String& ANom, int32_t& ALargeur, int32_t ADPI) override {
    ALargeur = 0;
    auto px = Valeur(ANom, "TailleEnPX");
    auto dpi = liste.find("DPIMemorise");
    if (!px || dpi == liste.end() || dpi->second <= 0 || ADPI <= 0) return false;
    ALargeur = ConvertirTaille(*px, ADPI, dpi->second);
    return true;
  }
  bool GetTailleEnMM(const String& ANom, int32_t& ALargeurMM) override {
    ALargeurMM = 0;
    auto v = Valeur(ANom, "TailleEnMM");
    if (v) ALargeurMM = *v;
    return v.has_value();
  }
  bool LireBooleen(const String& ANom, const std::string& AValeur, bool& AX) {
    auto v = Valeur(ANom, AValeur);
    if (v) AX = *v != 0;
    return v.has_value();
  }
  bool GetDisponible(const String& ANom, bool& ADisponible) override {
    return LireBooleen(ANom, "Disponible", ADisponible);
  }
  bool GetEditable(const String& ANom, bool& AEditable) override { return LireBooleen(ANom, "Editable", AEditable); }
  bool GetRang(const String& ANom, int32_t& ARang) override {
    auto v = Valeur(ANom, "Rang");
    if (v) ARang = *v;
    return v.has_value();
  }
  bool GetVisible(const String& ANom, bool& AVisible) override { return LireBooleen(ANom, "Visible", AVisible); }
  int32_t ConvertirTaille(double AValeur, int32_t ADPI, int32_t ADPIMemorise) override {
    return static_cast<int32_t>(std::trunc(AValeur * ADPI / ADPIMemorise));
  }
  bool GetTri(const String& ANom, int32_t& ANumeroTri, bool& AAvecSens, int8_t& ASens) override {
    AAvecSens = false;
    auto tri = Valeur(ANom, "Tri");
    if (!tri) return false;
    ANumeroTri = *tri;
    auto sens = Valeur(ANom, "SensTri");
    AAvecSens = sens.value_or(0) != 0;
    if (AAvecSens) ASens = static_cast<int8_t>(*sens);
    return true;
  }
  bool GetCumul(int32_t& ACumul) override {
    auto v = liste.find("Cumul");
    if (v == liste.end()) return false;
    ACumul = v->second;
    return true;
  }
  bool GetNiveaux(int32_t& ANombreNiveaux, int32_t& ANiveauCourant) override {
    auto n = liste.find("NombreNiveaux");
    auto c = liste.find("NiveauCourant");
    ANombreNiveaux = n == liste.end() ? 0 : n->second;
    ANiveauCourant = c == liste.end() ? 0 : c->second;
    return n != liste.end() || c != liste.end();
  }
  void SetRang(const String& ANom, int32_t ARang) override { Poser(ANom, "Rang", ARang); }
  void SetTailleEnPX(const String& ANom, int32_t ALargeur) override { Poser(ANom, "TailleEnPX", ALargeur); }
  void SetTailleEnMM(const String& ANom, int32_t ALargeurMM) override { Poser(ANom, "TailleEnMM", ALargeurMM); }
  void SetVisible(const String& ANom, bool AVisible) override { Poser(ANom, "Visible", AVisible); }
  void SetDisponible(const String& ANom, bool ADisponible) override { Poser(ANom, "Disponible", ADisponible); }
  void SetEditable(const String& ANom, bool AEditable) override { Poser(ANom, "Editable", AEditable); }
  void SetCumul(int32_t ACumul) override { PoserListe("Cumul", ACumul); }
  void SetNiveaux(int32_t ANombreNiveaux, int32_t ANiveauCourant) override {
    PoserListe("NombreNiveaux", ANombreNiveaux);
    PoserListe("NiveauCourant", ANiveauCourant);
  }
  void SetTri(const String& ANom, bool AAvecTri, int32_t ANumeroTri, bool AAvecSens, int8_t ASens) override {
    if (!AAvecTri) {
      auto g = colonnes.find(ANom);
      if (g != colonnes.end()) {
        g->second.erase("Tri");
        g->second.erase("SensTri");
      }
      ecritures.push_back(std::string(ANom.begin(), ANom.end()) + ".-Tri");
      return;
    }
    Poser(ANom, "Tri", ANumeroTri);
    if (AAvecSens) Poser(ANom, "SensTri", ASens);
    for (auto& [nom, valeurs] : colonnes) {
      if (nom == ANom) continue;
      auto t = valeurs.find("Tri");
      if (t != valeurs.end() && t->second == ANumeroTri) {
        valeurs.erase("Tri");
        valeurs.erase("SensTri");
        break;
      }
    }
  }
  std::vector<String> ListeColonnesParRang() override {
    std::vector<String> noms;
    for (const auto& [nom, valeurs] : colonnes) noms.push_back(nom);
    auto rang = [this](const String& n) { return std::max(1, Valeur(n, "Rang").value_or(1)); };
    std::stable_sort(noms.begin(), noms.end(),
                     [&](const String& a, const String& b) { return rang(a) != rang(b) ? rang(a) < rang(b) : a < b; });
    return noms;
  }
  String GetColonneDeTri(int32_t ANumeroTri) override {
    for (const auto& [nom, valeurs] : colonnes)
      if (Valeur(nom, "Tri").value_or(0) == ANumeroTri) return nom;
    return String();
  }
  bool GetSensDeTri(int32_t ANumeroTri, int8_t& ASens) override {
    ASens = 1;
    for (const auto& [nom, valeurs] : colonnes)
      if (Valeur(nom, "Tri").value_or(0) == ANumeroTri) {
        ASens = static_cast<int8_t>(Valeur(nom, "SensTri").value_or(1));
        return true;
      }
    return false;
  }
  bool GetVisibleMemorise(const String& ANom, bool& AVisible) override {
    AVisible = false;
    return GetVisible(ANom, AVisible);
  }
  void SupprimerColonnes(const std::vector<String>& ANoms) override {
    for (const String& n : ANoms) colonnes.erase(n);
  }
  void SupprimerTailles(const String& ANom) override {
    auto g = colonnes.find(ANom);
    if (g == colonnes.end()) return;
    g->second.erase("TailleEnPX");
    g->second.erase("TailleEnMM");
  }
  std::vector<String> ListeColonnesVisibles() override {
    std::vector<String> noms;
    for (const auto& [nom, valeurs] : colonnes)
      if (Valeur(nom, "Visible").value_or(0) != 0) noms.push_back(nom);
    return noms;
  }
};

}  // namespace essai_grille
