// The countries, regions and towns of a managed server's user base, as the
// pop-up lists that choose one of them and edit them in place show them. The
// console's copy is read; every creation, renaming and deletion is a call to
// the server's user-base services. Duplicate names (and, for countries,
// nationalities) are refused here before any call.
#pragma once

#include <cstdint>
#include <vector>

#include "console/userbase/AccesBaseUtilisateurs.h"
#include "selection/contents/ContenuSelecXiEditable.h"

NV_RESOURCESTRING(STitreColonneCodePays, u"Code");
NV_RESOURCESTRING(STitreColonneNomLieu, u"Nom");
NV_RESOURCESTRING(STitreColonneNationalite, u"Nationalité");
NV_RESOURCESTRING(SConfirmerCetteSuppression, u"Confirmez-vous cette suppression ?");

// The texts that differ between the three kinds.
struct TypeTextesLieuBU {
  const ResString* Titre;
  const ResString* Aucun;
  const ResString* DejaPresent;
  const ResString* SeulsInutilises;
  const ResString* TousUtilises;
  const ResString* UnNonSupprime;
  const ResString* PlusieursNonSupprimes;
};
const TypeTextesLieuBU& TextesPaysBU();
const TypeTextesLieuBU& TextesRegionsBU();
const TypeTextesLieuBU& TextesVillesBU();

// The longest texts typed in place: a country's code, every other column.
inline constexpr int32_t kLongueurMaxCodePays = 3;
inline constexpr int32_t kLongueurMaxNomLieu = 30;

// What the three contents share: the order by name, the in-place entry, the
// deletion of the unused entries and the server's refusals.
template <class T>
class TContenuLieuBU : public TContenuSelecXiEditable<T> {
  using TBase = TContenuSelecXiEditable<T>;

 public:
  // Every entry of the table, the current one (0: none) chosen.
  TContenuLieuBU(RefPtr<IAccesBaseUtilisateurs> AAcces, TXiCSType<T>* ATable, uint32_t ANumeroCourant,
                 const TypeTextesLieuBU& ATextes);

  const TypeTextesLieuBU& Textes() const { return FTextes; }

  int32_t ComparerContenus(const T& A, const T& B) override;
  void AjouterContenu(const T& AContenu, uint32_t& ANumero) override;
  void EnregistrerEditionCellule(uint32_t ANumero, const T& AContenu, int32_t AColonne) override;
  void ModifierContenu(const T& AContenu, uint32_t ANumero) override;
  bool EditerContenu(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang,
                     T& AContenu) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  bool TraiterException(int32_t AGenreAction, const Exception& AException) override;
  bool EstValidable(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
                    const std::vector<int32_t>& ADecocheesUtilisateur) override;

 protected:
  // The remote calls of each kind.
  virtual uint32_t CreerDistant(const T& AContenu) = 0;
  virtual void SupprimerDistant(const std::vector<uint32_t>& ANumeros) = 0;
  // One column's modification (see the subclasses).
  virtual void ModifierColonne(uint32_t ANumero, const T& AContenu, int32_t AColonne) = 0;
  // The field a column edits, and its longest length.
  virtual String& Champ(T& AContenu, int32_t AColonne) = 0;
  virtual int32_t LongueurMax(int32_t /*AColonne*/) { return kLongueurMaxNomLieu; }
  // The name-already-present message with the title "Modification impossible !".
  void RefuserDoublon();

  RefPtr<IAccesBaseUtilisateurs> FAcces;
  TXiCSType<T>* FTable;

 private:
  const TypeTextesLieuBU& FTextes;
};

class TContenuSelecPays : public TContenuLieuBU<TypePaysBU> {
 public:
  TContenuSelecPays(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t ANumeroCourant);
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  String GetTexteChamp(uint32_t ANumero, const TypePaysBU& AContenu, int32_t AColonne) override;
  void ModifierContenu(const TypePaysBU& AContenu, uint32_t ANumero) override;

 protected:
  uint32_t CreerDistant(const TypePaysBU& AContenu) override;
  void SupprimerDistant(const std::vector<uint32_t>& ANumeros) override;
  void ModifierColonne(uint32_t ANumero, const TypePaysBU& AContenu, int32_t AColonne) override;
  String& Champ(TypePaysBU& AContenu, int32_t AColonne) override;
  int32_t LongueurMax(int32_t AColonne) override;
};

class TContenuSelecRegionBU : public TContenuLieuBU<TypeRegionBU> {
 public:
  TContenuSelecRegionBU(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t ANumeroCourant);
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  String GetTexteChamp(uint32_t ANumero, const TypeRegionBU& AContenu, int32_t AColonne) override;

 protected:
  uint32_t CreerDistant(const TypeRegionBU& AContenu) override;
  void SupprimerDistant(const std::vector<uint32_t>& ANumeros) override;
  void ModifierColonne(uint32_t ANumero, const TypeRegionBU& AContenu, int32_t AColonne) override;
  String& Champ(TypeRegionBU& AContenu, int32_t) override { return AContenu.Nom; }
};

class TContenuVilleBU : public TContenuLieuBU<TypeVilleBU> {
 public:
  TContenuVilleBU(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t ANumeroCourant);
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  String GetTexteChamp(uint32_t ANumero, const TypeVilleBU& AContenu, int32_t AColonne) override;

 protected:
  uint32_t CreerDistant(const TypeVilleBU& AContenu) override;
  void SupprimerDistant(const std::vector<uint32_t>& ANumeros) override;
  void ModifierColonne(uint32_t ANumero, const TypeVilleBU& AContenu, int32_t AColonne) override;
  String& Champ(TypeVilleBU& AContenu, int32_t) override { return AContenu.Nom; }
};

extern template class TContenuLieuBU<TypePaysBU>;
extern template class TContenuLieuBU<TypeRegionBU>;
extern template class TContenuLieuBU<TypeVilleBU>;
