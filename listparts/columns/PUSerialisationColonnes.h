// The per-user store of one list's column settings: a property tree with the
// list-wide values "DPIMemorise", "Cumul", "NombreNiveaux", "NiveauCourant"
// and one group "Colonne_<name>" per column ("Rang", "Visible", "Disponible",
// "Editable", "TailleEnPX", "TailleEnMM", "Tri", "SensTri"). The
// personalisation object keeps one such tree per list name and user, and
// writes and reads it as a "TLVtlv" block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "grid/columns/PersistanceColonnes.h"
#include "serialisation/documents/Proprietes.h"
#include "userbase/personalisation/PersonnalisationUtilisateur.h"

// A column and its rank, as ListeColonnesParRang sorts them.
struct TypeRang {
  String FNom;
  int32_t FRang = 0;
};

class TImplPersistanceColonnes : public TAvecInterfaces<TObjetInterfacable, IPersistanceColonnes> {
  NV_CLASSE(TImplPersistanceColonnes, TObjetInterfacable);

 public:
  // An empty tree; freed with its last reference.
  TImplPersistanceColonnes() : TAvecInterfaces(true), FProprietes(std::make_unique<TProprietes>()) {}

  TProprietes* GetProprietes() const { return FProprietes.get(); }
  static String NomGroupe(const String& ANom) { return String(kPrefixeGroupe) + ANom; }

  // ---- IPersistanceColonnes
  bool EstVide() override { return FProprietes->NbProprietes() == 0; }
  void SetDPIMemorise(int32_t ADPI) override;
  bool ColonneExiste(const String& ANom) override;
  bool GetTailleEnPX(const String& ANom, int32_t& ALargeur, int32_t ADPI) override;
  bool GetTailleEnMM(const String& ANom, int32_t& ALargeurMM) override;
  bool GetDisponible(const String& ANom, bool& ADisponible) override;
  bool GetEditable(const String& ANom, bool& AEditable) override;
  bool GetRang(const String& ANom, int32_t& ARang) override;
  bool GetVisible(const String& ANom, bool& AVisible) override;
  int32_t ConvertirTaille(double AValeur, int32_t ADPI, int32_t ADPIMemorise) override;
  bool GetTri(const String& ANom, int32_t& ANumeroTri, bool& AAvecSens, int8_t& ASens) override;
  bool GetCumul(int32_t& ACumul) override;
  bool GetNiveaux(int32_t& ANombreNiveaux, int32_t& ANiveauCourant) override;
  void SetRang(const String& ANom, int32_t ARang) override;
  void SetTailleEnPX(const String& ANom, int32_t ALargeur) override;
  void SetTailleEnMM(const String& ANom, int32_t ALargeurMM) override;
  void SetVisible(const String& ANom, bool AVisible) override;
  void SetDisponible(const String& ANom, bool ADisponible) override;
  void SetEditable(const String& ANom, bool AEditable) override;
  void SetCumul(int32_t ACumul) override;
  void SetNiveaux(int32_t ANombreNiveaux, int32_t ANiveauCourant) override;
  void SetTri(const String& ANom, bool AAvecTri, int32_t ANumeroTri, bool AAvecSens, int8_t ASens) override;
  std::vector<String> ListeColonnesParRang() override;
  String GetColonneDeTri(int32_t ANumeroTri) override;
  bool GetSensDeTri(int32_t ANumeroTri, int8_t& ASens) override;
  bool GetVisibleMemorise(const String& ANom, bool& AVisible) override;
  void SupprimerColonnes(const std::vector<String>& ANoms) override;
  void SupprimerTailles(const String& ANom) override;
  std::vector<String> ListeColonnesVisibles() override;

 private:
  static constexpr StringView kPrefixeGroupe = u"Colonne_";
  // The path of a key in a column's group ("Colonne_<name>.<key>"), built on
  // the stack when it fits: every question and setting of a column makes one.
  class TCheminCle {
   public:
    TCheminCle(StringView ANom, StringView ACle) {
      const size_t taille = kPrefixeGroupe.size() + ANom.size() + 1 + ACle.size();
      if (taille <= kCapacite) {
        char16_t* p = FCourt;
        p = std::copy(kPrefixeGroupe.begin(), kPrefixeGroupe.end(), p);
        p = std::copy(ANom.begin(), ANom.end(), p);
        *p++ = u'.';
        std::copy(ACle.begin(), ACle.end(), p);
        FTaille = taille;
      } else {
        FLong.reserve(taille);
        FLong.append(kPrefixeGroupe).append(ANom).append(1, u'.').append(ACle);
      }
    }
    operator StringView() const { return FTaille ? StringView(FCourt, FTaille) : StringView(FLong); }

   private:
    static constexpr size_t kCapacite = 64;
    char16_t FCourt[kCapacite];
    size_t FTaille = 0;
    String FLong;
  };
  static TCheminCle Cle(const String& ANom, StringView ACle) { return TCheminCle(ANom, ACle); }
  // The group of the first top-level entry whose "Tri" (0 when absent) is ANumeroTri; empty when none.
  String GroupeDuTri(int32_t ANumeroTri) const;
  // The names of the top-level groups, in the tree's order.
  std::vector<String> NomsHautNiveau() const;

  std::unique_ptr<TProprietes> FProprietes;
};

// The personalisation object of a list's column settings: a store per list
// name and user in the personalisation base, answering IPersistanceColonnes
// through the store it owns.
class TPUSerialisationColonnes : public TPersonnalisationUtilisateur {
  NV_CLASSE(TPUSerialisationColonnes, TPersonnalisationUtilisateur);

 public:
  // The nature "file" (0) and the two numbers 1 and 0 go to the base.
  explicit TPUSerialisationColonnes(const String& ANom);
  ~TPUSerialisationColonnes() override;

  // Empties the tree.
  void Initialiser() override;
  // The tree as one "TLVtlv" block at the source stream's position.
  void Ecrire(ISourceFluxPU* AEcrivain) override;
  // One "TLVtlv" block from the source stream into the tree (emptied first);
  // a bad block raises the block reader's error.
  void Lire(ISourceFluxPU* ALecteur) override;

  IPersistanceColonnes* Persistance() const { return FPersistance.get(); }
  TImplPersistanceColonnes* Impl() const { return FImpl; }

  // A query for IPersistanceColonnes answers the owned store's.
  bool TrouverInterface(const GUID& iid, void** out) override;

 private:
  RefPtr<IPersistanceColonnes> FPersistance;
  TImplPersistanceColonnes* FImpl = nullptr;
};

// The factory the personalisation base declares for TPUSerialisationColonnes.
class TInstanciateurPUSerialisationColonnes : public TAvecInterfaces<TObjetInterfacable, IInstanciateurPU> {
  NV_CLASSE(TInstanciateurPUSerialisationColonnes, TObjetInterfacable);

 public:
  TInstanciateurPUSerialisationColonnes() : TAvecInterfaces(true) {}
  TPersonnalisationUtilisateur* CreerPU(const String& ANom) override;
};
