// Per-user personalisations: a personalisation object (the column settings
// of a list, say) resets, writes and reads itself, carries a name and records
// that it changed; a collection holds, for the current user, any number of
// named objects of each declared personalisation class (one per list, named
// after the list). The screens declare, save and load the concrete ones.
#pragma once

#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

class TStream;
class TPersonnalisationUtilisateur;

NV_RESOURCESTRING(SDeclarationPrecoceObligatoire, u"Déclaration précoce obligatoire");
NV_RESOURCESTRING(SObjetPersonnalisationIntrouvable, u"Objet de classe %s et de nom %s introuvable");

// Sets the changed flag of a personalisation.
struct INotifieurChangementPU : IInterface {
  NV_IID("{8BEABCCE-4A13-4C1F-9934-E5D0137B15FD}", IInterface);
  virtual void SignalerChangement() = 0;
};

// Where a personalisation is written to or read from.
struct ISourceFluxPU : IInterface {
  NV_IID("{7D276FCF-1464-410A-85D5-934623F479E9}", IInterface);
  virtual TStream* GetFlux() = 0;
};

// Creates a personalisation object of its class with a given name (the caller owns it).
struct IInstanciateurPU : IInterface {
  NV_IID("{ED8ACA0C-E073-450E-9CC2-D447FF5AE8FA}", IInterface);
  virtual TPersonnalisationUtilisateur* CreerPU(const String& ANom) = 0;
};

class TPersonnalisationUtilisateur : public TAvecInterfaces<TObjetInterfacable, INotifieurChangementPU> {
  NV_CLASSE(TPersonnalisationUtilisateur, TObjetInterfacable);

 public:
  // Freed by its collection. The byte and the two numbers are kept as given.
  TPersonnalisationUtilisateur(uint8_t AOctet, uint16_t ANombre1, uint16_t ANombre2)
      : TAvecInterfaces(false), FOctet(AOctet), FNombre1(ANombre1), FNombre2(ANombre2) {}
  // The name is the class name unless the class set one during construction.
  void ApresConstruction() override;

  // Back to the defaults; write to and read from the source's stream. Nothing here.
  virtual void Initialiser() {}
  virtual void Ecrire(ISourceFluxPU*) {}
  virtual void Lire(ISourceFluxPU*) {}

  void SignalerChangement() override { FModifie = true; }

  const String& GetNom() const { return FNom; }
  bool EstModifie() const { return FModifie; }
  uint8_t Octet() const { return FOctet; }
  uint16_t Nombre1() const { return FNombre1; }
  uint16_t Nombre2() const { return FNombre2; }

 protected:
  String FNom;

 private:
  uint8_t FOctet;
  uint16_t FNombre1;
  uint16_t FNombre2;
  bool FModifie = false;
};

// One declared class: its masks (kept, not read here) and its instantiator.
struct TypeInfosPUMultiple {
  const std::type_info* ClassType = nullptr;
  std::vector<String> Masques;
  RefPtr<IInstanciateurPU> Instanciateur;
};

class TPersonnalisationsUtilisateur_ : public TObjetInterfacable {
  NV_CLASSE(TPersonnalisationsUtilisateur_, TObjetInterfacable);

 public:
  // Freed by its holder. `APermissif`: look-ups of an undeclared class answer none.
  explicit TPersonnalisationsUtilisateur_(bool APermissif = false);
  ~TPersonnalisationsUtilisateur_() override;
  // Runs DeclarerPersonnalisations.
  void ApresConstruction() override;

  // A new empty list of objects for the class (a class declared twice raises
  // the dictionary's "Doublons non autorisés"), then the declaration kept.
  void DeclarerPUMultiple(const std::type_info& AClasse, std::vector<String> AMasques,
                          RefPtr<IInstanciateurPU> AInstanciateur);
  // The object goes to the list of its exact class (the collection's from
  // then on); an undeclared class raises "Déclaration précoce obligatoire".
  void AjouterPUMultiple(TPersonnalisationUtilisateur* AObjet);
  // The object of the class whose name is the parts joined by "/"; see the unit's source.
  TPersonnalisationUtilisateur* GetPUMultiple(const std::type_info& AClasse, const std::vector<String>& ANom,
                                              bool AGetPermissif, bool ACreer);
  // The instantiator of the class's last declaration, or none.
  RefPtr<IInstanciateurPU> GetInstanciateurPU(const std::type_info& AClasse) const;

  template <class K>
  K* GetPU(const std::vector<String>& ANom, bool AGetPermissif, bool ACreer) {
    return dynamic_cast<K*>(GetPUMultiple(typeid(K), ANom, AGetPermissif, ACreer));
  }

  const std::vector<TypeInfosPUMultiple>& ListePUM() const { return FListePUM; }

 protected:
  virtual void DeclarerPersonnalisations() = 0;

 private:
  struct TListePU;
  bool FPermissif;
  std::vector<TypeInfosPUMultiple> FListePUM;
  std::unordered_map<std::type_index, std::unique_ptr<TListePU>> FListes;
  std::vector<std::type_index> FOrdreListes;  // declaration order, freed last first
};

class TPersonnalisationsUtilisateurSimple : public TPersonnalisationsUtilisateur_ {
  NV_CLASSE(TPersonnalisationsUtilisateurSimple, TPersonnalisationsUtilisateur_);

 public:
  using TPersonnalisationsUtilisateur_::TPersonnalisationsUtilisateur_;
};
