// The password and two-factor policy of a whole user base, one parameter
// object of the base: minimum length, mandatory kinds of character, maximum
// age and what happens past it, PIN codes by SMS, the two-factor modes
// allowed, and whether users may reset their PIN.
//
// Setters follow the protocol of the base's parameter objects
// (database/bases/ParametresBase.h): an equal value changes nothing;
// otherwise the former values are kept for rollback, the value is stored and,
// unless the persistence applies changes itself, the change is recorded as an
// "MP" command with its code and one named value:
//
//   1 SetTailleMinMotDePasse                "ATailleMinMotDePasse"                 Integer
//   2 SetOptionsGenerationMotDePasse        "AOptionsGenerationMotDePasse"         Cardinal (the set)
//   3 SetDureeMaximumMotDePasse             "ADureeMaximumMotDePasse"              Integer
//   4 SetPolitiqueChangementMotDePassePerime "APolitiqueChangementMotDePassePerime" Integer (the ordinal)
//   5 SetActiverEnvoiCodePINParSMS          "AActiverEnvoiCodePINParSMS"           Boolean
//   6 SetModesDoubleAuthentification        "AModesDoubleAuthentification"         Cardinal (the set)
//   7 SetAutoriserReInitialisationCodePIN   "AAutoriserReInitialisationCodePIN"    Boolean
//
// A new object holds zeros; the base sets the defaults (InitialiserParDefaut)
// each time it is emptied. Files of older versions are read by
// `LirePersistanceVersion`, which keeps the defaults for the values a layout
// lacks, raises a minimum length below 8 to 8, and gives the files read
// before 5.0.2 the letter, digit and mixed-case rules.
#pragma once

#include <cstdint>

#include "application/information/Version.h"
#include "database/bases/ParametresBase.h"
#include "platform/core/Interface.h"
#include "userbase/secrets/Type_OptionsGenerationMotDePasse.h"
#include "userbase/secrets/Type_SecurisationCompte.h"

struct IParametresSaisieMotsDePasse : IInterface {
  NV_IID("{7A71F081-B671-494F-BE99-E793593E207A}", IInterface);
  virtual int32_t GetTailleMinMotDePasse() = 0;
  virtual TypeOptionsGenerationMotDePasse GetOptionsGenerationMotDePasse() = 0;
  virtual int32_t GetDureeMaximumMotDePasse() = 0;
  virtual TypePolitiqueChangementMotDePassePerime GetPolitiqueChangementMotDePassePerime() = 0;
  virtual bool GetActiverEnvoiCodePINParSMS() = 0;
  virtual TypeModesGestionDoubleAuthentification GetModesDoubleAuthentification() = 0;
  virtual bool GetAutoriserReInitialisationCodePIN() = 0;
};

struct IParametresSaisieMotsDePasseRW : IParametresSaisieMotsDePasse {
  NV_IID("{25086B3B-3738-4BEA-B388-29AC01D0BC83}", IParametresSaisieMotsDePasse);
  virtual void SetTailleMinMotDePasse(const int32_t& AValeur) = 0;
  virtual void SetOptionsGenerationMotDePasse(const TypeOptionsGenerationMotDePasse& AValeur) = 0;
  virtual void SetDureeMaximumMotDePasse(const int32_t& AValeur) = 0;
  virtual void SetPolitiqueChangementMotDePassePerime(const TypePolitiqueChangementMotDePassePerime& AValeur) = 0;
  virtual void SetActiverEnvoiCodePINParSMS(const bool& AValeur) = 0;
  virtual void SetModesDoubleAuthentification(const TypeModesGestionDoubleAuthentification& AValeur) = 0;
  virtual void SetAutoriserReInitialisationCodePIN(const bool& AValeur) = 0;
};

// The codes of the setters, as modification commands carry them.
enum TypeCodeParametreSaisieMotsDePasse : int32_t {
  CPSM_TailleMinMotDePasse = 1,
  CPSM_OptionsGenerationMotDePasse = 2,
  CPSM_DureeMaximumMotDePasse = 3,
  CPSM_PolitiqueChangementMotDePassePerime = 4,
  CPSM_ActiverEnvoiCodePINParSMS = 5,
  CPSM_ModesDoubleAuthentification = 6,
  CPSM_AutoriserReInitialisationCodePIN = 7,
};

// The defaults.
inline constexpr int32_t kTailleMinMotDePasseParDefaut = 10;
inline constexpr int32_t kDureeMaximumMotDePasseParDefaut = 330;
// No password shorter than this is accepted from a file.
inline constexpr int32_t kTailleMinMotDePasseMinimale = 8;
inline constexpr TypeOptionsGenerationMotDePasse kOptionsGenerationMotDePasseParDefaut{
    OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule};
inline constexpr TypeModesGestionDoubleAuthentification kModesDoubleAuthentificationParDefaut{
    MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN};

class TParametresSaisieMotsDePasse_
    : public TAvecInterfaces<TParametresBase, IParametresSaisieMotsDePasseRW> {
  NV_CLASSE(TParametresSaisieMotsDePasse_, TParametresBase);

 public:
  int32_t GetTailleMinMotDePasse() override { return FTailleMinMotDePasse; }
  TypeOptionsGenerationMotDePasse GetOptionsGenerationMotDePasse() override { return FOptionsGenerationMotDePasse; }
  int32_t GetDureeMaximumMotDePasse() override { return FDureeMaximumMotDePasse; }
  TypePolitiqueChangementMotDePassePerime GetPolitiqueChangementMotDePassePerime() override {
    return FPolitiqueChangementMotDePassePerime;
  }
  bool GetActiverEnvoiCodePINParSMS() override { return FActiverEnvoiCodePINParSMS; }
  TypeModesGestionDoubleAuthentification GetModesDoubleAuthentification() override {
    return FModesDoubleAuthentification;
  }
  bool GetAutoriserReInitialisationCodePIN() override { return FAutoriserReInitialisationCodePIN; }

  void SetTailleMinMotDePasse(const int32_t& AValeur) override;
  void SetOptionsGenerationMotDePasse(const TypeOptionsGenerationMotDePasse& AValeur) override;
  void SetDureeMaximumMotDePasse(const int32_t& AValeur) override;
  void SetPolitiqueChangementMotDePassePerime(const TypePolitiqueChangementMotDePassePerime& AValeur) override;
  void SetActiverEnvoiCodePINParSMS(const bool& AValeur) override;
  void SetModesDoubleAuthentification(const TypeModesGestionDoubleAuthentification& AValeur) override;
  void SetAutoriserReInitialisationCodePIN(const bool& AValeur) override;

  // The seven values in order: Integer, Cardinal, Integer, Integer (the
  // policy's ordinal), Boolean, Cardinal, Boolean; read back directly.
  void EcrireElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void LireElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Replays an "MP" command; an unknown code changes nothing, a missing
  // parameter name raises the dictionary's "Nom de paramètres inconnu".
  void AppliquerModification(int32_t ACode, const TDictionnaireParametres& AParametres) override;

  // 10, {letter, digit, mixed case}, 330 days, no policy, no SMS, every
  // chosen mode, PIN reset allowed.
  void InitialiserParDefaut();
  // The values of a base file of version `AVersion` (`AVersionLue`: the
  // version the file was read as), in the layout of that version.
  void LirePersistanceVersion(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat,
                              const TypeVersion& AVersion, const TypeVersion& AVersionLue);

 private:
  int32_t FTailleMinMotDePasse = 0;
  TypeOptionsGenerationMotDePasse FOptionsGenerationMotDePasse;
  int32_t FDureeMaximumMotDePasse = 0;
  TypePolitiqueChangementMotDePassePerime FPolitiqueChangementMotDePassePerime = PCMPP_Aucune;
  bool FActiverEnvoiCodePINParSMS = false;
  TypeModesGestionDoubleAuthentification FModesDoubleAuthentification;
  bool FAutoriserReInitialisationCodePIN = false;
};

class TParametresSaisieMotsDePasse : public TParametresSaisieMotsDePasse_ {
  NV_CLASSE(TParametresSaisieMotsDePasse, TParametresSaisieMotsDePasse_);
};
