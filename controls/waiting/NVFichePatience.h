// TFabriqueMerePatience: the progression factory of this subsystem, which
// shows each progression (named by its GUID) as a wait form. With deferred
// creation, Instancier only records what the form will need and disables
// the windows at once; the form is made and shown at Afficher, or never
// when Liberer comes first (the remote-call waiter asks for a form as soon
// as a call starts and shows it only when the call lasts). An identifier the
// factory does not know is ignored, and its Interruption answers true.
// Main thread only.
#pragma once

#include <map>

#include "controls/waiting/NVMerePatience.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/system/I_Progression.h"

namespace forms {
class TCustomForm;
}

struct TypeInfoCreationDiffereeMerePatience {
  forms::TCustomForm* ProprietaireInit = nullptr;
  HWND HandleProprietaireInit = 0;
  RefPtr<IDesactivateurFenetres> DesactivateurFenetres;
  TNVPatienceOptions Options;
  String Caption, ChangeTitre, TexteInfo;
  int32_t ValeurMin = 0, ValeurMax = 0, Valeur = 0;
  bool ChangeTitreModifie = false, TexteInfoModifie = false, ValeurMinModifiee = false, ValeurMaxModifiee = false,
       ValeurModifiee = false;
};

class TFabriqueMerePatience
    : public TAvecInterfaces<TObjetInterfacable, IFabriqueMerePatience, IFabriqueProgressionAsyncLocale> {
  NV_CLASSE(TFabriqueMerePatience, TObjetInterfacable);

 public:
  explicit TFabriqueMerePatience(bool ACreationDifferee);
  ~TFabriqueMerePatience() override;

  // ---- IFabriqueProgressionAsync
  void Instancier(const GUID& AIdentifiant, TNVPatienceOptions AOptions, const String& ACaption) override;
  void Liberer(const GUID& AIdentifiant) override;
  void Afficher(const GUID& AIdentifiant) override;
  void Masquer(const GUID& AIdentifiant) override;
  void SetChangeTitre(const GUID& AIdentifiant, const String& ATexte) override;
  void SetTexteInfo(const GUID& AIdentifiant, const String& ATexte) override;
  void SetValeur(const GUID& AIdentifiant, int32_t AValeur) override;
  void SetValeurMin(const GUID& AIdentifiant, int32_t AValeurMin) override;
  void SetValeurMax(const GUID& AIdentifiant, int32_t AValeurMax) override;
  void SetOptions(const GUID& AIdentifiant, TNVPatienceOptions AOptions) override;
  // ---- IFabriqueProgressionAsyncLocale
  bool Interruption(const GUID& AIdentifiant) override;
  void NettoyerInterruption(const GUID& AIdentifiant) override;
  TRectEcran GetScreenRect(const GUID& AIdentifiant) override;
  // ---- IFabriqueMerePatience
  void SurDestructionMerePatience(const GUID& AIdentifiant) override;

  // The created form of an identifier, or none.
  TNVMerePatience* Fiche(const GUID& AIdentifiant) const;
  bool EnAttenteDeCreation(const GUID& AIdentifiant) const { return FEnAttente.count(AIdentifiant) != 0; }

 private:
  TNVMerePatience* CreerFiche(forms::TCustomForm* AProprietaire, RefPtr<IDesactivateurFenetres> ADesactivateur,
                              const GUID& AIdentifiant, const String& ACaption, TNVPatienceOptions AOptions);

  bool FCreationDifferee;
  std::map<GUID, TNVMerePatience*> FFiches;
  std::map<GUID, TypeInfoCreationDiffereeMerePatience> FEnAttente;
};

// The usual entry point of local long operations: a progression shown at
// once as a wait form (no deferred creation).
RefPtr<IProgression> CreerProgressionPatience(TNVPatienceOptions AOptions, const String& ACaption);
// A progression factory whose progressions are wait forms shown at once.
RefPtr<IFabriqueProgression> CreerFabriqueProgressionPatience();
